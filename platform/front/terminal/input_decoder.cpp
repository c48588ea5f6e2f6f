#include "input_decoder.hpp"

#include "velmora/fonts/cp437.hpp"
#include "velmora/fonts/utf8.hpp"
#include "velmora/pc/key_queue.hpp"

namespace velmora::terminal {

namespace {

// No key or mouse report is longer than this; an unfinished sequence that
// grows past it is noise, and is dropped rather than held for ever.
constexpr std::size_t longest = 64;

InputEvent key(std::uint8_t code) { return {InputEvent::Key, code}; }
InputEvent extended(ExtendedKey k) { return {InputEvent::ExtendedKey, std::uint8_t(k)}; }

bool within(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) { return b >= lo && b <= hi; }

// Up to `max` numbers separated by ';' (an empty one is 0). False when the
// text holds anything else. Large numbers stop growing rather than overflow.
bool numbers(std::string_view s, int* n, int max, int& count) {
    count = 0;
    if (s.empty()) return true;
    int v = 0;
    for (char ch : s) {
        if (ch == ';') {
            if (count == max) return false;
            n[count++] = v;
            v = 0;
        } else if (ch >= '0' && ch <= '9') {
            if (v < 100000) v = v * 10 + (ch - '0');
        } else {
            return false;
        }
    }
    if (count == max) return false;
    n[count++] = v;
    return true;
}

// The keys of CSI n ~ (VT220 and xterm, with rxvt's 7 and 8 for Home and End).
bool tildeKey(int n, ExtendedKey& k) {
    switch (n) {
    case 1: case 7: k = ExtendedKey::Home; return true;
    case 2: k = ExtendedKey::Insert; return true;
    case 3: k = ExtendedKey::Delete; return true;
    case 4: case 8: k = ExtendedKey::End; return true;
    case 5: k = ExtendedKey::PageUp; return true;
    case 6: k = ExtendedKey::PageDown; return true;
    case 23: k = ExtendedKey::F11; return true;
    case 24: k = ExtendedKey::F12; return true;
    default: break;
    }
    // F1..F5 are 11..15 and F6..F10 are 17..21: 16 was skipped on the VT220.
    if (n >= 11 && n <= 15) { k = ExtendedKey(std::uint8_t(ExtendedKey::F1) + n - 11); return true; }
    if (n >= 17 && n <= 21) { k = ExtendedKey(std::uint8_t(ExtendedKey::F6) + n - 17); return true; }
    return false;
}

// The final letter of CSI or SS3 keys: cursor keys, Home, End, F1..F4.
bool letterKey(std::uint8_t f, ExtendedKey& k) {
    switch (f) {
    case 'A': k = ExtendedKey::Up; return true;
    case 'B': k = ExtendedKey::Down; return true;
    case 'C': k = ExtendedKey::Right; return true;
    case 'D': k = ExtendedKey::Left; return true;
    case 'H': k = ExtendedKey::Home; return true;
    case 'F': k = ExtendedKey::End; return true;
    case 'P': k = ExtendedKey::F1; return true;
    case 'Q': k = ExtendedKey::F2; return true;
    case 'R': k = ExtendedKey::F3; return true;
    case 'S': k = ExtendedKey::F4; return true;
    default: return false;
    }
}

// The PC's mouse has two buttons: left is bit 0, right bit 1; the terminal
// numbers them 0 and 2 (1 is the middle one, which the PC does not have).
int buttonBit(int button) { return button == 0 ? 1 : button == 2 ? 2 : 0; }

}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
    held_.append(bytes);
    decode(false, out);
}

void InputDecoder::flush(std::vector<InputEvent>& out) { decode(true, out); }

void InputDecoder::decode(bool final, std::vector<InputEvent>& out) {
    std::size_t at = 0;
    while (at < held_.size()) {
        std::size_t n = one(std::string_view(held_).substr(at), final, out);
        if (n == 0) break;  // unfinished: wait for more
        at += n;
    }
    held_.erase(0, at);
}

// Decodes the sequence at the start of `s`: the number of bytes it took, or
// 0 when it is unfinished (never when `final`).
std::size_t InputDecoder::one(std::string_view s, bool final, std::vector<InputEvent>& out) {
    const std::uint8_t b = std::uint8_t(s[0]);
    const bool afterCr = afterCr_;
    afterCr_ = b == '\r';
    if (b == 0x1B) {
        if (std::size_t n = escape(s, out)) return n;
        if (!final) return 0;
        out.push_back(key(27));
        return 1;
    }
    if (b >= 0x80) return utf8(s, final, out);
    switch (b) {
    case 0x03: out.push_back({InputEvent::Interrupt}); break;
    case '\r': out.push_back(key(13)); break;
    case '\n': if (!afterCr) out.push_back(key(13)); break;
    case 0x7F: case 0x08: out.push_back(key(8)); break;
    // Ctrl-@: a 0 alone would start an extended key, so the PC gives 0, 3.
    case 0x00: out.push_back({InputEvent::ExtendedKey, 3}); break;
    default: out.push_back(key(b)); break;
    }
    return 1;
}

std::size_t InputDecoder::escape(std::string_view s, std::vector<InputEvent>& out) {
    if (s.size() < 2) return 0;
    if (s[1] == ']') {
        // A terminal's late answer to the palette question: OSC and a
        // number, up to BEL or ESC \. Nothing a key sends (Alt-] is ESC ]
        // alone, or with another key after it).
        if (s.size() < 3) return 0;
        if (within(std::uint8_t(s[2]), '0', '9')) {
            const std::size_t end = std::min(s.size(), longest);
            for (std::size_t i = 3; i < end; ++i) {
                if (s[i] == '\x07') return i + 1;
                // Within the bytes looked at only, so that the end is found at
                // the same byte however the answer came in pieces.
                if (s[i] == '\x1b' && i + 1 < end && s[i + 1] == '\\') return i + 2;
            }
            if (s.size() >= longest) return longest;
            return 0;
        }
    }
    const bool csi = s[1] == '[';
    if (!csi && s[1] != 'O') {
        // ESC and then another key (Alt with it, or Esc typed fast): Esc, and
        // the key follows on its own.
        out.push_back(key(27));
        return 1;
    }
    if (s.size() < 3) return 0;
    if (csi && s[2] == 'M') {  // X10 mouse, from terminals without SGR reports
        if (s.size() < 6) return 0;
        const int code = std::uint8_t(s[3]) - 32;
        mouse(code, std::uint8_t(s[4]) - 32, std::uint8_t(s[5]) - 32, (code & 3) != 3, out);
        return 6;
    }
    if (csi && s[2] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
        if (s.size() < 4) return 0;
        if (within(std::uint8_t(s[3]), 'A', 'E'))
            out.push_back(extended(ExtendedKey(std::uint8_t(ExtendedKey::F1) + s[3] - 'A')));
        return 4;
    }

    // Parameter bytes, intermediate bytes, a final byte (ECMA-48).
    // A sequence is looked at only up to `longest` bytes, however the bytes
    // arrived: one that runs on past that is dropped there, whether it came
    // in one read or a byte at a time.
    const std::size_t end = std::min(s.size(), longest);
    std::size_t i = 2;
    while (i < end && within(std::uint8_t(s[i]), 0x30, 0x3F)) ++i;
    const std::string_view params = s.substr(2, i - 2);
    const std::size_t paramsEnd = i;
    while (i < end && within(std::uint8_t(s[i]), 0x20, 0x2F)) ++i;
    if (i == end) return end == longest ? longest : 0;
    const std::uint8_t f = std::uint8_t(s[i]);
    // Broken off by a byte that cannot be in a sequence: what came is dropped
    // and that byte starts anew.
    if (!within(f, 0x40, 0x7E)) return i;
    if (i != paramsEnd) return i + 1;  // intermediates: nothing a key sends

    int n[3] = {0, 0, 0};
    int count = 0;
    ExtendedKey k;
    if (csi && !params.empty() && params[0] == '<') {  // SGR mouse: CSI < b ; x ; y M (m on release)
        if ((f == 'M' || f == 'm') && numbers(params.substr(1), n, 3, count) && count == 3)
            mouse(n[0], n[1], n[2], f == 'M', out);
    } else if (!numbers(params, n, 3, count)) {
        // A reply to a query, or a key form we do not know: nothing.
    } else if (csi && f == '~') {
        if (tildeKey(n[0], k)) out.push_back(extended(k));
    } else if (csi && f == 'Z') {
        out.push_back({InputEvent::ExtendedKey, 15});  // Shift-Tab
    } else if (!csi && f == 'M') {
        out.push_back(key(13));  // the keypad's Enter
    } else if (letterKey(f, k)) {
        // Modifiers (CSI 1;5A is Ctrl-Up) are not told apart: the key is the key.
        out.push_back(extended(k));
    }
    return i + 1;
}

std::size_t InputDecoder::utf8(std::string_view s, bool final, std::vector<InputEvent>& out) {
    const fonts::Utf8Char c = fonts::firstCharacter(s);
    switch (c.status) {
    case fonts::Utf8Char::Unfinished: return final ? 1 : 0;  // the rest may come with the next read
    case fonts::Utf8Char::Broken: return 1;  // not the start of a character, or broken off: dropped
    case fonts::Utf8Char::Invalid: return c.length;
    case fonts::Utf8Char::Whole: break;
    }
    const int code = fonts::unicodeToCp437(c.code);
    if (code > 0) out.push_back(key(std::uint8_t(code)));  // a character the PC has no code for is lost
    return c.length;
}

void InputDecoder::mouse(int code, int x, int y, bool pressed, std::vector<InputEvent>& out) {
    if (x < 1 || y < 1 || code < 0) return;  // not a cell: noise
    const int button = code & 3;
    if (code & (64 | 128)) {
        // The wheel and extra buttons: the pointer moves, no button changes.
    } else if (code & 32) {
        // Motion: 3 says no button is held, which also mends a release missed
        // outside the terminal.
        if (button == 3) buttons_ = 0;
        else buttons_ |= buttonBit(button);
    } else if (button == 3) {
        buttons_ = 0;  // X10 reports a release without saying which button
    } else if (pressed) {
        buttons_ |= buttonBit(button);
    } else {
        buttons_ &= ~buttonBit(button);
    }
    out.push_back({InputEvent::Mouse, 0, x - 1, y - 1, buttons_});
}

}  // namespace velmora::terminal
