// What a terminal's keyboard and mouse send, turned into the PC's input.
// Bytes go in, events come out; no I/O and no clock, so any byte string can
// be fed to it in any pieces (it never fails, and holds back at most one
// unfinished sequence). Only the caller knows time: when nothing has followed
// an ESC for a moment, it calls flush() and the ESC is the Esc key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::terminal {

struct InputEvent {
    enum Kind : std::uint8_t {
        Key,          // code: the PC's key code (ASCII, CP437, control codes)
        ExtendedKey,  // code: the scan code that follows the 0
        Mouse,        // col, row: the cell under the pointer; buttons: held now
        Interrupt,    // Ctrl-C
    };
    Kind kind = Key;
    std::uint8_t code = 0;
    int col = 0, row = 0;  // from 0
    int buttons = 0;       // bit 0 left, bit 1 right
    bool operator==(const InputEvent&) const = default;
};

class InputDecoder {
public:
    // Appends the events that `bytes` complete; an unfinished sequence at the
    // end is held back for the next call.
    void feed(std::string_view bytes, std::vector<InputEvent>& out);
    // No more bytes came: what is held back stands for itself (a lone ESC is Esc).
    void flush(std::vector<InputEvent>& out);
    bool holding() const { return !held_.empty(); }

private:
    void decode(bool final, std::vector<InputEvent>& out);
    std::size_t one(std::string_view s, bool final, std::vector<InputEvent>& out);
    std::size_t escape(std::string_view s, std::vector<InputEvent>& out);
    std::size_t utf8(std::string_view s, bool final, std::vector<InputEvent>& out);
    void mouse(int code, int x, int y, bool pressed, std::vector<InputEvent>& out);

    std::string held_;
    bool afterCr_ = false;  // CR LF is one Enter
    int buttons_ = 0;
};

}  // namespace velmora::terminal
