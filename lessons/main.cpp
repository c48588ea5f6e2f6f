// The lesson browser: a title menu in the 640x480 16-colour mode; a click on
// a topic pages its text on the text screen, any key ends the program.
#include <cstdint>

#include "kit/device/device.hpp"
#include "lessons/about.hpp"
#include "lessons/menu.hpp"
#include "velmora/graphics.hpp"

namespace velmora {

int lessonsMain() {
    // Both switches, so that the text mode is the one closegraph returns to.
    setMCGA();
    setText();
    initMouse();
    setMousePtr(0, 0);
    std::int16_t gd = 0, gm;
    initgraph(&gd, &gm, "C:\\tc\\");
    // A key that is already waiting ends the program before any frame.
    while (!kbhit()) menuFrame();
    getch();
    closegraph();
    return 0;
}

}  // namespace velmora

int main(int argc, char** argv) { velmora::handleCommandLine(argc, argv, velmora::lessonsAbout); return velmora::lessonsMain(); }
