// The circle demonstration: one circle, then rings of midpoint circles that
// grow and dim until a key is pressed.
#include "examples/demonstrations.hpp"
#include "examples/frame.hpp"

namespace velmora {

void circleExample() {
    clrscr();
    cout << "\n This is an Example of Mid Point circle Algorithm";
    cout << "\n I will Draw varios circles of different radii and intensities";
    cout << "\n in green color";
    cout << "\n Press any key to see the effects......";
    beginPicture();
    _gMidPtCircle(160, 100, 80, 17);
    // The keyboard is asked only between passes: a pass, once begun, is
    // always finished.
    while (!kbhit())
        for (std::int16_t i = 0; i <= 63; ++i)
            for (std::int16_t j = 0; j < i; ++j) _gMidPtCircle(160, 100, std::int16_t(j + 15), std::uint8_t(i + 1));
    endPicture();  // takes the key that ended the animation
    cout << "\n Mid Point circle Algorithm may not be the fastest algorithm";
    cout << "\n but it is highly effective in large variations of radius";
    cout << "\n That means it is highly accurate!!!!!!!!!";
    cout << "\n Press any key to return to the main menu";
    getch();
}

}  // namespace velmora
