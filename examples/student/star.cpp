// A program of your own on the raster kit: a fan of lines from the centre of
// the screen, dimmer as it goes, until a key is pressed.
#include "kit/raster/raster.hpp"

using namespace velmora;

int main() {
    setMCGA();
    _gSetG_Pal(1, 64);
    for (std::int16_t i = 0; i < 64; ++i) _gLineBres(160, 100, std::int16_t(5 * i), 0, std::uint16_t(i + 1));
    getch();
    setText();
}
