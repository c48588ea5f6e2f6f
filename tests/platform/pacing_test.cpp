// A real-time front end is asked to wait for the wall clock only where a
// frame begins: a program polling the keyboard and the retrace wakes the host
// once a frame, and machine time is what it would be without any waiting.
#include <gtest/gtest.h>

#include <vector>

#include "velmora/pc/machine.hpp"

namespace velmora {
namespace {

// Real time, but it never sleeps: each wait is only noted, with the machine
// time it was asked at.
class NotingFrontEnd final : public FrontEnd {
public:
    explicit NotingFrontEnd(std::vector<std::int64_t>& waits, std::vector<std::int64_t>& frames)
        : waits_(waits), frames_(frames) {}
    const char* name() const override { return "noting"; }
    bool realTime() const override { return true; }
    void present(Machine& m) override { frames_.push_back(m.clock().now()); }
    void sleepUntil(Machine& m, RealTime) override { waits_.push_back(m.clock().now()); }

private:
    std::vector<std::int64_t>& waits_;
    std::vector<std::int64_t>& frames_;
};

TEST(Pacing, APollingLoopWaitsOnceAFrameAndKeepsMachineTime) {
    std::vector<std::int64_t> waits, frames;
    Machine::Options options;
    Machine m(std::make_unique<NotingFrontEnd>(waits, frames), options);
    m.setMode(VideoMode::Mode13h);
    // The lessons' menu: a key test, then the wait for the next retrace.
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_FALSE(m.kbhit());
        while (m.in(0x3DA) & 0x08) {
        }
        while (!(m.in(0x3DA) & 0x08)) {
        }
    }
    ASSERT_GE(frames.size(), 30u);
    EXPECT_LE(waits.size(), frames.size());
    // Each frame is shown at its start on the clock's beat.
    const RetraceClock& clock = m.clock();
    for (std::int64_t t : frames) EXPECT_EQ(clock.frameStart(clock.frameAt(t)), t);
}

// VELMORA_TIMING's lateness: every frame a program lives through is timed,
// but those a key wait slept through on purpose and then caught up at once
// are not late; the frame the catching up reaches is timed again.
TEST(Pacing, FramesCaughtUpAfterAKeyWaitAreNotTimedAsLate) {
    std::vector<std::int64_t> waits, frames;
    Machine m(std::make_unique<NotingFrontEnd>(waits, frames), Machine::Options{});
    int timed = 0;
    m.onFrameBegan = [&](std::chrono::nanoseconds) { ++timed; };
    const RetraceClock& clock = m.clock();
    m.advanceTo(clock.frameStart(5));
    EXPECT_EQ(std::uint64_t(timed), m.framesShown());
    const std::uint64_t before = m.framesShown();
    m.catchUpTo(clock.frameStart(21));
    EXPECT_EQ(m.framesShown() - before, 16u);
    EXPECT_EQ(std::uint64_t(timed), before + 1);
    m.advanceTo(clock.frameStart(23));
    EXPECT_EQ(std::uint64_t(timed), before + 3);
}

}  // namespace
}  // namespace velmora
