// The line demonstrations: eight Bresenham lines, then the same lines as
// cone-filtered bands.
#include "examples/demonstrations.hpp"
#include "examples/frame.hpp"

namespace velmora {

namespace {

struct DemoLine {
    std::int16_t xa, ya, xb, yb;
    std::uint16_t colour;  // in lineExample
};

// Ends on x = 320 and y = 200 lie one step beyond the screen on purpose.
const DemoLine demoLines[8] = {
    {0, 200, 320, 0, 1},   {0, 0, 320, 200, 5},   {0, 100, 320, 100, 10}, {0, 50, 320, 150, 15},
    {0, 150, 320, 50, 20}, {80, 200, 240, 0, 25}, {80, 0, 240, 200, 30},  {160, 200, 160, 0, 35},
};

}  // namespace

void lineExample() {
    clrscr();
    cout << " This is an Example of Bresenham Line Algorithm";
    cout << "\n I will draw various lines in various directions";
    cout << "\n With each line drawn I will vary the intensities";
    cout << "\n Press any Key to continue                ";
    beginPicture();
    for (const DemoLine& l : demoLines) _gLineBres(l.xa, l.ya, l.xb, l.yb, l.colour);
    endPicture();
    cout << "\n You saw lines of different colors in all directions";
    cout << "\n This method is very fast and give good O/P ";
    cout << "\n Press any key to return to the main menu  ";
    getch();
}

void aaLineExample() {
    clrscr();
    cout << "\n This is an example demonstrating antialiasing of line";
    cout << "\n First I will draw aliased lines (Bresenham line algo)";
    cout << "\n Then you will be required to press any key to get the";
    cout << "\n lines antialiased.Press any key to continue ::::";
    beginPicture();
    for (const DemoLine& l : demoLines) _gLineBres(l.xa, l.ya, l.xb, l.yb, 1);
    getch();
    // The first five lines are wider than tall, so their fans spread
    // vertically; the last three are steep and spread horizontally.
    for (int k = 0; k < 8; ++k) {
        const DemoLine& l = demoLines[k];
        if (k < 5) _gAntiAliasedLineV_G(l.xa, l.ya, l.xb, l.yb, 3, 3, 30, 30);
        else _gAntiAliasedLineH_G(l.xa, l.ya, l.xb, l.yb, 3, 3, 30, 30);
    }
    endPicture();
    cout << "\n Wow ! We call them line. I have used cone filtering";
    cout << "\n Technique to antialias the lines with cone radius = 3.5 pixels";
    cout << "\n the height of cone at center is 30/64 ";
    cout << "\n Press any key to return to the main menu";
    getch();
}

}  // namespace velmora
