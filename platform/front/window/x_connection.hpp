// The window's connection to the X server, which can break under a running
// program (the server killed, the session ended). Xlib then calls an error
// handler that must not return; every later X call on the dead connection
// would wait for ever. So: say so, and end the program without touching X.
#pragma once

namespace velmora::window {

// On SDL's X11 driver: from now on a broken connection ends the program at
// once with status 1 (the exit handlers run: a recording is finished, the
// last snapshot written), after saying so on standard error.
void watchXConnection();
// True once the connection is gone: nothing may be asked of SDL's window.
bool xConnectionLost();

}  // namespace velmora::window
