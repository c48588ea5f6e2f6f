#include "velmora/present/idle_waits.hpp"

#include <algorithm>

namespace velmora {

IdleWaits::RealTime IdleWaits::waitUntil(Machine& m, RealTime until) {
    holding_ = false;
    // Paused or fast-forwarding, the machine paces itself.
    const int frames = std::max(everyWait_, still_ >= stillFrames ? framesAWait : 1);
    if (frames <= 1 || m.paused() || m.fastForwarding()) return until;
    const auto frame = std::chrono::nanoseconds(std::int64_t(m.clock().period()));
    return until + (frames - 1) * frame;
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
