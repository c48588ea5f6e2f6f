// An input script playing beside a front end's own input (a window or a
// terminal driven for a class): its events arrive on machine time, the
// user's keys and mouse still arrive, and its end is not the end of input.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmora/pc/machine.hpp"

namespace velmora {
namespace {

// A front end whose user presses keys at given machine times.
class UserAt : public FrontEnd {
public:
    struct Press {
        RetraceClock::Nanos at;
        std::uint8_t key;
    };
    explicit UserAt(std::vector<Press> presses) : presses_(std::move(presses)) {}
    const char* name() const override { return "user"; }
    void pump(Machine& m) override {
        while (next_ < presses_.size() && presses_[next_].at <= m.clock().now()) m.keys().push(presses_[next_++].key);
    }

private:
    std::vector<Press> presses_;
    std::size_t next_ = 0;
};

constexpr RetraceClock::Nanos ms = 1'000'000;

InputScript script(const char* text) {
    InputScript s;
    ScriptError e;
    EXPECT_TRUE(parseInputScript(text, s, e)) << e.message;
    return s;
}

struct Key {
    int code;
    RetraceClock::Nanos at;  // machine time when the program got it
    bool operator==(const Key&) const = default;
};

TEST(ScriptBesideTheUser, BothArriveInMachineTimeOrderAndTheScriptsEndIsNotTheEnd) {
    Machine::Options options;
    Machine::install(std::make_unique<Machine>(
        std::make_unique<UserAt>(std::vector<UserAt::Press>{{50 * ms, 'u'}, {1000 * ms, 'v'}}), options));
    Machine& m = Machine::current();
    m.playScript(script("wait 100\nkeys s\nmove 30 40\ndown\nwait 200\nkeys t"));
    EXPECT_FALSE(m.kbhit()) << "the script's keys came before their time";
    std::vector<Key> got;
    for (int i = 0; i < 4; ++i) {
        const int c = m.getch();
        got.push_back({c, m.now()});
        if (c == 's') {
            // Its mouse events came with the key, before the next wait.
            EXPECT_EQ(m.mouse().x(), 30);
            EXPECT_EQ(m.mouse().y(), 40);
            EXPECT_EQ(m.mouse().buttons() & 1, 1);
        }
    }
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].code, 'u');
    EXPECT_EQ(got[1].code, 's');
    EXPECT_EQ(got[2].code, 't');
    EXPECT_EQ(got[3].code, 'v') << "the user's key after the script had ended was lost";
    // A key arrives at the first look after it is due: within a frame.
    const RetraceClock::Nanos due[] = {50 * ms, 100 * ms, 300 * ms, 1000 * ms};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(got[i].at, due[i]) << char(got[i].code);
        EXPECT_LT(got[i].at, due[i] + 20 * ms) << char(got[i].code);
    }
}

}  // namespace
}  // namespace velmora
