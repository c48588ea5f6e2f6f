#include "velmora/pc/script_player.hpp"

#include <cstdint>
#include <type_traits>

#include "velmora/pc/machine.hpp"

namespace velmora {

void ScriptPlayer::play(Machine& m, RetraceClock::Nanos now) {
    while (next_ < script_.events.size() && readyAt_ <= now) {
        std::visit(
            [&](const auto& ev) {
                using T = std::decay_t<decltype(ev)>;
                if constexpr (std::is_same_v<T, ScriptKeys>) {
                    for (auto c : ev.codes) m.keys().push(c);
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
