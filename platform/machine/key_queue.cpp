/*
 * Looks up the key names a script writes between angle brackets; names are matched in lower case
 * only.
 */
#include "velmora/pc/key_queue.hpp"

#include <string>

namespace velmora {

std::optional<ExtendedKey> extendedKeyNamed(std::string_view name) {
    static const struct { const char* name; ExtendedKey key; } table[] = {
        {"up", ExtendedKey::Up},       {"down", ExtendedKey::Down},   {"left", ExtendedKey::Left},
        {"right", ExtendedKey::Right}, {"home", ExtendedKey::Home},   {"end", ExtendedKey::End},
        {"pgup", ExtendedKey::PageUp}, {"pgdn", ExtendedKey::PageDown},
        {"ins", ExtendedKey::Insert},  {"del", ExtendedKey::Delete},
        {"f11", ExtendedKey::F11},     {"f12", ExtendedKey::F12},
    };
    for (const auto& e : table)
        if (name == e.name) return e.key;
    // Only f1 to f10 get here, f11 and f12 being in the table. They are counted on from F1, so
    // those ten values must stay consecutive: f7 is F1 + 6.
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
            // Stopping here keeps a long row of digits from overflowing n.
            if (n > 10) return std::nullopt;
        }
        // Refuses f0 and leading zeros such as f05.
        if (n >= 1 && n <= 10 && !(name.size() > 2 && name[1] == '0'))
            return ExtendedKey(int(ExtendedKey::F1) + n - 1);
    }
    return std::nullopt;
}

}  // namespace velmora
