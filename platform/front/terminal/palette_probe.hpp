// Whether the terminal takes palette entries (OSC 4), as tmux (per pane),
// xterm, the VTE terminals, kitty, foot, WezTerm and Windows Terminal do.
// Asked, not guessed from TERM: one entry is set and read back, and a device
// attributes request (which every terminal answers) closes the question. A
// terminal that does not answer in time is taken to have no palette.
#pragma once

#include <string>

namespace velmora::terminal {

// On a terminal already taken (raw input). Keys typed while the answer was
// awaited are appended to `typed`, for the input decoder; the answers are not.
bool terminalTakesPalette(std::string& typed);

// The answers' own parts of what came in: an OSC string (ESC ] ... BEL or
// ESC \) and a device attributes reply (ESC [ ? ... c) are taken out, the
// rest is left. True when a colour came back before the attributes reply.
// Exposed for the tests.
bool takeProbeAnswers(std::string& in, bool& attributesSeen);

}  // namespace velmora::terminal
