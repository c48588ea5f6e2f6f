// A real-time front end that waits as the window and the terminal do, its
// input a pipe: over a still picture the host wakes every few frames, not
// every frame, yet every frame begins on machine time and a key reaches the
// program at the first frame after it came, never at one of the frames that
// were run late; a picture that changes every frame is waited for frame by
// frame, unless the host shows only some frames (wakeEvery), when it shows
// the last of those that came due together; a picture that changes after a
// delay is shown on time.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "velmora/pc/machine.hpp"
#include "velmora/present/idle_waits.hpp"
#include "velmora/present/presentation.hpp"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

class PipeFront final : public FrontEnd {
public:
    PipeFront(int fd, int every) : fd_(fd) {
        if (every > 1) idle_.wakeEvery(every);
    }
    const char* name() const override { return "pipe"; }
    bool realTime() const override { return true; }
    void present(Machine& m) override {
        if (idle_.laterFrameDue(m)) return;
        ++shown;
        const bool changed = present_.pictureChanged(m);
        if (changed && catchingUp_) ++shownLate;
        idle_.presented(changed);
    }
    void pump(Machine& m) override {
        if (!idle_.holdingInput(m)) take(m);
    }
    void sleepUntil(Machine& m, RealTime until) override {
        ++waits;
        catchingUp_ = false;
        // How the wall clock and machine time stand to each other.
        dueAt = until;
        dueStart = m.clock().nextFrameStart(m.clock().now());
        const RealTime longer = idle_.waitUntil(m, until, &present_);
        if (longer > until) {
            ++longWaits;
            ready(longer);
            if ((catchingUp_ = idle_.woke(m, until, Clock::now()))) return;
        }
        while (Clock::now() < until)
            if (ready(until)) take(m);
    }
    bool awaitInput(Machine& m) override {
        idle_.catchUp(m);
        return FrontEnd::awaitInput(m);
    }

    // The machine time at which the wall clock stood at `t`.
    RetraceClock::Nanos machineTimeAt(RealTime t) const {
        return dueStart + std::chrono::duration_cast<std::chrono::nanoseconds>(t - dueAt).count();
    }

    int waits = 0, longWaits = 0, shown = 0;
    int shownLate = 0;  // changes first shown in a frame run late
    RealTime dueAt{};
    RetraceClock::Nanos dueStart = 0;

private:
    bool ready(RealTime until) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, int(std::max<long long>(ms, 0))) > 0;
    }
    void take(Machine& m) {
        pollfd p{fd_, POLLIN, 0};
        char c;
        while (::poll(&p, 1, 0) > 0 && ::read(fd_, &c, 1) == 1) m.keys().push(std::uint8_t(c));
    }

    int fd_;
    IdleWaits idle_;
    Presentation present_;
    bool catchingUp_ = false;
};

TEST(IdleWaits, AStillPictureWakesTheHostEveryFewFramesAndAKeyComesAtTheFrameAfterIt) {
    struct Case {
        const char* what;
        void (*frame)(Machine& m, int n);  // the program's work in its n-th frame
        bool still;
        int every;  // the host shows one frame in this many
    };
    auto changing = [](Machine& m, int n) { m.vga640Rows(0, 1)[0] = std::uint8_t(n); };
    const Case cases[] = {
        {"a still picture", [](Machine&, int) {}, true, 1},
        {"a pixel changed every frame", changing, false, 1},
        {"a pixel changed after a delay",
         [](Machine& m, int n) {
             if (n != 50) return;
             m.waitMilliseconds(500);
             m.vga640Rows(0, 1)[0] = 1;
         },
         true, 1},
        {"a pixel changed every frame, one frame in four shown", changing, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        auto front = std::make_unique<PipeFront>(pipeFds[0], c.every);
        PipeFront& f = *front;
        Machine m(std::move(front), Machine::Options{});
        m.setMode(VideoMode::Vga640x480);
        const std::uint64_t firstFrame = m.framesShown();
        const auto started = Clock::now();
        Clock::time_point typedAt{};
        std::thread typist([&] {
            std::this_thread::sleep_until(started + std::chrono::milliseconds(2000));
            typedAt = Clock::now();
            ASSERT_EQ(::write(pipeFds[1], "k", 1), 1);
        });
        // The lessons' menu: a key test, the frame's drawing, the wait for
        // the next retrace.
        for (int n = 0; !m.kbhit(); ++n) {
            c.frame(m, n);
            while (m.in(0x3DA) & 0x08) {
            }
            while (!(m.in(0x3DA) & 0x08)) {
            }
        }
        typist.join();
        const RetraceClock::Nanos seen = m.clock().now();
        const RetraceClock& clock = m.clock();
        const RetraceClock::Nanos typed = f.machineTimeAt(typedAt);
        EXPECT_GT(clock.frameStart(clock.frameAt(seen)), typed) << "the key reached a frame due before it came";
        EXPECT_LT(seen - typed, 250'000'000);
        EXPECT_EQ(m.getch(), 'k');
        // Every frame began, on machine time that kept up with the wall's.
        const double wall = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started).count());
        const double frames = double(m.framesShown() - firstFrame);
        EXPECT_NEAR(frames, wall / clock.period(), 0.25e9 / clock.period());
        if (c.every == 1) {
            EXPECT_EQ(f.shownLate, 0);
        }
        if (c.still || c.every > 1) {
            EXPECT_GT(f.longWaits, 5);
            EXPECT_LT(f.waits, frames * 2 / 3);
        } else {
            EXPECT_EQ(f.longWaits, 0);
        }
        if (c.every > 1) {
            // The last of each few frames is shown, and only that one.
            EXPECT_LT(f.shown, frames / 2);
            EXPECT_GT(f.shown, frames / (2 * c.every));
        } else if (!c.still) {
            EXPECT_NEAR(f.shown, frames, 2);
        }
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    }
}

}  // namespace
}  // namespace velmora
