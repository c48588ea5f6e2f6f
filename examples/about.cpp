/*
 * Holds the program's help text, with WARM_RAMP choosing its name and description at build time.
 */
#include "examples/about.hpp"

namespace velmora {

// The header's extern declaration gives this const external linkage; without it main.cpp could not
// link to it.
const ProgramInfo examplesAbout = {
#ifdef WARM_RAMP
    "examples",
    "Velmora's demonstrations of raster graphics, warm colour ramp",
#else
    "examples-green",
    "Velmora's demonstrations of raster graphics, green colour ramp",
#endif
    "  The title plays first; then type the number of a demonstration (1 to 9) and\n"
    "  Enter, or 10 and Enter to end. Each demonstration waits for any key before\n"
    "  and after each picture.\n",
    "  It reads no files and writes none of its own.\n",
};

}  // namespace velmora
