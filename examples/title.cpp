// The title: a fan of lines swept four times under rotating colours (reds,
// then greens, blues and greys), then the word EXAMPLES in glowing strokes.
#include "examples/demonstrations.hpp"
#include "kit/raster/raster.hpp"

namespace velmora {

namespace {

struct Stroke {
    bool steep;  // spread the fan horizontally (H) rather than vertically (V)
    std::int16_t x1, y1, x2, y2;
};

const Stroke logo[31] = {
    {true, 38, 50, 38, 90},    {false, 38, 50, 59, 50},   {false, 38, 70, 59, 70},   {false, 38, 90, 59, 90},    // E
    {true, 91, 50, 69, 90},    {true, 69, 50, 91, 90},                                                           // X
    {true, 112, 50, 101, 90},  {true, 112, 50, 123, 90},                                                         // A
    {true, 132, 50, 144, 70},  {true, 144, 70, 155, 50},  {true, 132, 50, 132, 90},  {true, 155, 50, 155, 90},   // M
    {false, 179, 58, 187, 62}, {false, 179, 70, 187, 66}, {false, 165, 58, 179, 58}, {false, 165, 70, 179, 70},  // P
    {true, 187, 62, 187, 66},  {true, 165, 50, 165, 90},
    {true, 197, 50, 197, 90},  {false, 197, 82, 219, 82},                                                        // L
    {true, 229, 50, 229, 90},  {false, 229, 58, 251, 58}, {false, 229, 70, 251, 70}, {false, 229, 82, 251, 82},  // E
    {true, 261, 64, 270, 50},  {true, 261, 64, 270, 70},  {true, 283, 76, 274, 70},  {true, 283, 76, 274, 90},   // S
    {false, 270, 54, 283, 54}, {false, 270, 70, 274, 70}, {false, 256, 86, 274, 86},
};

}  // namespace

void _gTitleFan() {
    _gFanPalette();
    // The rotation runs on through all four passes; only the way its reds
    // are shown changes.
    void (*const rotations[4])() = {PalPlay, PalPlayGRB, PalPlayGBR, PalPlayGrey};
    for (auto rotate : rotations)
        for (std::int16_t i = 0; i <= 320; ++i) {
            _gFanStep(i);
            rotate();
        }
    _gClearScr(0);
}

void _gDrawLogo() {
    _gClearScr(8);
    for (std::uint8_t i = 1; i <= 7; ++i) _gPal(i, 0, std::uint8_t(31 / i), 0);
    for (const Stroke& s : logo) {
        if (s.steep) _gAntiAliasedLineH_G(s.x1, s.y1, s.x2, s.y2, 8, 8, 1, 8);
        else _gAntiAliasedLineV_G(s.x1, s.y1, s.x2, s.y2, 8, 8, 1, 8);
    }
}

}  // namespace velmora
