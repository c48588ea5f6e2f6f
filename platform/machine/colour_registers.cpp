#include "velmora/pc/colour_registers.hpp"

namespace velmora {

namespace {
// One hue circle of the default palette, built from five levels a..e
// (a the lowest, e the highest): blue, through magenta, red, yellow, green,
// cyan, and back towards blue.
void hueCircle(std::array<Rgb6, 256>& p, int at, std::array<std::uint8_t, 5> v) {
    const std::uint8_t a = v[0], e = v[4];
    int k = at;
    for (int i = 0; i < 4; ++i) p[k++] = {v[i], a, e};       // blue -> magenta
    for (int i = 4; i > 0; --i) p[k++] = {e, a, v[i]};       // magenta -> red
    for (int i = 0; i < 4; ++i) p[k++] = {e, v[i], a};       // red -> yellow
    for (int i = 4; i > 0; --i) p[k++] = {v[i], e, a};       // yellow -> green
    for (int i = 0; i < 4; ++i) p[k++] = {a, e, v[i]};       // green -> cyan
    for (int i = 4; i > 0; --i) p[k++] = {a, v[i], e};       // cyan -> blue
}
}  // namespace

std::array<Rgb6, 16> defaultTextPalette() {
    return {{{0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42},
             {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
             {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}}};
}

std::array<Rgb6, 256> defaultMode13Palette() {
    std::array<Rgb6, 256> p{};
    auto text = defaultTextPalette();
    for (int i = 0; i < 16; ++i) p[i] = text[i];
    const std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) p[16 + i] = {greys[i], greys[i], greys[i]};
    // Three brightnesses, each with three saturations; 248..255 stay black.
    const std::array<std::uint8_t, 5> circles[9] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    for (int c = 0; c < 9; ++c) hueCircle(p, 32 + 24 * c, circles[c]);
    return p;
}

void ColourRegisters::load(const std::array<Rgb6, 256>& all) { regs_ = all; }

void ColourRegisters::writeIndex(std::uint8_t index) {
    writeIdx_ = index;
    writePhase_ = 0;
}

void ColourRegisters::readIndex(std::uint8_t index) {
    readIdx_ = index;
    readPhase_ = 0;
}

// The DAC keeps the low 6 bits of each value and stores the register once all
// three have arrived, then moves on to the next register.
void ColourRegisters::writeData(std::uint8_t value) {
    value &= 0x3F;
    if (writePhase_ == 0) pending_.r = value;
    else if (writePhase_ == 1) pending_.g = value;
    else pending_.b = value;
    if (++writePhase_ == 3) {
        regs_[writeIdx_++] = pending_;
        writePhase_ = 0;
    }
}

std::uint8_t ColourRegisters::readData() {
    const Rgb6& c = regs_[readIdx_];
    std::uint8_t v = readPhase_ == 0 ? c.r : readPhase_ == 1 ? c.g : c.b;
    if (++readPhase_ == 3) {
        ++readIdx_;
        readPhase_ = 0;
    }
    return v;
}

}  // namespace velmora
