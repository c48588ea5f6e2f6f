// Stroked (vector) fonts of the virtual PC's graphics library: Hershey fonts
// in the .jhf text format, and a renderer that draws their strokes as
// one-pixel lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::fonts {

// One character.  Coordinates are font units with y growing downwards;
// left and right are the horizontal extent the character occupies, and
// each stroke is a polyline drawn without lifting the pen.
struct StrokeGlyph {
    int left = 0, right = 0;
    std::vector<std::vector<std::pair<int, int>>> strokes;
    friend bool operator==(const StrokeGlyph&, const StrokeGlyph&) = default;
};

struct StrokeFont {
    std::vector<StrokeGlyph> glyphs;  // glyphs[c - 32] draws character c
    friend bool operator==(const StrokeFont&, const StrokeFont&) = default;
};

// Reads the text of a .jhf file.  Each record is: a 5-character glyph
// number, a 3-character vertex count (including the extent pair), then that
// many pairs of characters, each coordinate being the character minus 'R';
// the first pair is the left and right extent and " R" lifts the pen.  A
// record may continue over several lines.  Blank lines are skipped.
// On malformed input returns nullopt and, if error is given, a message
// naming the line.
std::optional<StrokeFont> parseJhf(std::string_view text, std::string* error = nullptr);

// The built-in fonts, parsed once from data embedded in the library:
// a gothic face (Hershey gothgbt) and a plain simplex face (Hershey rowmans).
const StrokeFont& gothicFont();
const StrokeFont& smallFont();

// Vertical metrics in font units: the top of the tallest capital or
// ascender (b d f h k l), and the baseline (where most capitals end).
// Fonts without such letters use the extremes of all their glyphs.
int strokeCapTop(const StrokeFont& font);
int strokeBaseline(const StrokeFont& font);

// Draws text with its top-left corner at (x, y): the font's capital top
// lands on row y and the first character's left extent on column x; each
// character advances the pen by (right - left) * scale.  Only the strokes
// are drawn, as lines between consecutive points, both ends included;
// each pixel of a stroke is plotted once, in a fixed order, so the same
// call always plots the same pixels in the same sequence.  Characters the
// font has no glyph for are skipped.  Nothing is drawn unless scale is
// positive and finite.
void drawStrokeText(const StrokeFont& font, double scale, int x, int y, std::string_view text,
                    const std::function<void(int, int)>& plot);

// Rows from the capital top through the baseline, inclusive, at this scale:
// the baseline of text drawn at y is on row y + strokeTextHeight - 1.
int strokeTextHeight(const StrokeFont& font, double scale);

// The total advance of the text in pixels: the next text would start at
// x + strokeTextWidth.
int strokeTextWidth(const StrokeFont& font, double scale, std::string_view text);

// The scale of the graphics library's stroked font fontNumber (4 = gothic,
// 2 = small) at magnification size (1..10 and beyond).  Returns 0 for other
// font numbers or a size below 1.
double strokeScale(int fontNumber, int size);

}  // namespace velmora::fonts
