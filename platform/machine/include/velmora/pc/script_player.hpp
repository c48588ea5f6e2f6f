// An input script played on the machine's clock: each event goes to the
// keyboard or the mouse once machine time reaches it. Headless, the script is
// all the input there is; in a window or a terminal it plays alongside the
// user's own keys and mouse (a demonstration in class).
#pragma once

#include <cstddef>

#include "velmora/pc/input_script.hpp"
#include "velmora/pc/retrace_clock.hpp"

namespace velmora {

class Machine;

class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}

    // Every event that is due at script time `now` (Machine::scriptTime),
    // in order; an extended key goes through the front end (scriptKey), so
    // that the teaching aids' keys work the aids. After a key that leaves a
    // step under way the rest waits until the step has made its write.
    void play(Machine& m, RetraceClock::Nanos now);
    // When the next event is due (it waits on the script's last wait).
    RetraceClock::Nanos nextAt() const { return readyAt_; }
    // Every event has been played and the last wait is over.
    bool finished(RetraceClock::Nanos now) const { return next_ == script_.events.size() && readyAt_ <= now; }

private:
    InputScript script_;
    std::size_t next_ = 0;
    std::size_t code_ = 0;  // within a keys line
    RetraceClock::Nanos readyAt_ = 0;
};

}  // namespace velmora
