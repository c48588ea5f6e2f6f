// The graphics library of the virtual PC: the five calls of the old platform's
// BGI that the lesson browser uses, on the 640x480 16-colour screen.
//
// The fonts are built in (velmora/fonts/stroke_font.hpp), so the driver
// directory given to initgraph names nothing that is read.
#pragma once

#include <cstdint>

namespace velmora {

// initgraph's driver request and what it reports on this machine.
constexpr std::int16_t DETECT = 0;
constexpr std::int16_t VGA = 9;
constexpr std::int16_t VGAHI = 2;  // 640x480, 16 colours

// settextstyle's fonts and directions.
constexpr int DEFAULT_FONT = 0;
constexpr int SMALL_FONT = 2;
constexpr int GOTHIC_FONT = 4;
constexpr int HORIZ_DIR = 0;
constexpr int VERT_DIR = 1;

// Sets the 640x480 16-colour mode with its standard palette, the screen
// cleared and the drawing state at its defaults; reports VGA in *graphdriver
// and VGAHI in *graphmode. The path is accepted and not used.
void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* pathtodriver);

// Back to the 80x25 text mode: the screen blank, the cursor at the top left.
void closegraph();

// The colour (0..15) of the text drawn next.
void setcolor(int color);

// Font 4 is the gothic stroked font, 2 the small one (any other falls back to
// the small one); direction 0 is left to right, 1 bottom to top; charsize is
// the magnification, 1 and up.
void settextstyle(int font, int direction, int charsize);

// Draws the strokes of the text, with its top-left corner at (x, y), in the
// current colour, font and size. The pixels between the strokes keep their
// colour, so the same text drawn again in colour 0 on black erases it.
// Pixels off the screen are not drawn.
void outtextxy(int x, int y, const char* textstring);

}  // namespace velmora
