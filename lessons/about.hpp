// What the lesson browser says of itself on --help.
#pragma once

#include "velmora/command_line.hpp"

namespace velmora {

extern const ProgramInfo lessonsAbout;

}  // namespace velmora
