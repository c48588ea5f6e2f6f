// The page's pause and step buttons (and their keys) as calls on the
// machine's own teaching aids. The one place the browser front end turns a
// command into machine actions, so that it can follow the shared key table.
#pragma once

#include "browser_input.hpp"

namespace velmora {
class Machine;
}

namespace velmora::browser {

void applyCommand(Machine& m, Command command);

}  // namespace velmora::browser
