#include "velmora/present/idle_waits.hpp"

#include <algorithm>

namespace velmora {

IdleWaits::RealTime IdleWaits::waitUntil(Machine& m, RealTime until, Presentation* shown) {
    holding_ = false;
    // Paused or fast-forwarding, the machine paces itself.
    if (m.paused() || m.fastForwarding()) return until;
    int frames = everyWait_;
    // Over a still picture, unless a change waits to be shown.
    if (still_ >= stillFrames) {
        if (shown && shown->pictureDiffers(m)) still_ = 0;
        else frames = std::max(frames, framesAWait);
    }
    if (frames <= 1) return until;
    const RetraceClock& clock = m.clock();
    const RetraceClock::Nanos start = clock.nextFrameStart(clock.now());  // the frame `until` is for
    std::int64_t ahead = frames - 1;
    // A program that lets time pass (a delay) draws again in the frame of
    // its return at the earliest, and that frame begins on time.
    const RetraceClock::Nanos back = m.runsAgainAt();
    if (back > start) ahead = std::min(ahead, clock.frameAt(back) - clock.frameAt(start));
    return until + std::chrono::nanoseconds(clock.frameStart(clock.frameAt(start) + ahead) - start);
}

bool IdleWaits::woke(Machine& m, RealTime until, RealTime now) {
    if (now <= until) return false;
    // The frame the wait was for begins at machine time `start`, which the
    // wall clock reached at `until`: the wall's `now` is `start` + the lag.
    const RetraceClock& clock = m.clock();
    const RetraceClock::Nanos start = clock.nextFrameStart(clock.now());
    const RetraceClock::Nanos wokeAt = start + std::chrono::duration_cast<std::chrono::nanoseconds>(now - until).count();
    m.sleptThrough(wokeAt);
    inputFrom_ = clock.nextFrameStart(wokeAt);
    wokeAt_ = now;
    holding_ = true;
    return true;
}

void IdleWaits::catchUp(Machine& m) {
    // Input flows again as the frame at inputFrom_ begins, as it would have.
    if (holdingInput(m)) m.catchUpTo(inputFrom_);
}

}  // namespace velmora
