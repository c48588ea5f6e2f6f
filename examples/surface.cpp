// The antialiased surface: a trapezoid of plain lines, then one cone-filtered
// band whose half-width narrows from 64 at the top to 32 at the bottom.
#include "examples/demonstrations.hpp"
#include "examples/frame.hpp"

namespace velmora {

void aaSurfaceExample() {
    clrscr();
    cout << " \n This examples demonstrates the antialiasing of surfaces";
    cout << " \n I will draw a surface (don't blame me if it doesn't look like one)";
    cout << "\n Then press any key to make it antialiased";
    cout << "\n Press any key to continue >>>>>>>>>>>>";
    beginPicture();
    for (std::int16_t i = 1; i < 124; ++i) _gLineBres(std::int16_t(i + 98), 0, std::int16_t(i / 2 + 130), 200, 1);
    getch();
    _gAntiAliasedLineH_G(160, 0, 160, 200, 64, 32, 1, 64);
    endPicture();
    cout << " That seems to be a surface...";
    cout << " \n Again I have used cone filtering technique";
    cout << " \n But this time I used variation in the radius of the cone";
    cout << " \n Press any key to return to main menu ";
    getch();
}

}  // namespace velmora
