/*
 * Tests stroke fonts from their text form to plotted pixels. Font text goes through parseJhf,
 * first as small handmade records, then as damaged copies of a real file, and the built-in fonts
 * are compared with the parsed files. The drawing tests collect each plotted point in order, so
 * they can check ends, gaps and repeats as well as the reported width and height. The last test
 * ties font numbers and sizes to the room a text has on the screen.
 */
#include "velmora/fonts/stroke_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velmora::fonts;
using Points = std::vector<std::pair<int, int>>;

// Binary mode keeps line ends as they are in the file. A file that can't be opened gives an empty
// string, which the callers catch by their own assertions.
std::string readFile(const std::string& name) {
    std::ifstream in(std::string(VELMORA_HERSHEY_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Points draw(const StrokeFont& font, double scale, int x, int y, std::string_view text) {
    Points plotted;
    drawStrokeText(font, scale, x, y, text, [&](int px, int py) { plotted.emplace_back(px, py); });
    return plotted;
}

struct Box {
    // The limits start inside out, so the first point replaces all four; without points they stay
    // that way.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
};

Box bounds(const Points& points) {
    Box b;
    for (auto [x, y] : points) {
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
    }
    return b;
}

TEST(ParseJhf, ReadsRecords) {
    using Strokes = std::vector<Points>;
    struct Row {
        const char* name;
        std::string text;
        std::vector<StrokeGlyph> glyphs;
    };
    // A coordinate is its character minus 'R'. In the rows below, MW gives the extent -5 to 5, RF
    // the point (0, -12) and RT (0, 2); the pair of blank and R lifts the pen, then RY and QZ give
    // (0, 7) and (-1, 8). With the extent and the pen-up that makes the six pairs the header
    // counts.
    const StrokeGlyph bar{-5, 5, Strokes{{{0, -12}, {0, 2}}, {{0, 7}, {-1, 8}}}};
    // Line breaks inside a record don't count as characters, even between the two halves of a
    // pair. Pen-ups at the start, at the end or in a row must not leave empty strokes behind.
    const Row rows[] = {
        {"extent only", "    1  1JZ\n", {{-8, 8, {}}}},
        {"pen-up splits strokes", "    1  6MWRFRT RRYQZ\n", {bar}},
        {"record continued on the next line", "    1  6MWRFRT\n RRYQZ\n", {bar}},
        {"CRLF, split inside a pair", "    1  6MWRFRT R\r\nRYQZ\r\n", {bar}},
        {"no final newline, trailing blanks", "    1  6MWRFRT RRYQZ  ", {bar}},
        {"leading, doubled and final pen-ups", "    1  9MW RRFRT R RRYQZ R\n", {bar}},
        {"blank lines between records", "\n12345  1JZ\n\n  \n   42  2MWRR\n",
         {{-8, 8, {}}, {-5, 5, Strokes{{{0, 0}}}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string error;
        const auto font = parseJhf(r.text, &error);
        ASSERT_TRUE(font) << error;
        EXPECT_EQ(font->glyphs, r.glyphs);
    }
}

TEST(ParseJhf, RejectsMalformedInput) {
    struct Row {
        std::string text;
        const char* where;  // expected start of the message
    };
    const Row rows[] = {
        {"", "line 1:"},
        {" \n\n", "line 3:"},
        {"    1", "line 1:"},                      // header cut short
        {"    1  3MWRF\n", "line 2:"},             // fewer pairs than counted
        {"    1  3MWRFRTRY\n", "line 1:"},         // more pairs than counted
        {"   x1  1JZ\n", "line 1:"},               // glyph number
        {"    1  a1JZ\n", "line 1:"},              // vertex count
        {"    1    JZ\n", "line 1:"},              // empty vertex count
        {"    1  0\n", "line 1:"},                 // no extent pair
        {"    1  1ZJ\n", "line 1:"},               // left beyond right
        {"    1  2JZ\x01R\n", "line 1:"},          // control character
        {"    1  2JZ\xC3\xA9\n", "line 1:"},       // non-ASCII
        {"    1  1JZ\n    2  1JZX\n", "line 2:"},  // second record bad
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << '"' << r.text << '"');
        std::string error;
        EXPECT_FALSE(parseJhf(r.text, &error));
        EXPECT_EQ(error.rfind(r.where, 0), 0u) << error;
    }
}

// Cut and mutated copies of a real font must give an error or a font whose
// coordinates are all in the range a character can encode; never a crash.
TEST(ParseJhf, SurvivesDamagedFontFiles) {
    const std::string original = readFile("gothgbt.jhf");
    ASSERT_FALSE(original.empty());
    // A failed assertion leaves only this lambda, so the remaining damaged copies are still
    // checked.
    auto check = [](std::string_view text) {
        const auto font = parseJhf(text);
        if (!font) return;
        for (const auto& g : font->glyphs) {
            ASSERT_LE(g.left, g.right);
            for (const auto& s : g.strokes) {
                ASSERT_FALSE(s.empty());
                for (auto [x, y] : s) {
                    // The printable characters run from ' ' to '~', which puts each coordinate
                    // between -50 and 44.
                    ASSERT_TRUE(x >= ' ' - 'R' && x <= '~' - 'R' && y >= ' ' - 'R' && y <= '~' - 'R');
                }
            }
        }
    };
    for (std::size_t n = 0; n < original.size(); n += 97) check(std::string_view(original).substr(0, n));
    // The fixed seed yields the same damage on each run, so a failure can be repeated.
    std::mt19937 random(437);
    for (int round = 0; round < 300; ++round) {
        std::string text = original;
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0: text[at] = static_cast<char>(random() % 256); break;
                case 1: text.erase(at, 1 + random() % 8); break;
                default: text.insert(at, 1, "\n R0 \r"[random() % 6]); break;
            }
        }
        check(text);
    }
}

TEST(BuiltInFonts, MatchTheirFilesAndMetrics) {
    struct Row {
        const StrokeFont& font;
        const char* file;
    };
    for (const Row& r : {Row{gothicFont(), "gothgbt.jhf"}, Row{smallFont(), "rowmans.jhf"}}) {
        SCOPED_TRACE(r.file);
        const auto parsed = parseJhf(readFile(r.file));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(r.font, *parsed);  // the embedded copy is complete
        // The glyphs start at the space, code 32, and 95 of them reach '~'. This must hold before
        // the glyphs are indexed below.
        ASSERT_GE(r.font.glyphs.size(), 95u);
        EXPECT_TRUE(r.font.glyphs[0].strokes.empty());   // space
        EXPECT_FALSE(r.font.glyphs['A' - 32].strokes.empty());
        EXPECT_EQ(strokeCapTop(r.font), -12);
        EXPECT_EQ(strokeBaseline(r.font), 9);
    }
}

// A font whose 'A' is one diagonal from its top-left corner to its
// bottom-right corner, 5 units wide and 21 units tall.
StrokeFont diagonalFont() {
    StrokeFont font;
    // 'A' gets index 33, the last of 34. The glyphs before it stay without strokes, and characters
    // after it have no glyph at all.
    font.glyphs.resize('A' - 32 + 1);
    font.glyphs['A' - 32] = {-2, 3, {{{-2, -12}, {3, 9}}}};
    return font;
}

TEST(DrawStrokeText, PlacesTheTopLeftCornerAndAdvances) {
    const StrokeFont font = diagonalFont();
    struct Row {
        double scale;
        const char* text;
        std::pair<int, int> first, last;
        int width;
    };
    // At scale 1 the corner (-2, -12) lands on (10, 20) and (3, 9) on (15, 41). At scale 2 each
    // letter is 10 wide, so the second runs from x 20 to 30 and down to 20 + 42 = 62. The literal
    // in the last row is split because \x01A would be read as one longer hex escape.
    const Row rows[] = {
        {1.0, "A", {10, 20}, {15, 41}, 5},
        {2.0, "AA", {10, 20}, {30, 62}, 20},
        {1.0, "A\x01" "A~", {10, 20}, {20, 41}, 10},  // characters without glyph are skipped
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const Points p = draw(font, r.scale, 10, 20, r.text);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.front(), r.first);
        EXPECT_EQ(p.back(), r.last);
        EXPECT_EQ(strokeTextWidth(font, r.scale, r.text), r.width);
        // The height counts both end rows: at scale 1 it is 22, and 20 + 22 - 1 = 41.
        EXPECT_EQ(bounds(p).maxY, 20 + strokeTextHeight(font, r.scale) - 1);  // the baseline row
    }
}

TEST(DrawStrokeText, DrawsUnbrokenLinesPlottingEachPixelOnce) {
    const Points p = draw(diagonalFont(), 3.0, 0, 0, "A");
    ASSERT_EQ(p.size(), 64u);  // 63 rows down, both ends included
    // Going down exactly one row at each step rules out repeated pixels, and moving at most one
    // column rules out gaps.
    for (std::size_t i = 1; i < p.size(); ++i) {
        EXPECT_LE(std::abs(p[i].first - p[i - 1].first), 1);
        EXPECT_EQ(p[i].second - p[i - 1].second, 1);
    }
    // A polyline plots its corner once.
    StrokeFont vee;
    // The first glyph belongs to the space, so drawing " " draws the vee.
    vee.glyphs.push_back({0, 4, {{{0, 0}, {2, 2}, {4, 0}}}});
    EXPECT_EQ(draw(vee, 1.0, 0, 0, " "), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}}));
}

TEST(DrawStrokeText, RepeatsExactlyAndIgnoresBadScales) {
    const Points once = draw(gothicFont(), 1.7, 5, 7, "Welcome to Velmora");
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(draw(gothicFont(), 1.7, 5, 7, "Welcome to Velmora"), once);
    // Zero, negative, not-a-number and infinite scales must all give no pixels and no size.
    for (double scale : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_TRUE(draw(gothicFont(), scale, 0, 0, "A").empty()) << scale;
        EXPECT_EQ(strokeTextWidth(gothicFont(), scale, "A"), 0) << scale;
        EXPECT_EQ(strokeTextHeight(gothicFont(), scale), 0) << scale;
    }
}

// The sizes the graphics library's screens are laid out with.
TEST(StrokeScale, SizesFitTheScreens) {
    struct Row {
        int fontNumber, size;
        int height;  // capital top through baseline, in rows
        const char* text;
        int x, limit;  // the text drawn at x must end before limit
    };
    const Row rows[] = {
        {4, 4, 19, "", 0, 0},
        {4, 5, 24, "Welcome to Velmora", 68, 630},
        {2, 6, 11, "Gouraud Shading", 450, 636},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "font " << r.fontNumber << " size " << r.size);
        const StrokeFont& font = r.fontNumber == 4 ? gothicFont() : smallFont();
        const double scale = strokeScale(r.fontNumber, r.size);
        EXPECT_EQ(strokeTextHeight(font, scale), r.height);
        // A row without text checks the height alone.
        if (*r.text == '\0') continue;
        const Box box = bounds(draw(font, scale, r.x, 100, r.text));
        // Only the first letter is drawn here, so the top row measured is that of a capital.
        EXPECT_EQ(bounds(draw(font, scale, r.x, 100, std::string_view(r.text, 1))).minY, 100);  // capital
        EXPECT_GE(box.minX, r.x);
        EXPECT_LT(box.maxX, r.limit);
        // The advance width can reach further than the last pixel, so it is held to the limit as
        // well.
        EXPECT_LT(r.x + strokeTextWidth(font, scale, r.text), r.limit);
    }
    // An unknown font or size gives the scale 0, at which, as tested above, nothing is drawn.
    EXPECT_EQ(strokeScale(3, 4), 0.0);
    EXPECT_EQ(strokeScale(4, 0), 0.0);
}

}  // namespace
