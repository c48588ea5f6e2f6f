// The examples program: a title in the 320x200 256-colour mode, then a text
// menu of nine demonstrations.
#include <cstdint>
#include <cstdlib>

#include "examples/about.hpp"
#include "examples/demonstrations.hpp"
#include "kit/device/device.hpp"
#include "kit/raster/raster.hpp"

namespace velmora {

namespace {

// Relies on examplesMain having set the graphics mode. The logo is drawn after Blackout and before
// the two fades that act on it.
void playTitle() {
    _gTitleFan();
    Blackout();
    _gDrawLogo();
    _gLogoFadeUp();
    _gLogoFadeDown();
}

void writeMenu() {
    cout << " \n**************************EXAMPLES************************" << endl;
    cout << "\n ( 1 ) Bresenham Line Algorithm\n";
    cout << "\n ( 2 ) Mid Point Circle Algorithm\n";
    cout << "\n ( 3 ) Antialiasing line Algorithm\n";
    cout << "\n ( 4 ) Antialiasing surface Algorithm\n";
    cout << "\n ( 5 ) Flat Shading Algorithm\n";
    cout << "\n ( 6 ) Gouraud Shading Algorithm\n";
    cout << "\n ( 7 ) Phong Shading Algorithm\n";
    cout << "\n ( 8 ) 2 Dimensional Reflection\n";
    cout << "\n ( 9 ) 3 Dimensional Reflection\n";
    cout << "\n ( 10 ) Bye Bye..................\n";
    cout << "\n**********************************************************\n";
    cout << "\n    What is your choice?        :    ";
}

using Demonstration = void (*)();
// The order must follow the numbers in writeMenu, since entry k answers choice k + 1: typing 3
// runs dispatch[2], aaLineExample.
const Demonstration dispatch[9] = {
    lineExample,   circleExample,  aaLineExample,    aaSurfaceExample, flatExample,
    gouraudExample, phongExample,  reflect2DExample, reflect3DExample,
};

}  // namespace

// Never returns: the loop is left only through std::exit, with status 0.
int examplesMain() {
    clrscr();
    setMCGA();
    playTitle();
    setText();
    while (true) {
        clrscr();
        writeMenu();
        std::uint16_t choice = 0;
        NumberRead read = readNumber(choice);
        // Tested before the number itself, so that input which has ended closes the program
        // instead of showing the menu again and again.
        if (read == NumberRead::End) std::exit(0);
        // The range test guards the table index: 0 and 11 are numbers too, but fall through to the
        // last branch.
        if (read == NumberRead::Number && choice >= 1 && choice <= 9) dispatch[choice - 1]();
        else if (read == NumberRead::Number && choice == 10) std::exit(0);
        else cout << " \n\n\nInvalid choice!!!";
    }
}

}  // namespace velmora

// The command line is handled before examplesMain clears the screen and changes mode.
int main(int argc, char** argv) { velmora::handleCommandLine(argc, argv, velmora::examplesAbout); return velmora::examplesMain(); }
