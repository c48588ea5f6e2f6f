// The keyboard buffer: a queue of key codes. An extended key (cursor keys,
// F1..F12, Home, End, Page Up/Down, Insert, Delete) is two codes: 0 and then
// its PC scan code.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace velmora {

enum class ExtendedKey : std::uint8_t {
    F1 = 59, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77,
    End = 79, Down = 80, PageDown = 81, Insert = 82, Delete = 83,
    F11 = 133, F12 = 134,
};

// Scan code of a name such as "up", "pgdn", "f11"; nothing when unknown.
std::optional<ExtendedKey> extendedKeyNamed(std::string_view name);

class KeyQueue {
public:
    void push(std::uint8_t code) { codes_.push_back(code); }
    void pushExtended(ExtendedKey key) { push(0); push(std::uint8_t(key)); }
    bool empty() const { return codes_.empty(); }
    std::uint8_t front() const { return codes_.front(); }  // the next code, left waiting
    std::size_t size() const { return codes_.size(); }
    std::uint8_t pop() { auto c = codes_.front(); codes_.pop_front(); return c; }
    void clear() { codes_.clear(); }

private:
    std::deque<std::uint8_t> codes_;
};

}  // namespace velmora
