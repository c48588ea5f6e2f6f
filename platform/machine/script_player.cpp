/*
 * Feeds scripted keys, mouse moves, button changes and waits into the machine as they fall due.
 * play can stop in the middle of a key event while a step is pending; next_ and code_ hold the
 * place for the following call.
 */
#include "velmora/pc/script_player.hpp"

#include <cstdint>
#include <type_traits>

#include "velmora/pc/machine.hpp"

namespace velmora {

void ScriptPlayer::play(Machine& m, RetraceClock::Nanos now) {
    while (next_ < script_.events.size() && readyAt_ <= now) {
        if (m.stepPending()) return;  // the line before has not taken effect yet
        if (const auto* keys = std::get_if<ScriptKeys>(&script_.events[next_])) {
            while (code_ < keys->codes.size()) {
                if (m.stepPending()) return;
                const std::uint8_t c = keys->codes[code_++];
                // A 0 with a code after it is a pair and goes to scriptKey as one key; a 0 at the
                // very end is pushed as it is.
                if (c == 0 && code_ < keys->codes.size()) m.front().scriptKey(m, keys->codes[code_++]);
                else m.keys().push(c);
            }
            code_ = 0;
            ++next_;
            continue;
        }
        std::visit(
            [&](const auto& ev) {
                using T = std::decay_t<decltype(ev)>;
                // Keys were handled above; this empty branch keeps them out of the button case,
                // which needs a bit.
                if constexpr (std::is_same_v<T, ScriptKeys>) {
                } else if constexpr (std::is_same_v<T, ScriptWait>) {
                    // Scripts are bounded (input_script), but never past the clock's end.
                    const RetraceClock::Nanos ns = ev.ms * 1'000'000;
                    readyAt_ = readyAt_ > INT64_MAX - ns ? INT64_MAX : readyAt_ + ns;
                } else if constexpr (std::is_same_v<T, ScriptMove>) {
                    m.mouse().setPosition(ev.x, ev.y);
                } else {
                    m.mouse().setButton(ev.bit, ev.down);
                }
            },
            script_.events[next_++]);
    }
}

}  // namespace velmora
