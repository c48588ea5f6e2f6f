// The VGA's 256 colour registers as the terminal's palette entries (OSC 4),
// for a terminal that takes them: the picture's cells then name colour
// indices, and a palette rotation sends the entries that changed instead of
// every cell anew.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "velmora/pc/colour_registers.hpp"

namespace velmora::terminal {

class TerminalPalette {
public:
    // The terminal's entries are not known (a new screen, after a stop):
    // the next update sends all of them.
    void forget() { known_ = false; }
    // Appends to `out` what sets the entries that differ from those sent.
    void update(const std::array<Rgb6, 256>& registers, std::string& out);

private:
    std::array<Rgb6, 256> sent_{};
    bool known_ = false;
};

}  // namespace velmora::terminal
