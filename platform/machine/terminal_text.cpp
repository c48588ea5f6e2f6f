#include "velmora/pc/terminal_text.hpp"

#include <cstdint>

#include "velmora/fonts/cp437.hpp"

namespace velmora {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t sequenceLength(std::string_view s, char32_t& c) {
    const auto b = [&](std::size_t i) { return std::uint8_t(s[i]); };
    const std::uint8_t lead = b(0);
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (n == 0 || s.size() < n) return 0;
    c = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        c = c << 6 | (b(i) & 0x3F);
    }
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string safeForTerminal(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::uint8_t b = std::uint8_t(utf8[0]);
        if (b < 0x80) {
            if ((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F) out += fonts::cp437ToUtf8(b);
            else out += char(b);
            utf8.remove_prefix(1);
            continue;
        }
        char32_t c = 0;
        const std::size_t n = sequenceLength(utf8, c);
        if (n == 0 || (c >= 0x80 && c <= 0x9F)) {
            out += "\xEF\xBF\xBD";
            utf8.remove_prefix(n ? n : 1);
            continue;
        }
        out.append(utf8.substr(0, n));
        utf8.remove_prefix(n);
    }
    return out;
}

std::string oneLine(std::string_view utf8) {
    std::string escaped;
    escaped.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '\n') escaped += "\\n";
        else if (c == '\r') escaped += "\\r";
        else if (c == '\t') escaped += "\\t";
        else escaped += c;
    }
    return safeForTerminal(escaped);
}

}  // namespace velmora
