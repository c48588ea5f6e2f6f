// The routines at work, as their watch lines left them.
#include "velmora/pc/routine_state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

WatchSlot watchSlots[watchDepths];

std::vector<RoutineFrame> routinesAtWork() {
    std::vector<RoutineFrame> frames;
    const std::uint32_t deepest = std::min(pixelMeter.routineDepth, watchDepths - 1);
    for (std::uint32_t depth = 1; depth <= deepest; ++depth) {
        const WatchSlot& slot = watchSlots[depth];
        if (!slot.routine) continue;
        frames.push_back({depth, slot.routine, {slot.vars, slot.vars + slot.count}, slot.at});
    }
    return frames;
}

const Watched* WriteState::variable(std::string_view name) const {
    for (auto f = routines.rbegin(); f != routines.rend(); ++f)
        for (const Watched& v : f->vars)
            if (name == v.name) return &v;
    return nullptr;
}

std::string formatWatched(const Watched& v) {
    if (v.word) return v.word;
    char text[32];
    if (v.value == std::trunc(v.value) && std::fabs(v.value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", v.value);
    else
        std::snprintf(text, sizeof text, "%.6g", v.value);
    return text;
}

}  // namespace velmora
