#include "palette_probe.hpp"

#include "host_terminal.hpp"
#include "terminal_question.hpp"

namespace velmora::terminal {

bool takeProbeAnswers(std::string& in, bool& attributesSeen) {
    bool colour = false;
    std::size_t at = 0;
    while ((at = in.find('\x1b', at)) != std::string::npos) {
        if (at + 1 >= in.size()) break;
        if (in[at + 1] == ']') {
            // OSC 4 ; index ; rgb:... ended by BEL or ST (tmux 3.3 leaves the index out).
            const std::size_t bel = in.find('\x07', at), st = in.find("\x1b\\", at + 2);
            const std::size_t end = std::min(bel == std::string::npos ? bel : bel + 1, st == std::string::npos ? st : st + 2);
            if (end == std::string::npos) break;  // not all here yet
            if (!attributesSeen && in.compare(at, 4, "\x1b]4;") == 0) colour = true;
            in.erase(at, end - at);
        } else if (in.compare(at, 3, "\x1b[?") == 0) {
            std::size_t end = at + 3;
            while (end < in.size() && ((in[end] >= '0' && in[end] <= '9') || in[end] == ';')) ++end;
            if (end >= in.size()) break;
            if (in[end] != 'c') {
                ++at;
                continue;
            }
            attributesSeen = true;
            in.erase(at, end + 1 - at);
        } else {
            ++at;
        }
    }
    return colour;
}

bool terminalTakesPalette(std::string& typed) {
    // Entry 0 set to black (the VGA's colour 0 too) and asked back. The
    // palette is put back when the terminal is given back.
    paletteWillChange();
    bool colour = false;
    askAndRead("\x1b]4;0;rgb:00/00/00\x1b\\\x1b]4;0;?\x1b\\\x1b[c", typed, [&](std::string& in) {
        bool attributes = false;
        colour = takeProbeAnswers(in, attributes) || colour;
        return attributes;
    });
    return colour;
}

}  // namespace velmora::terminal
