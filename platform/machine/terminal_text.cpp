/*
 * Replaces control characters and broken UTF-8 in text bound for a terminal, keeping newline and
 * tab. oneLine spells those two and the carriage return as escapes before the same pass, so its
 * result has no line break.
 */
#include "velmora/pc/terminal_text.hpp"

#include <cstdint>

#include "velmora/fonts/cp437.hpp"
#include "velmora/fonts/utf8.hpp"

namespace velmora {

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
        const fonts::Utf8Char c = fonts::firstCharacter(utf8);
        // Codes 0x80 to 0x9F are control characters even when properly encoded.
        if (c.status != fonts::Utf8Char::Whole || (c.code >= 0x80 && c.code <= 0x9F)) {
            out += "\xEF\xBF\xBD";
            // After a broken sequence just one byte is skipped, so a good character right behind
            // it survives.
            utf8.remove_prefix(c.status == fonts::Utf8Char::Whole ? c.length : 1);
            continue;
        }
        out.append(utf8.substr(0, c.length));
        utf8.remove_prefix(c.length);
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
