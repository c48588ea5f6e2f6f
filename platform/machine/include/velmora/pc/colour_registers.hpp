// The 256 colour registers of the VGA's DAC, reached through ports 3C7h (read
// index), 3C8h (write index) and 3C9h (data), three data accesses a register.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

struct Rgb6 {
    std::uint8_t r = 0, g = 0, b = 0;  // 6 bits each
    bool operator==(const Rgb6&) const = default;
};

// The standard VGA BIOS default palette of mode 13h, and the 16 text colours.
std::array<Rgb6, 256> defaultMode13Palette();
std::array<Rgb6, 16> defaultTextPalette();

// 6-bit component to 8 bits, as a snapshot or a front end shows it.
inline std::uint8_t expand6(std::uint8_t c) { return std::uint8_t((c << 2) | (c >> 4)); }
// A colour register's colour as 0x00RRGGBB.
inline std::uint32_t rgb888(const Rgb6& c) {
    return std::uint32_t(expand6(c.r)) << 16 | std::uint32_t(expand6(c.g)) << 8 | expand6(c.b);
}

class ColourRegisters {
public:
    void load(const std::array<Rgb6, 256>& all);
    const Rgb6& operator[](int index) const { return regs_[index & 0xFF]; }
    Rgb6& at(int index) { return regs_[index & 0xFF]; }
    const std::array<Rgb6, 256>& all() const { return regs_; }

    void writeIndex(std::uint8_t index);
    void readIndex(std::uint8_t index);
    void writeData(std::uint8_t value);
    std::uint8_t readData();

    // Everything a port access changes besides the registers themselves: the
    // two indices, where in its three values each one is, and the colour
    // half written. Kept and put back when a write is stepped back.
    struct Latches {
        std::uint8_t writeIdx = 0, readIdx = 0;
        int writePhase = 0, readPhase = 0;
        Rgb6 pending{};
        bool operator==(const Latches&) const = default;
    };
    Latches latches() const { return {writeIdx_, readIdx_, writePhase_, readPhase_, pending_}; }
    void setLatches(const Latches& l) {
        writeIdx_ = l.writeIdx, readIdx_ = l.readIdx, writePhase_ = l.writePhase, readPhase_ = l.readPhase;
        pending_ = l.pending;
    }

private:
    std::array<Rgb6, 256> regs_{};
    std::uint8_t writeIdx_ = 0, readIdx_ = 0;
    int writePhase_ = 0, readPhase_ = 0;
    Rgb6 pending_{};
};

}  // namespace velmora
