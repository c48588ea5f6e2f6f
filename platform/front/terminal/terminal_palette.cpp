/*
 * Diffs the colour registers against the copy last sent and appends the differences as one OSC 4
 * string, or nothing.
 */
#include "terminal_palette.hpp"

#include <cstdio>

namespace velmora::terminal {

void TerminalPalette::update(const std::array<Rgb6, 256>& registers, std::string& out) {
    bool any = false;
    for (int i = 0; i < 256; ++i) {
        const Rgb6& c = registers[std::size_t(i)];
        // Until known_ is set, sent_ proves nothing, so even matching entries go out.
        if (known_ && c == sent_[std::size_t(i)]) continue;
        // All the changed entries in one string: "4;i;rgb:rr/gg/bb;j;rgb:...".
        char entry[24];
        const int n = std::snprintf(entry, sizeof entry, ";%d;rgb:%02x/%02x/%02x", i, expand6(c.r), expand6(c.g),
                                    expand6(c.b));
        // Each entry brings its own leading semicolon, so the opener ends at 4.
        out += any ? "" : "\x1b]4";
        out.append(entry, std::size_t(n));
        any = true;
        sent_[std::size_t(i)] = c;
    }
    if (any) out += "\x1b\\";
    known_ = true;
}

}  // namespace velmora::terminal
