// The routines at work, as their watch lines left them.
#include "velmora/pc/routine_state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora {

WatchSlot watchSlots[watchDepths];

namespace {

struct ColumnRegistration {
    const char* const* names;
    std::size_t count;
    int rank;
};

// Made on first use: registrations come from other files' constants, made
// before main in no order the language fixes.
std::vector<ColumnRegistration>& columnRegistrations() {
    static std::vector<ColumnRegistration> all;
    return all;
}

}  // namespace

StepColumns::StepColumns(const char* const* names, std::size_t count, int rank) noexcept {
    // Only the pointer is stored, so the array of names must outlive every later call of
    // stepColumnNames.
    columnRegistrations().push_back({names, count, rank});
}

std::vector<std::string_view> stepColumnNames() {
    std::vector<ColumnRegistration> regs = columnRegistrations();
    // Stable, so equal ranks keep their order of registration. A name that comes twice stays at
    // its first place: a, b at rank 1 and b, c at rank 2 give a, b, c.
    std::stable_sort(regs.begin(), regs.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
    std::vector<std::string_view> names;
    for (const ColumnRegistration& r : regs)
        for (std::size_t i = 0; i < r.count; ++i)
            if (std::find(names.begin(), names.end(), r.names[i]) == names.end()) names.emplace_back(r.names[i]);
    return names;
}

std::vector<RoutineFrame> routinesAtWork() {
    std::vector<RoutineFrame> frames;
    // The depth counter may run past the table: at depth 20 with 16 slots, frames 1 to 15 are
    // reported and the deeper ones left out.
    const std::uint32_t deepest = std::min(pixelMeter.routineDepth, watchDepths - 1);
    for (std::uint32_t depth = 1; depth <= deepest; ++depth) {
        const WatchSlot& slot = watchSlots[depth];
        // Skipped slots leave gaps, so a frame's place in the list need not match its depth.
        if (!slot.routine) continue;
        // A call's arguments and board are copied once, at its first write (CallNumbers).
        frames.push_back({depth, slot.routine, {slot.vars, slot.vars + slot.count}, slot.at, slot.calls, 0, false, {}, {}});
    }
    return frames;
}

static_assert(watchDepths == 16, "CallNumbers keeps one entry a depth");

void CallNumbers::number(std::vector<RoutineFrame>& frames) {
    for (RoutineFrame& f : frames) {
        Seen& s = seen_[f.depth];
        // A changed serial means a new call at this depth; call 0 means the depth has had no
        // number yet, whatever its serial. Numbers run per routine: its second call gets 2 and
        // keeps it over later writes, with firstWrite set just once.
        if (s.serial != f.serial || s.call == 0) {
            auto c = std::find_if(counts_.begin(), counts_.end(), [&](const auto& e) { return e.first == f.routine; });
            if (c == counts_.end()) c = counts_.insert(counts_.end(), {f.routine, 0});
            s.serial = f.serial;
            s.call = ++c->second;
            f.firstWrite = true;
            if (f.depth < watchDepths) {
                const WatchSlot& slot = watchSlots[f.depth];
                f.arguments.assign(slot.arguments, slot.arguments + slot.argumentCount);
                f.board.assign(slot.board, slot.board + slot.boardCount);
            }
        }
        f.call = s.call;
    }
}

const Watched* WriteState::variable(std::string_view name) const {
    // Innermost routine first, so its variable hides one of the same name further out. The result
    // points into `routines` and lasts no longer than that list's contents.
    for (auto f = routines.rbegin(); f != routines.rend(); ++f)
        for (const Watched& v : f->vars)
            if (name == v.name) return &v;
    return nullptr;
}

std::string formatWatched(const Watched& v) {
    if (v.word) return v.word;
    char text[32];
    // Whole numbers keep all their digits: 1234567 prints as such, where %.6g would give
    // 1.23457e+06. The 1e15 bound keeps the text well within the buffer.
    if (v.value == std::trunc(v.value) && std::fabs(v.value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", v.value);
    else
        std::snprintf(text, sizeof text, "%.6g", v.value);
    return text;
}

}  // namespace velmora
