/*
 * Holds the lesson browser's constant help text, which main passes to handleCommandLine before
 * lessonsMain sets any screen mode.
 */
#include "lessons/about.hpp"

namespace velmora {

// The header's extern declaration gives this const external linkage; without that include, main's
// reference would not link.
const ProgramInfo lessonsAbout = {
    "lessons",
    "the Velmora lesson browser, texts on the topics of raster graphics",
    "  Move the mouse over a topic to see its sub-topics and click the left button\n"
    "  to read it; any key shows the next page and, after the last, returns to the\n"
    "  menu. \"Bye Bye...\" or any key in the menu ends the program.\n",
    "  The topic texts (basic1.dat ... drivers1.dat) are read from the current\n"
    "  folder; started elsewhere it shows blank pages. The installed launcher,\n"
    "  velmora-lessons, starts it in the folder of the lessons.\n",
};

}  // namespace velmora
