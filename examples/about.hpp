// What the examples program says of itself on --help.
#pragma once

#include "velmora/command_line.hpp"

namespace velmora {

extern const ProgramInfo examplesAbout;

}  // namespace velmora
