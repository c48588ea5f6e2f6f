// The graphics library's calls on the 640x480 screen: the mode switches, and
// text that erases exactly and fits the menu's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "lessons/menu.hpp"
#include "tests/support/test_machine.hpp"
#include "velmora/graphics.hpp"

namespace velmora::testing {
namespace {

struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    int pixels = 0;
};

// Where the screen is not black.
Box drawnBox(const Machine& m) {
    Box b;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (m.vga640()[y * 640 + x]) {
                b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
                ++b.pixels;
            }
    return b;
}

Machine& graphicsMachine() {
    Machine& m = freshMachine();
    std::int16_t gd = DETECT, gm = -1;
    initgraph(&gd, &gm, "C:\\tc\\");
    return m;
}

TEST(Graphics, InitgraphAndClosegraph) {
    Machine& m = freshMachine();
    m.clearText();
    m.consoleWrite("left over");
    std::int16_t gd = DETECT, gm = -1;
    initgraph(&gd, &gm, "no such directory\\");
    EXPECT_EQ(m.mode(), VideoMode::Vga640x480);
    EXPECT_EQ(gd, VGA);
    EXPECT_EQ(gm, VGAHI);
    EXPECT_EQ(m.palette16(), defaultTextPalette());

    outtextxy(10, 10, "drawn in the default colour");
    EXPECT_GT(drawnBox(m).pixels, 0);
    EXPECT_EQ(*std::max_element(m.vga640().begin(), m.vga640().end()), 15);
    setcolor(3);
    initgraph(&gd, &gm, "c:\\tc\\");  // the screen cleared, the colour back to white
    EXPECT_EQ(drawnBox(m).pixels, 0);
    outtextxy(10, 10, "x");
    EXPECT_EQ(*std::max_element(m.vga640().begin(), m.vga640().end()), 15);

    closegraph();
    EXPECT_EQ(m.mode(), VideoMode::Text80x25);
    for (int row = 0; row < TextScreen::rows; ++row) EXPECT_EQ(m.text().rowText(row), "") << row;
    EXPECT_EQ(m.text().cursorRow(), 0);
    EXPECT_EQ(m.text().cursorCol(), 0);
}

TEST(Graphics, TextDrawnAgainInBlackIsErased) {
    struct Row {
        int font, direction, size, x, y;
        const char* text;
    };
    const Row rows[] = {
        {4, 0, 5, 68, 8, "Welcome to Velmora"},
        {4, 0, 4, 150, 100, "Basic 2D figures"},
        {2, 0, 6, 450, 205, "Gouraud Shading"},
        {3, 0, 4, 100, 300, "another font falls back"},
        {2, 1, 6, 300, 400, "upwards"},
    };
    Machine& m = graphicsMachine();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        settextstyle(r.font, r.direction, r.size);
        setcolor(14);
        outtextxy(r.x, r.y, r.text);
        const Box box = drawnBox(m);
        EXPECT_GT(box.pixels, 20);
        EXPECT_EQ(std::count(m.vga640().begin(), m.vga640().end(), 14), box.pixels);  // strokes only, one colour
        setcolor(0);
        outtextxy(r.x, r.y, r.text);
        EXPECT_EQ(drawnBox(m).pixels, 0);
    }
}

// The menu draws its texts every frame: drawn again as it stands, a text
// marks no row of the screen changed; in another colour it marks its own
// rows, no others. A text is known by what it says, not where the program
// keeps it: a buffer that says something else draws that.
TEST(Graphics, TextDrawnAgainUnchangedMarksNothing) {
    Machine& m = graphicsMachine();
    const Machine& seen = m;
    settextstyle(4, 0, 4);
    setcolor(2);
    outtextxy(150, 100, "Basic 2D figures");
    const std::uint64_t drawn = Machine::vga640NotesSoFar();
    outtextxy(150, 100, "Basic 2D figures");
    EXPECT_EQ(Machine::vga640NotesSoFar(), drawn) << "the same pixels again marked rows changed";

    setcolor(10);
    outtextxy(150, 100, "Basic 2D figures");
    int first = -1, last = -1;
    for (int r = 0; r < 480; ++r)
        if (seen.vga640RowNoted(r) > drawn) {
            if (first < 0) first = r;
            last = r;
        }
    const Box box = drawnBox(seen);
    EXPECT_EQ(first, box.minY);
    EXPECT_EQ(last, box.maxY);

    char buffer[] = "AAAA";
    setcolor(0);
    outtextxy(150, 100, "Basic 2D figures");
    setcolor(5);
    outtextxy(10, 10, buffer);
    const int a = drawnBox(seen).pixels;
    setcolor(0);
    outtextxy(10, 10, buffer);
    buffer[0] = buffer[1] = buffer[2] = buffer[3] = 'I';
    setcolor(5);
    outtextxy(10, 10, buffer);
    EXPECT_NE(drawnBox(seen).pixels, a) << "the old text's strokes were drawn for the new one";
}

// A text drawn again in the same colour is not looked at pixel by pixel
// while nothing has been written in its rows: whatever wrote there since,
// the text is whole again after it is drawn.
TEST(Graphics, TextDrawnAgainAfterAWriteInItsRowsIsWhole) {
    struct Case {
        const char* what;
        void (*write)(Machine& m, int offset);
    };
    const Case cases[] = {
        {"a pixel put through the BIOS",
         [](Machine& m, int offset) {
             std::uint16_t ax = 0x0C00, bx = 0, cx = std::uint16_t(offset % 640), dx = std::uint16_t(offset / 640);
             m.interrupt(0x10, ax, bx, cx, dx);
         }},
        {"the screen written as a whole", [](Machine& m, int offset) { m.vga640()[std::size_t(offset)] = 0; }},
        {"the mode set again", [](Machine&, int) { initgraph(nullptr, nullptr, ""); }},
        {"another machine", [](Machine&, int) { graphicsMachine(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine& m = graphicsMachine();
        settextstyle(4, 0, 4);
        setcolor(2);
        outtextxy(150, 100, "Basic 2D figures");
        outtextxy(150, 100, "Basic 2D figures");
        const int whole = drawnBox(m).pixels;
        const int stroke = int(std::find(m.vga640().begin(), m.vga640().end(), 2) - m.vga640().begin());
        c.write(m, stroke);
        Machine& now = Machine::current();
        settextstyle(4, 0, 4);
        setcolor(2);
        outtextxy(150, 100, "Basic 2D figures");
        EXPECT_EQ(drawnBox(now).pixels, whole);
        EXPECT_EQ(now.vga640()[std::size_t(stroke)], 2);
    }
}

TEST(Graphics, TextOffTheScreenIsCutAtItsEdges) {
    struct Row {
        int x, y;
        Box inside;  // where every drawn pixel must lie
    };
    const Row rows[] = {
        {600, 470, {600, 470, 639, 479}},
        {-30, -10, {0, 0, 300, 479}},
        {-2000, 100, {0, 0, -1, -1}},
        {100, 1000, {0, 0, -1, -1}},
    };
    Machine& m = graphicsMachine();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y);
        initgraph(nullptr, nullptr, "");
        settextstyle(4, 0, 4);
        outtextxy(r.x, r.y, "Basic 2D figures");
        const Box box = drawnBox(m);
        if (r.inside.maxX < 0) {
            EXPECT_EQ(box.pixels, 0);
            continue;
        }
        EXPECT_GT(box.pixels, 0);
        EXPECT_GE(box.minX, r.inside.minX);
        EXPECT_GE(box.minY, r.inside.minY);
        EXPECT_LE(box.maxX, r.inside.maxX);
        EXPECT_LE(box.maxY, r.inside.maxY);
    }
}

TEST(Graphics, VerticalTextReadsUpwards) {
    Machine& m = graphicsMachine();
    settextstyle(2, 1, 6);
    outtextxy(300, 400, "upwards");
    const Box box = drawnBox(m);
    EXPECT_GT(box.maxY - box.minY, 3 * (box.maxX - box.minX));
    EXPECT_LE(box.maxY, 400);
}

// Each caption lies inside its hover band and left of the sub-captions; each
// sub-caption inside its own line of the column; the title above them all.
TEST(Graphics, MenuTextsFitTheirPlaces) {
    Machine& m = graphicsMachine();
    settextstyle(4, 0, 5);
    outtextxy(70, 10, "Welcome to Velmora");
    Box title = drawnBox(m);
    EXPECT_GE(title.minX, 68);
    EXPECT_LT(title.maxX, 640);
    EXPECT_LT(title.maxY, 85);

    for (const MenuRow& row : menu) {
        SCOPED_TRACE(row.caption);
        initgraph(nullptr, nullptr, "");
        settextstyle(4, 0, 4);
        outtextxy(150, row.y, row.caption);
        const Box caption = drawnBox(m);
        EXPECT_GT(caption.minY, row.y - 15);
        EXPECT_LT(caption.maxY, row.y + 25);
        EXPECT_GE(caption.minX, 150);
        EXPECT_LT(caption.maxX, 450);
        for (const SubCaption& sub : row.subs) {
            if (!sub.text) continue;
            SCOPED_TRACE(sub.text);
            initgraph(nullptr, nullptr, "");
            settextstyle(2, 0, 6);
            outtextxy(450, sub.y, sub.text);
            const Box box = drawnBox(m);
            EXPECT_GE(box.minY, sub.y);
            EXPECT_LT(box.maxY, sub.y + 15);
            EXPECT_GE(box.minX, 450);
            EXPECT_LT(box.maxX, 640);
        }
    }
}

}  // namespace
}  // namespace velmora::testing
