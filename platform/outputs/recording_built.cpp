// This build records: gif_recorder.cpp is compiled with giflib.
#include "velmora/outputs/optional_parts.hpp"

namespace velmora {

bool recordingBuilt() { return true; }

}  // namespace velmora
