#include "velmora/fonts/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora::fonts {

const std::uint8_t cp437Glyphs[256][16] = {
#include "cp437_8x16.inc"
};

const char32_t cp437Unicode[256] = {
#include "cp437_unicode.inc"
};

std::string cp437ToUtf8(std::uint8_t code) {
    const char32_t c = cp437Unicode[code];
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

int unicodeToCp437(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    // Sorted (character, code) pairs for a binary search; code 0x00 is left
    // out so that U+0020 maps to 0x20 only.
    static const auto table = [] {
        std::array<std::pair<char32_t, int>, 255> t{};
        for (int code = 1; code < 256; ++code) t[code - 1] = {cp437Unicode[code], code};
        std::sort(t.begin(), t.end());
        return t;
    }();
    const auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, int>{c, 0});
    return (it != table.end() && it->first == c) ? it->second : -1;
}

}  // namespace velmora::fonts
