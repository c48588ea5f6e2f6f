#include "x_connection.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmora/pc/run_end.hpp"

namespace velmora::window {

namespace {

std::atomic<bool> lost{false};

int onConnectionBroken(Display* display) {
    if (lost.exchange(true)) std::_Exit(1);  // broken again while ending: nothing more to save
    const char* name = display ? DisplayString(display) : nullptr;
    std::string said = "velmora: the connection to the X display was lost";
    if (name && *name) said += std::string(" (") + name + ")";
    said += "; the program ends\n";
    (void)!::write(2, said.data(), said.size());
    // Xlib would end the process itself if we returned, after our exit
    // handlers had tried to close the window on the dead connection. The
    // run's end is the host's (its handlers skip the dead window).
    endRun(1);
}

}  // namespace

void watchXConnection() { XSetIOErrorHandler(onConnectionBroken); }

bool xConnectionLost() { return lost; }

}  // namespace velmora::window
