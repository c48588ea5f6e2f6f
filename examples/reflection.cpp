// The reflection demonstrations: a figure mirrored about the axis x = 160,
// and two goblets reflected on a floor.
#include "examples/demonstrations.hpp"
#include "examples/frame.hpp"
#include "examples/goblet.hpp"

namespace velmora {

// Each vertex serves two bands, as the end of one edge and the start of the next, so its h gives
// both the same width where they meet.
struct FigurePoint {
    std::int16_t x, y;
    std::int16_t h;  // half-width of the band at this vertex
};

namespace {

// Anticlockwise from the top; the band widens from 3 at the top to 15 at the bottom.
const FigurePoint figureTable[8] = {
    {60, 50, 3}, {30, 70, 6}, {10, 100, 9}, {30, 130, 12}, {60, 150, 15}, {90, 130, 12}, {110, 100, 9}, {90, 70, 6},
};

// The remainder closes the outline: at k = 7 the band runs from (90, 70) back to (60, 50), its
// half-width going from 6 to 3.
void drawFigure(const FigurePoint (&figure)[8]) {
    for (int k = 0; k < 8; ++k) {
        const FigurePoint& a = figure[k];
        const FigurePoint& b = figure[(k + 1) % 8];
        _gAntiAliasedLineV_G(a.x, a.y, b.x, b.y, a.h, b.h, 1, 64);
    }
}

// A goblet's reflection: the stem runs on from its foot down and to the left
// to the neck M on row 170, and the bowl opens from there to row 190 around R.
void reflectedGobletLines(std::int16_t x, std::int16_t r, std::int16_t m, std::int16_t i, std::uint16_t col) {
    Routine routine("reflectedGobletLines");
    // Whole division puts eight successive i on one stem column, each painting over the one
    // before. With i up to 55, q ends at 6, and with col = i + 8 the column q = 0 keeps colour 15,
    // from i = 7.
    std::int16_t q = std::int16_t(i / 8);
    routine.watch("i", i, "q", q, "col", col);
    _gLineBres(std::int16_t(r - i), 190, std::int16_t(m - q), 170, col);
    _gLineBres(std::int16_t(r + i), 190, std::int16_t(m + q), 170, col);
    // Starts on row 150 at x + 1 - q, the very point where gobletLines has the foot of its stem,
    // so the goblet and its reflection join without a step.
    _gLineBres(std::int16_t(x + 1 - q), 150, std::int16_t(m - q), 170, col);
    _gLineBres(std::int16_t(x + 1 + q), 150, std::int16_t(m + q), 170, col);
}

}  // namespace

void reflect2DExample() {
    clrscr();
    cout << " This is an Example of 2 D Reflection\n";
    cout << " Here I will show you a figure on the left side of the screen";
    cout << "\n Note that when you press any key, The reflected image of the";
    cout << "\n figure is traced";
    cout << "\n Here I will draw a figure in the left part of the screen";
    cout << "\n When you will press any key I will draw the reflected image ";
    cout << "\n of the figure with reflection axis bieng x=160 which is a ";
    cout << "\n vertical line passing through the center of the screen";
    cout << "\n Press any Key to continue with the Example ";
    beginPicture();
    // A working copy, because the table is const and the mirroring below overwrites the x of each
    // vertex.
    FigurePoint figure[8];
    for (int k = 0; k < 8; ++k) figure[k] = figureTable[k];
    drawFigure(figure);
    _gAntiAliasedLineH_G(160, 0, 160, 200, 2, 2, 10, 50);
    // Short slanted strokes across the axis, 8 rows apart: the first climbs from row 8 to row 4,
    // the last from row 200 to row 196.
    for (std::int16_t i = 1; i <= 25; ++i)
        _gAntiAliasedLineV_G(157, std::int16_t(8 * i), 164, std::int16_t(8 * i - 4), 4, 4, 30, 33);
    getch();
    // Mirrors about x = 160 by changing x alone: the vertex at 110 goes to 210, 50 columns from
    // the axis on either side. Rows and half-widths stay as they were.
    for (FigurePoint& p : figure) p.x = std::int16_t(320 - p.x);
    drawFigure(figure);
    endPicture();
    cout << "\n\n All Done. This was rather simple example but basic remains the same";
    cout << "\n The only thing to remember for generating reflected view is to flip the";
    cout << "\n coordinates of the other axes through the plane perpandicular to the ";
    cout << "\n reflection axis by 180 degrees ";
    getch();
}

// Paints from back to front, since later pixels replace earlier ones: wall and floor bands first,
// then the goblets over them, and the reflections after a key.
void reflect3DExample() {
    clrscr();
    cout << "\n This example demonstrates 3 D reflection technique";
    cout << "\n\t Now I will draw two 3D objects using Gouraud shading technique";
    cout << "\n After you press a key, I will draw the reflected rays from the floor";
    cout << "\n Press any key to continue the demonstration";
    beginPicture();
    for (std::int16_t i = 1; i <= 5; ++i) _gAntiAliasedLineV_G(0, std::int16_t(20 * i), 320, std::int16_t(20 * i), 4, 4, 30, 30);
    // Three adjoining rows in colours 50, 33 and 17 from top to bottom mark the edge between the
    // wall's bands and the floor's.
    _gLineBres(0, 122, 320, 122, 17);
    _gLineBres(0, 121, 320, 121, 33);
    _gLineBres(0, 120, 320, 120, 50);
    for (std::int16_t i = 1; i <= 5; ++i)
        _gAntiAliasedLineV_G(0, std::int16_t(120 + 15 * i), 320, std::int16_t(120 + 15 * i), 5, 5, 40, 20);
    for (std::int16_t i = 0; i <= 55; ++i) gobletLines(100, i, std::uint16_t(i + 1));
    // The rims span columns 45 to 155 and 145 to 255, so the second goblet covers the first where
    // they overlap.
    for (std::int16_t i = 0; i <= 55; ++i) gobletLines(200, i, std::uint16_t(i + 1));
    getch();
    // The neck at 85 and the bowl centre at 68 lean the reflection to the left of the stem at 101.
    // The second call shifts all three positions by 100. Colours run from 8 to 63, within the ramp
    // on registers 1 to 64.
    for (std::int16_t i = 0; i <= 55; ++i) reflectedGobletLines(100, 68, 85, i, std::uint16_t(i + 8));
    for (std::int16_t i = 0; i <= 55; ++i) reflectedGobletLines(200, 168, 185, i, std::uint16_t(i + 8));
    endPicture();
    cout << "\n\n This examples uses techniques like antialiasing ,";
    cout << "\n cone filtering , Gouraud shading technique, reflection";
    cout << "\n and background clipping to generate the scene";
    getch();
}

}  // namespace velmora
