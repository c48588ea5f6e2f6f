// The shading demonstrations: one goblet of 64 line indices, coloured by the
// rule of each technique on the ramp (register 1 the brightest).
#include "examples/demonstrations.hpp"
#include "examples/frame.hpp"
#include "examples/goblet.hpp"

namespace velmora {

namespace {

// Integer division drops the remainder, so the 64 indices fall into eight bands of eight equal
// colours: i = 13 gives (13 / 8) * 8 + 1 = 9, and the last band, 56..63, gives 57.
std::uint16_t flatColour(std::int16_t i) { return std::uint16_t((i / 8) * 8 + 1); }

// One register per index, 0..63 onto 1..64, so neighbouring indices differ by a single ramp step.
std::uint16_t gouraudColour(std::int16_t i) { return std::uint16_t(i + 1); }

// A fast fall-off near the centre, then a slow one: the highlight.
std::uint16_t phongColour(std::int16_t i) {
    std::int16_t v = std::int16_t(i * i);
    // The test is on the square, not on i: i = 6 keeps 36, while i = 7 (49) switches to 7 / 2 + 32
    // = 35. From there the colour moves one step for every two indices, reaching 63 at i = 62.
    if (v > 36) v = std::int16_t(i / 2 + 32);
    if (v > 63) v = 63;
    // The ramp starts at register 1, so 0..63 is shifted to 1..64.
    return std::uint16_t(v + 1);
}

void shadingIntroduction(const char* technique) {
    clrscr();
    cout << "\n\n This example demonstrates '" << technique << "' technique to give";
    cout << "\n the shadow effects ";
    cout << "\n\t Now I will draw a surface using this technique";
    cout << "\n Press any key to continue the demonstration";
}

// The colour rule is called once per index, with i in 0..63; a new rule must return a ramp
// register for each of those values.
void drawGoblet(std::uint16_t (*colour)(std::int16_t)) {
    beginPicture();
    for (std::int16_t i = 0; i <= 63; ++i) gobletLines(160, i, colour(i));
    endPicture();
}

}  // namespace

void flatExample() {
    shadingIntroduction("Flat Shading");
    drawGoblet(flatColour);
    cout << " \n All done !. Flat shading gives poor effect of shading";
    cout << "\n That is why we preffer Gouraud or Phong Shading ";
    cout << "\n Press any key to continue";
    // Holds the closing text until a key arrives, before control returns to the caller.
    getch();
}

void gouraudExample() {
    shadingIntroduction("Gouraud Shading");
    drawGoblet(gouraudColour);
    cout << " \n All done !. Gouraud shading gives better effects of shading";
    cout << "\n than flat shading.";
    cout << "\n Phong Shading gives still better effects ";
    cout << "\n Press any key to continue";
    getch();
}

void phongExample() {
    shadingIntroduction("Phong Shading");
    drawGoblet(phongColour);
    cout << " \n All done !. Phong shading gives better effects of shading";
    cout << "\n than flat shading or Gouraud shading.";
    cout << "\n Phong shading is used to give specular effects";
    cout << "\n Press any key to continue";
    getch();
}

}  // namespace velmora
