// The state panel: while the machine is paused, the write last in effect
// (its number in this run, the pixel, its colour index and register) and,
// for each routine at work, its variables at that write and the watch line
// that showed them, so that a student can read why the pixel went there.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/pc/machine.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace velmora {

namespace {

// The kit's own files from kit/ on; a student's by the file's name.
std::string_view shortFileName(std::string_view path) {
    if (const auto kit = path.rfind("/kit/"); kit != std::string_view::npos) return path.substr(kit + 1);
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos) return path.substr(slash + 1);
    return path;
}

std::string colourText(int reg, const Rgb6& c) {
    char s[48];
    std::snprintf(s, sizeof s, "register %d = R%d G%d B%d", reg, c.r, c.g, c.b);
    return s;
}

}  // namespace

void addStatePanel(const Machine& m, std::vector<std::string>& lines) {
    if (!m.paused()) return;
    const WriteState w = m.lastState();
    if (w.kind == WriteState::None) return;
    char s[160];
    if (w.kind == WriteState::Pixel) {
        if (w.x >= 0)
            std::snprintf(s, sizeof s, "write %llu: pixel (%d,%d), index %d, ", (unsigned long long)w.write, w.x, w.y,
                          w.index);
        else
            std::snprintf(s, sizeof s, "write %llu: offset %d (below the screen), index %d, ",
                          (unsigned long long)w.write, w.offset, w.index);
        lines.push_back(s + colourText(w.colourRegister, w.colour));
    } else {
        std::snprintf(s, sizeof s, "after write %llu: port %03Xh <- %d, ", (unsigned long long)w.write, unsigned(w.port),
                      w.value);
        lines.push_back(s + colourText(w.colourRegister, w.colour));
    }
    for (const RoutineFrame& f : w.routines) {
        std::string line = std::string(f.routine) + ":";
        // p as the step left it, whose sign tells the next step; the p that
        // chose this pixel (p_in) is the step table's, a row's own pair.
        for (const Watched& v : f.vars)
            if (std::string_view(v.name) != "p_in") line += std::string(" ") + v.name + "=" + formatWatched(v);
        lines.push_back(line);
        lines.push_back("  at " + std::string(shortFileName(f.at.file_name())) + ":" + std::to_string(f.at.line()));
    }
    if (const std::size_t ahead = m.writesToReplay()) {
        std::snprintf(s, sizeof s, "stepped back %zu write%s: %s forward, %s resume", ahead, ahead == 1 ? "" : "s",
                      keyNameOf(Command::StepPixel), keyNameOf(Command::PauseOrResume));
        lines.push_back(s);
    }
}

}  // namespace velmora
