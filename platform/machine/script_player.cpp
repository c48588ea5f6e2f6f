#include "velmora/pc/script_player.hpp"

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
                    readyAt_ += ev.ms * 1'000'000;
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
