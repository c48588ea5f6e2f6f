// UTF-8, the one reading and writing of it in the platform: host keyboards
// and terminals send it, terminals and transcripts are sent it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::fonts {

struct Utf8Char {
    enum Status : std::uint8_t {
        Whole,       // a well-formed character: `code`, `length` bytes
        Unfinished,  // the bytes end inside what may still become one
        Broken,      // the first byte starts no character here: skip it
        Invalid,     // `length` bytes of the shape of one, but overlong, a surrogate or past U+10FFFF
    } status = Broken;
    char32_t code = 0;
    std::size_t length = 1;
};

// The character at the start of `s` (which is not empty).
inline Utf8Char firstCharacter(std::string_view s) {
    const std::uint8_t lead = std::uint8_t(s[0]);
    if (lead < 0x80) return {Utf8Char::Whole, lead, 1};
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0) return {};
    char32_t c = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= s.size()) return {Utf8Char::Unfinished, 0, 1};
        const std::uint8_t b = std::uint8_t(s[i]);
        if ((b & 0xC0) != 0x80) return {};
        c = c << 6 | (b & 0x3F);
    }
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {Utf8Char::Invalid, c, n};
    return {Utf8Char::Whole, c, n};
}

inline void appendUtf8(std::string& out, char32_t c) {
    char buf[4];
    std::size_t n;
    if (c < 0x80) {
        buf[0] = char(c), n = 1;
    } else if (c < 0x800) {
        buf[0] = char(0xC0 | c >> 6);
        buf[1] = char(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        buf[0] = char(0xE0 | c >> 12);
        buf[1] = char(0x80 | (c >> 6 & 0x3F));
        buf[2] = char(0x80 | (c & 0x3F));
        n = 3;
    } else {
        buf[0] = char(0xF0 | c >> 18);
        buf[1] = char(0x80 | (c >> 12 & 0x3F));
        buf[2] = char(0x80 | (c >> 6 & 0x3F));
        buf[3] = char(0x80 | (c & 0x3F));
        n = 4;
    }
    out.append(buf, n);
}

}  // namespace velmora::fonts
