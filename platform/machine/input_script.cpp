/*
 * Turns a text script into a list of input events, one line at a time. Blank lines and lines
 * starting with # are skipped but still counted, so an error carries the true line number. The
 * first word picks the event and the rest of the line is checked before anything is appended.
 * Parsing stops at the first bad line, and events from the lines before it stay in the output.
 */
#include "velmora/pc/input_script.hpp"

#include <charconv>

#include "velmora/pc/key_queue.hpp"

namespace velmora {

namespace {

// The result is a view into the caller's text, not a copy. A carriage return is stripped only at
// the end, where a line ending in CR LF leaves one.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole view must be the number: "12x", " 12" and "+12" all fail. The output may already be
// overwritten when an out-of-range value returns false, so use it only after true.
bool parseInt(std::string_view s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Key text: plain characters, backslash escapes and <name> for extended keys.
bool parseKeys(std::string_view s, std::vector<std::uint8_t>& codes, std::string& why) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            if (++i == s.size()) { why = "a backslash ends the line"; return false; }
            switch (s[i]) {
            case 'n': codes.push_back(13); break;
            case 't': codes.push_back(9); break;
            case 'e': codes.push_back(27); break;
            case 'b': codes.push_back(8); break;
            case '\\': codes.push_back('\\'); break;
            case '<': codes.push_back('<'); break;
            case 'x': {
                // Both digits must lie inside the text before either is read, and a bad first
                // digit leaves the second unread. For \x41, h is 4 and l is 1, which gives 65.
                int h = i + 2 < s.size() ? hexDigit(s[i + 1]) : -1;
                int l = h >= 0 ? hexDigit(s[i + 2]) : -1;
                if (l < 0) { why = "\\x needs two hexadecimal digits"; return false; }
                codes.push_back(std::uint8_t(h * 16 + l));
                i += 2;
                break;
            }
            default: why = std::string("unknown escape \\") + s[i]; return false;
            }
        } else if (c == '<') {
            auto close = s.find('>', i);
            if (close == std::string_view::npos) { why = "'<' without '>'"; return false; }
            auto name = s.substr(i + 1, close - i - 1);
            auto key = extendedKeyNamed(name);
            if (!key) { why = "unknown key <" + std::string(name) + ">"; return false; }
            // An extended key takes two codes, a zero and then the key's own, so one <name> adds
            // two entries.
            codes.push_back(0);
            codes.push_back(std::uint8_t(*key));
            // The loop's own increment then steps past the '>'.
            i = close;
        } else {
            codes.push_back(std::uint8_t(c));
        }
    }
    return true;
}

}  // namespace

bool parseInputScript(std::string_view text, InputScript& out, ScriptError& error) {
    out.events.clear();
    int lineNo = 0;
    // The script's clock in nanoseconds, with room to spare for the
    // program's own time: a script longer than this is refused at its line.
    constexpr long long mostMs = 100LL * 36525 * 864'000;  // 100 years
    // The cap is 3,155,760,000,000 ms, about 3.16e18 ns, which a signed 64-bit count (up to about
    // 9.22e18) still holds.
    long long totalMs = 0;
    while (!text.empty()) {
        ++lineNo;
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);

        std::string_view body = trim(line);
        if (body.empty() || body.front() == '#') continue;
        auto space = body.find_first_of(" \t");
        std::string_view word = body.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);
        // Always returns false, so a branch can record the error and leave in one statement.
        auto fail = [&](std::string why) {
            error = {lineNo, std::move(why)};
            return false;
        };

        if (word == "keys") {
            // Everything after the one blank that follows "keys" is key text,
            // so that leading blanks can be typed.
            std::string_view keys = line.substr(line.find("keys") + 4);
            // Taken from the untrimmed line, so trailing blanks are typed too. "keys" followed by
            // two blanks and "a" types a blank and then "a".
            if (!keys.empty()) keys.remove_prefix(1);
            while (!keys.empty() && keys.back() == '\r') keys.remove_suffix(1);
            ScriptKeys k;
            std::string why;
            if (!parseKeys(keys, k.codes, why)) return fail(why);
            if (k.codes.empty()) return fail("keys without any key");
            out.events.push_back(std::move(k));
        } else if (word == "wait") {
            long long ms;
            if (!parseInt(trim(rest), 0, 86'400'000, ms)) return fail("wait needs milliseconds, 0..86400000");
            // One wait adds at most a day, so the sum cannot overflow before the next line checks
            // it.
            totalMs += ms;
            if (totalMs > mostMs) return fail("the script's waits add up to more than 100 years of machine time");
            out.events.push_back(ScriptWait{ms});
        } else if (word == "move") {
            rest = trim(rest);
            auto sp = rest.find_first_of(" \t");
            long long x, y;
            // The missing-blank test must come first, as substr would throw on npos in the Y part.
            if (sp == std::string_view::npos || !parseInt(rest.substr(0, sp), -32768, 32767, x) ||
                !parseInt(trim(rest.substr(sp)), -32768, 32767, y))
                return fail("move needs two whole numbers X Y");
            out.events.push_back(ScriptMove{int(x), int(y)});
        } else if (word == "down" || word == "up") {
            rest = trim(rest);
            int bit;
            // A bare "down" or "up" means the left button.
            if (rest.empty() || rest == "left") bit = 0;
            else if (rest == "right") bit = 1;
            else return fail(std::string(word) + " takes no argument but 'right'");
            out.events.push_back(ScriptButton{bit, word == "down"});
        } else {
            return fail("unknown event '" + std::string(word) + "' (keys, wait, move, down, up)");
        }
    }
    return true;
}

}  // namespace velmora
