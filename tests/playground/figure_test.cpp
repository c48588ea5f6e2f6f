// What a student types: the figures the playground takes, the ones it
// refuses (one line saying why), and the board it writes for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playground/figure.hpp"
#include "playground/steps.hpp"

namespace velmora::playground {
namespace {

// Only the fields a shape uses are compared: a circle's xb and yb and a line's r stand in the rows
// to fill them. No words at all give the first figure, and a line or circle typed without a colour
// gets 15.
TEST(PlaygroundFigure, TakesEachShapeWithItsArguments) {
    struct Case {
        std::vector<std::string> words;
        const char* routine;
        int xa, ya, xb, yb, r, colour;
    };
    const Case cases[] = {
        {{}, "_gLineBres", 20, 10, 30, 18, 10, 15},
        {{"line", "-5", "0", "400", "32767"}, "_gLineBres", -5, 0, 400, 32767, 10, 15},
        {{"line", "1", "2", "3", "4", "200"}, "_gLineBres", 1, 2, 3, 4, 10, 200},
        {{"circle", "160", "100", "40", "9"}, "_gMidPtCircle", 160, 100, 200, 100, 40, 9},
        {{"circle", "0", "0", "-3"}, "_gMidPtCircle", 0, 0, -3, 0, -3, 15},
        {{"aaline", "0", "0", "100", "50"}, "_gAntiAliasedLine", 0, 0, 100, 50, 10, 15},
        {{"gline1", "0", "0", "7", "1"}, "gLine1", 0, 0, 7, 1, 10, 15},
        {{"_gLineBres", "0", "0", "7", "1"}, "_gLineBres", 0, 0, 7, 1, 10, 15},
        {{"ddaLine", "0", "0", "7", "1"}, "ddaLine", 0, 0, 7, 1, 10, 15},
    };
    for (const Case& c : cases) {
        Figure f;
        std::string error;
        ASSERT_TRUE(parseFigure(c.words, f, error)) << error;
        EXPECT_STREQ(f.routine->name, c.routine);
        EXPECT_EQ(f.xa, c.xa);
        EXPECT_EQ(f.ya, c.ya);
        EXPECT_EQ(f.colour, c.colour);
        // The shape follows from the routine found, not from the word typed, so "_gLineBres" and
        // "line" are checked alike.
        if (f.routine->shape == Shape::Line) {
            EXPECT_EQ(f.xb, c.xb);
            EXPECT_EQ(f.yb, c.yb);
        } else {
            EXPECT_EQ(f.r, c.r);
        }
        // What it says to draw it again draws it again.
        Figure again;
        // Fills `again` with the first figure, so the second parse has to overwrite old values
        // rather than a blank figure.
        ASSERT_TRUE(parseFigure({}, again, error));
        std::vector<std::string> words;
        // Splits the description at single spaces; `next` is set in the body before the step reads
        // it. For an aaline the text must leave the colour out, since the parser refuses a fifth
        // argument.
        for (std::size_t at = 0, next; at < describe(f).size(); at = next + 1) {
            next = describe(f).find(' ', at);
            if (next == std::string::npos) next = describe(f).size();
            words.push_back(describe(f).substr(at, next - at));
        }
        ASSERT_TRUE(parseFigure(words, again, error)) << describe(f);
        EXPECT_EQ(describe(again), describe(f));
    }
}

TEST(PlaygroundFigure, RefusesWithOneLineThatSaysWhy) {
    struct Case {
        std::vector<std::string> words;
        const char* says;
    };
    const Case cases[] = {
        {{"square", "1", "2"}, "unknown figure 'square'"},
        {{"line", "1", "2", "3"}, "'line' takes line XA YA XB YB [COLOUR], not 3 arguments"},
        {{"line", "1", "2", "3", "4", "5", "6"}, "not 6 arguments"},
        {{"aaline", "1", "2", "3", "4", "5"}, "'aaline' takes aaline XA YA XB YB, not 5"},
        {{"circle", "1", "2"}, "circle XC YC R [COLOUR]"},
        {{"line", "1", "x", "3", "4"}, "YA must be a whole number from -32768 to 32767, not 'x'"},
        {{"line", "1", "2", "32768", "4"}, "XB must be a whole number"},
        {{"line", "1", "2", "3", "4.5"}, "YB must be"},
        {{"line", "1", "2", "3", "4", "256"}, "COLOUR must be a whole number from 0 to 255, not '256'"},
        {{"circle", "1", "2", "", "4"}, "R must be"},
    };
    for (const Case& c : cases) {
        Figure f;
        std::string error;
        EXPECT_FALSE(parseFigure(c.words, f, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(PlaygroundFigure, TheBoardBeforeTheLoop) {
    // Each line gets its own newline, so the comparison also fixes where the board breaks its
    // lines.
    auto board = [](const std::vector<std::string>& words) {
        Figure f;
        std::string error;
        EXPECT_TRUE(parseFigure(words, f, error)) << error;
        std::string all;
        for (const std::string& line : boardSetup(f)) all += line + "\n";
        return all;
    };
    // dx = 30-20 and dy = 18-10, so p0 = 16-10 = 6.
    EXPECT_EQ(board({"line", "20", "10", "30", "18"}),
              "dx = 10  dy = 8  x-major\n2dy = 16  2(dy-dx) = -4\np0 = 2dy - dx = 6\n");
    // Differences are taken without sign, so dy = 5 though y falls. As dy > dx the two swap roles:
    // 2(2-5) = -6 and p0 = 4-5 = -1.
    EXPECT_EQ(board({"line", "0", "5", "2", "0"}),
              "dx = 2  dy = 5  y-major\n2dx = 4  2(dx-dy) = -6\np0 = 2dx - dy = -1\n");
    EXPECT_EQ(board({"circle", "40", "30", "10"}), "r = 10   centre (40,30)\np0 = 1 - r = -9\n");
}

TEST(PlaygroundFigure, AnotherRoutineKeepsTheEnds) {
    Figure f;
    std::string error;
    ASSERT_TRUE(parseFigure({"line", "20", "10", "23", "14"}, f, error));
    // The ends lie 3 and 4 apart, so the radius is 5.
    const Figure c = withRoutine(f, *findRoutine("circle"));
    EXPECT_EQ(c.r, 5);  // about the first end, through the second
    const Figure back = withRoutine(c, *findRoutine("line"));
    // The second end has to be carried through the circle: it can't be worked out again from the
    // centre and r alone.
    EXPECT_EQ(describe(back), "line 20 10 23 14 15");
}

}  // namespace
}  // namespace velmora::playground
