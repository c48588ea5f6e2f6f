// The files are looked up in the current directory, so the lessons are read
// from wherever the browser is started.
#include "lessons/topics.hpp"

#include <cstdint>
#include <fstream>

#include "kit/device/console.hpp"
#include "lessons/topic_file.hpp"
#include "velmora/graphics.hpp"

namespace velmora {

namespace {

// The readers' own spelling of the menu's driver directory.
constexpr const char* driverPath = "c:\\tc\\";

void backToGraphics() {
    std::int16_t gd = 0, gm;
    initgraph(&gd, &gm, driverPath);
}

// One file, paged. The file is closed only after the graphics mode is back.
void pagedTopic(const char* name) {
    closegraph();
    std::ifstream ifp1(name);
    clrscr();
    pagedCopy(ifp1);
    getch();
    backToGraphics();
}

}  // namespace

void basic2D() {
    closegraph();
    // All four are opened before any is read. The fourth has no stage of its
    // own: the menu offers three sub-topics, and three texts are shown.
    std::ifstream ifp1("basic1.dat"), ifp2("basic2.dat"), ifp3("basic3.dat"), ifp4("basic4.dat");
    unpagedCopy(ifp1);  // onto the screen closegraph left blank
    getch();
    clrscr();
    unpagedCopy(ifp2);
    getch();
    clrscr();
    pagedCopy(ifp3);
    getch();
    backToGraphics();
}

void antialiasing() { pagedTopic("anti1.dat"); }
void shading() { pagedTopic("shad1.dat"); }
void reflection() { pagedTopic("reflect1.dat"); }
void drivers() { pagedTopic("drivers1.dat"); }

}  // namespace velmora
