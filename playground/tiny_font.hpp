// A 3x5 pixel font for the playground's panels: the 320x200 screen holds
// 80 columns of it, enough for the board's setup and a table of steps beside
// the grid. Letters are capitals; lower case is drawn as upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/pc/screen_label.hpp"

namespace velmora::playground {

inline constexpr int glyphWidth = 3, glyphHeight = 5;
inline constexpr int cellWidth = 4, cellHeight = 7;  // with the blank column and rows

// The five rows of a character, three bits each (bit 2 the leftmost
// column); a character the font lacks is drawn as '?'.
const std::uint8_t* glyph(char c);

// A picture of 320x200 bytes, one colour index a pixel (as mode 13h), and
// what text it holds where (for a screen too coarse to show the font).
struct Canvas {
    std::uint8_t* pixels;
    std::vector<ScreenLabel>* texts = nullptr;
    static constexpr int width = 320, height = 200;
    void put(int x, int y, std::uint8_t c) const {
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[y * width + x] = c;
    }
    void fill(int x, int y, int w, int h, std::uint8_t c) const;
    // Text from (x, y), the top left of its first cell; returns the x after it.
    int text(int x, int y, std::string_view s, std::uint8_t c) const;
};

}  // namespace velmora::playground
