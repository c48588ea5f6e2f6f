// Built without Xlib: SDL's other drivers report a lost display as events.
#include "x_connection.hpp"

namespace velmora::window {

void watchXConnection() {}
bool xConnectionLost() { return false; }

}  // namespace velmora::window
