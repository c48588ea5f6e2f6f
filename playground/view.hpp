// The playground's screen: the routines to choose from along the top, the
// zoomed grid of the area the figure covers on the left, and on the right
// the full screen as the kit left it (a third of its size), the board's
// setup and the table of steps so far, with the keys along the bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "playground/figure.hpp"
#include "playground/steps.hpp"
#include "playground/tiny_font.hpp"

namespace velmora::playground {

// The colour registers the view draws with, set by the playground at its
// start (in the default palette they are black).
enum ViewColour : std::uint8_t {
    Panel = 248,
    GridLine = 249,
    Ink = 250,
    Current = 251,
    Faint = 252,
    OffScreen = 253,
    Handle = 254,
    Warning = 255,
};
void setViewColours();

// Which part of the figure's coordinates the grid shows.
struct GridView {
    static constexpr int left = 0, top = 8, size = 184;
    int zoom = 16;      // screen pixels a cell
    int x0 = 0, y0 = 0; // the point of the top left cell
    int cells = 11;     // cells across and down
    bool contains(int sx, int sy) const { return sx >= left && sx < left + cells * zoom && sy >= top && sy < top + cells * zoom; }
    std::pair<int, int> pointAt(int sx, int sy) const { return {x0 + (sx - left) / zoom, y0 + (sy - top) / zoom}; }
};
GridView gridFor(const Figure& figure, const std::vector<StepRow>& rows, std::size_t inEffect);

// The full-screen picture: a third of the screen's size.
struct Thumbnail {
    static constexpr int left = 196, top = 9, width = 107, height = 67, scale = 3;
    static bool contains(int sx, int sy) { return sx >= left && sx < left + width && sy >= top && sy < top + height; }
    static std::pair<int, int> pointAt(int sx, int sy) { return {(sx - left) * scale + 1, (sy - top) * scale + 1}; }
};

struct ViewState {
    const Figure* figure = nullptr;
    const std::vector<StepRow>* rows = nullptr;
    std::size_t inEffect = 0;  // rows the machine has in effect (stepping back leaves fewer)
    bool finished = false;     // the routine has returned
    bool paused = false;
    bool guessing = false;
    int guesses = 0, rightGuesses = 0;
    std::string lastGuess;     // what the last guess was told
    std::optional<std::pair<int, int>> firstEnd;  // a first click waiting for the second
    std::string typing;        // the figure being typed, while typing
    bool isTyping = false;
    std::string message;       // one line for the student (a bad typed figure)
    std::optional<GridView> grid;  // held still while an end is dragged
};

// The whole screen, 320x200 bytes; with `texts`, the texts on it too.
void drawView(const ViewState& state, std::uint8_t* screen, std::vector<ScreenLabel>* texts = nullptr);

// What the pause stands at, for the status line: the routine, and the pixel
// now last with the values that chose it ("_gLineBres pixel 2 (21,11)
// colour 15: p_in 6 SE p 2"), or that none is written yet.
std::string pauseCaption(const ViewState& state);

}  // namespace velmora::playground
