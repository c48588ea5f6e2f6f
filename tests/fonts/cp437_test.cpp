/*
 * Checks the code page 437 tables against known entries and against each other. The character
 * tests go from a code to Unicode and UTF-8 and then back again, while the glyph tests read the
 * bitmaps, 16 rows of one byte for each code. No test changes anything, so they can run in any
 * order.
 */
#include "velmora/fonts/cp437.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using velmora::fonts::cp437Glyphs;
using velmora::fonts::cp437ToUtf8;
using velmora::fonts::cp437Unicode;
using velmora::fonts::unicodeToCp437;

TEST(Cp437, MapsCodesToUnicodeAndUtf8) {
    struct Row {
        std::uint8_t code;
        char32_t unicode;
        const char* utf8;
    };
    const Row rows[] = {
        {0x00, U'\u0020', " "},
        {0x01, U'\u263A', "\xE2\x98\xBA"},
        {0x0F, U'\u263C', "\xE2\x98\xBC"},
        {0x41, U'A', "A"},
        {0x7F, U'\u2302', "\xE2\x8C\x82"},
        {0x9E, U'\u20A7', "\xE2\x82\xA7"},
        {0xB3, U'\u2502', "\xE2\x94\x82"},
        {0xDB, U'\u2588', "\xE2\x96\x88"},
        {0xE1, U'\u00DF', "\xC3\x9F"},
        {0xF9, U'\u2219', "\xE2\x88\x99"},
        {0xFA, U'\u00B7', "\xC2\xB7"},
        {0xFF, U'\u00A0', "\xC2\xA0"},
    };
    for (const Row& r : rows) {
        // The cast to int makes the stream print a number; a uint8_t would come out as a
        // character.
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{r.code});
        EXPECT_EQ(cp437Unicode[r.code], r.unicode);
        EXPECT_EQ(cp437ToUtf8(r.code), r.utf8);
    }
}

TEST(Cp437, UnicodeMapsBackToTheCode) {
    // Code 0 is left out because it shares the space with 0x20, and the way back gives 0x20.
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(unicodeToCp437(cp437Unicode[code]), code) << "code " << code;

    struct Row {
        char32_t c;
        int code;
    };
    // Control characters have no code even where the code of the same number has a picture: 0x7F
    // shows U+2302, yet U+007F gives -1.
    const Row rows[] = {
        {U' ', 0x20},  {U'\u263A', 0x01}, {U'\u00A0', 0xFF}, {U'\u2593', 0xB2},
        {U'\0', -1},   {U'\n', -1},       {U'\x7F', -1},     {U'\u20AC', -1},
        {U'\U0001F600', -1},
    };
    for (const Row& r : rows) EXPECT_EQ(unicodeToCp437(r.c), r.code) << "U+" << std::hex << int(r.c);
}

bool blank(std::uint8_t code) {
    for (std::uint8_t row : cp437Glyphs[code])
        if (row) return false;
    return true;
}

TEST(Cp437Glyphs, OnlySpaceLikeCodesAreBlank) {
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(blank(code), code == 0x00 || code == 0x20 || code == 0xFF) << "code " << code;
}

// Block elements pin down the row order (top first) and the bit order
// (bit 7 leftmost).
TEST(Cp437Glyphs, BlockElementsFillTheirPartOfTheCell) {
    struct Row {
        std::uint8_t code;
        std::uint8_t top, bottom;  // every row of the upper / lower half
    };
    // For 0xDC, rows 0 to 7 must be 0x00 and rows 8 to 15 must be 0xFF. For 0xDD, 0xF0 sets bits 7
    // to 4, the four left columns.
    const Row rows[] = {
        {0xDB, 0xFF, 0xFF},  // full block
        {0xDC, 0x00, 0xFF},  // lower half
        {0xDF, 0xFF, 0x00},  // upper half
        {0xDD, 0xF0, 0xF0},  // left half
        {0xDE, 0x0F, 0x0F},  // right half
    };
    for (const Row& r : rows)
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(cp437Glyphs[r.code][y], y < 8 ? r.top : r.bottom)
                << "code 0x" << std::hex << int{r.code} << " row " << std::dec << y;
}

// Line-drawing characters must reach the cell edges so that they join up.
TEST(Cp437Glyphs, BoxDrawingLinesJoinNeighbouringCells) {
    const auto& vertical = cp437Glyphs[0xB3];
    // Equal rows that are not zero mean the line runs unbroken from the top edge to the bottom
    // one.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(vertical[y], vertical[0]) << "row " << y;
    EXPECT_NE(vertical[0], 0);

    // A row of 0xFF touches both side edges; how thick the line is stays open.
    int fullRows = 0;
    for (std::uint8_t row : cp437Glyphs[0xC4]) fullRows += row == 0xFF;
    EXPECT_GE(fullRows, 1);
}

}  // namespace
