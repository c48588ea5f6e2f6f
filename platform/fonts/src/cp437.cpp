#include "velmora/fonts/cp437.hpp"

#include "velmora/fonts/utf8.hpp"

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
    std::string out;
    appendUtf8(out, cp437Unicode[code]);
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
