#include "lessons/menu.hpp"

#include <cstdlib>

#include "kit/device/device.hpp"
#include "lessons/topics.hpp"
#include "velmora/graphics.hpp"

namespace velmora {

namespace {

void byeBye() { std::exit(0); }

}  // namespace

// Every band runs from 15 above a caption's y to 25 below it, and has no
// right edge.
const MenuRow menu[6] = {
    {"Basic 2D figures", 100, 85, 125, {{90, "P I X E L"}, {105, "L I N E"}, {120, "C I R C L E"}}, basic2D},
    {"Antialiasing", 150, 135, 175, {{140, "Pixel Weighting"}, {155, "Area Sampling"}, {170, "Pixel Phasing"}},
     antialiasing},
    {"Shading", 200, 185, 225, {{190, "Flat Shading"}, {205, "Gouraud Shading"}, {220, "Phong Shading"}}, shading},
    {"Reflection", 250, 235, 275, {{245, "2D Reflection"}, {265, "3D Reflection"}, {0, nullptr}}, reflection},
    {"Common Drivers", 300, 285, 325, {{290, "320 * 200 VGA"}, {305, "Mouse Driver"}, {320, "Printer Driver"}},
     drivers},
    {"Bye Bye...", 350, 335, 375, {{355, "Quit?"}, {0, nullptr}, {0, nullptr}}, byeBye},
};

namespace {

void drawSubCaptions(const MenuRow& row) {
    settextstyle(2, 0, 6);
    for (const SubCaption& s : row.subs)
        if (s.text) outtextxy(450, s.y, s.text);
}

// Blue, then yellow one pixel lower right, then green on top: the title
// stands out of the screen.
void drawTitle() {
    settextstyle(4, 0, 5);
    setcolor(1);
    outtextxy(68, 8, "Welcome to Velmora");
    setcolor(14);
    outtextxy(69, 9, "Welcome to Velmora");
    setcolor(2);
    outtextxy(70, 10, "Welcome to Velmora");
}

}  // namespace

void menuFrame() {
    std::int16_t b, x, y;
    drawTitle();
    getMousePos(b, x, y);
    // Still green from the title's last layer.
    settextstyle(4, 0, 4);
    for (const MenuRow& row : menu) outtextxy(150, row.y, row.caption);
    for (const MenuRow& row : menu) {
        if (x >= 150 && row.bandLow < y && y < row.bandHigh) {
            setcolor(10);
            settextstyle(4, 0, 4);
            outtextxy(150, row.y, row.caption);
            setcolor(2);
            drawSubCaptions(row);
            // The button is read as it is held now: a button still down when
            // a topic returns opens it again on the next frame.
            if (b & 1) row.click();
        } else {
            setcolor(0);
            drawSubCaptions(row);
        }
    }
    WaitRetrace();
    showMousePtr();
}

}  // namespace velmora
