// Machine time and the display's frames. Vertical retrace begins at the start
// of each frame and lasts two scan lines of it.
#pragma once

#include <cmath>
#include <cstdint>

namespace velmora {

inline constexpr double textAndMode13Hz = 70.09;
inline constexpr double mode640x480Hz = 59.94;

class RetraceClock {
public:
    using Nanos = std::int64_t;

    explicit RetraceClock(double hz = textAndMode13Hz) { setRate(hz, 449); }

    // A new mode restarts the display's timing at the current moment.
    void setRate(double hz, int linesPerFrame) {
        period_ = 1e9 / hz;
        retrace_ = period_ * 2.0 / linesPerFrame;
        origin_ = now_;
    }

    Nanos now() const { return now_; }
    void setNow(Nanos t) { now_ = t; }
    double period() const { return period_; }
    double hz() const { return 1e9 / period_; }

    // Index of the frame under way at time t (retrace at its start).
    std::int64_t frameAt(Nanos t) const {
        // Frame starts are rounded to whole nanoseconds; keep the index in
        // step with them so that t == frameStart(k) always lies in frame k.
        auto k = std::int64_t(std::floor((t - origin_) / period_));
        if (frameStart(k + 1) <= t) ++k;
        else if (frameStart(k) > t) --k;
        return k;
    }
    Nanos frameStart(std::int64_t k) const { return origin_ + Nanos(std::llround(k * period_)); }
    Nanos nextFrameStart(Nanos t) const { return frameStart(frameAt(t) + 1); }
    bool inRetrace(Nanos t) const { return t - frameStart(frameAt(t)) < retrace_; }
    // The next moment after t at which the retrace bit changes.
    Nanos nextTransition(Nanos t) const {
        Nanos start = frameStart(frameAt(t));
        Nanos end = start + Nanos(std::ceil(retrace_));
        return inRetrace(t) ? end : nextFrameStart(t);
    }

private:
    Nanos now_ = 0, origin_ = 0;
    double period_ = 0, retrace_ = 0;
};

}  // namespace velmora
