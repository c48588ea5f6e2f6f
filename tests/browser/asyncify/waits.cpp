// A program that waits in each way Asyncify's only-list has to follow: a
// virtual call, stream buffers the library reads and writes through,
// std::function, a function pointer kept in a table and one handed to a
// library template. Beside them, calls that cannot reach a wait, which stay
// as they are.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

extern "C" void fixture_wait(int ms);

namespace velmora::fixture {

struct Source {
    virtual ~Source() = default;
    virtual int next() = 0;
    virtual double weight() const = 0;
};

struct Waiting final : Source {
    int next() override {
        fixture_wait(1);
        return 7;
    }
    double weight() const override { return 1; }
};

struct Counting final : Source {
    int n = 0;
    int next() override { return ++n; }
    double weight() const override { return n; }
};

// Reaches a wait through the vtable.
[[gnu::noinline]] int take(Source& s) { return s.next(); }
// The same objects through another slot, which no wait is behind.
[[gnu::noinline]] double measure(const Source& s) { return s.weight(); }

// A line typed slowly: the library's number parsing waits in underflow.
class SlowKeys : public std::streambuf {
protected:
    int underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        fixture_wait(1);
        line_ = "42\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string line_;
};

// A screen that shows each character as it comes, slowly: the library's
// number formatting waits in overflow.
class SlowScreen : public std::streambuf {
public:
    std::string shown;

protected:
    int overflow(int c) override {
        fixture_wait(1);
        shown += char(c);
        return c;
    }
};

[[gnu::noinline]] std::string writeNumber(int n) {
    SlowScreen screen;
    std::ostream out(&screen);
    out << "n=" << n;
    return screen.shown;
}

[[gnu::noinline]] int readNumber() {
    SlowKeys keys;
    std::istream in(&keys);
    int n = 0;
    in >> n;
    return n;
}

int plain(int x) { return x + 1; }
int patient(int x) {
    fixture_wait(1);
    return x * 2;
}
int (*const steps[])(int) = {plain, patient};

bool slowLess(int a, int b) {
    fixture_wait(1);
    return a < b;
}

}  // namespace velmora::fixture

int main(int argc, char**) {
    using namespace velmora::fixture;
    Waiting waiting;
    Counting counting;
    Source* sources[] = {&counting, &waiting};
    Source& s = *sources[argc % 2];  // argc is 1: the waiting one, unknown to the optimiser
    std::printf("take %d measure %g\n", take(s), measure(s));
    std::printf("again %d %g\n", take(s), measure(s));  // called twice: not inlined away
    std::printf("read %d\n", readNumber());
    std::printf("wrote %s\n", writeNumber(12).c_str());
    std::function<int()> later = [] {
        fixture_wait(1);
        return 5;
    };
    std::printf("later %d\n", later());
    std::printf("step %d\n", steps[argc % 2](20));
    int v[] = {3, 1, 2, 5, 4};
    std::sort(v, v + 5, slowLess);
    std::printf("sorted %d %d %d %d %d\n", v[0], v[1], v[2], v[3], v[4]);
}
