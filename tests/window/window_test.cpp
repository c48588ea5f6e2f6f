// The window front end in a real window: Xvfb is the display, xdotool the
// user. What the window shows must be what the machine holds, in the right
// place and colours; keys, the mouse, the host keys and the close button must
// reach the program; the teaching aids must stop, step and magnify it without
// touching it; and closing, or SIGTERM, must end it at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <tuple>

#include "magnifier.hpp"
#ifdef VELMORA_PLAYGROUND
#include "playground/figure.hpp"
#include "playground/view.hpp"
#include "tests/support/run_program.hpp"
#endif
#include "tests/support/scratch_folder.hpp"
#include "tests/support/wait_until.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/outputs/snapshot.hpp"
#include "x_session.hpp"

namespace velmora::xtest {
namespace {

constexpr std::uint32_t black = 0x000000, lightGrey = 0xAAAAAA, white = 0xFFFFFF, blue = 0x0000AA;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!windowBuilt()) GTEST_SKIP() << "this build has no window front end";
        if (onPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        for (const char* tool : {"xdotool", "xwd", "convert"}) ASSERT_NE(onPath(tool), "") << tool << " is needed";
        scratch = std::make_unique<testing::ScratchFolder>("window");
        dir = scratch->string();
        x = std::make_unique<XSession>();
    }
    void TearDown() override {
        x.reset();
        scratch.reset();
    }

    // Takes screenshots until `done` holds of one, or `seconds` pass.
    template <class Done>
    Screenshot waitForScreen(int seconds, Done done) {
        Screenshot s;
        const auto shows = [&] {
            s = x->screenshot();
            return s.width && done(s);
        };
        if (testing::waitUntil(shows, std::chrono::seconds(seconds), std::chrono::milliseconds(250))) return s;
        ADD_FAILURE() << "the window never showed what was expected; the program said:\n" << x->output();
        return s;
    }

    bool titleShows(const std::string& text) {
        return testing::waitUntil([&] { return x->title().find(text) != std::string::npos; }, std::chrono::seconds(10),
                                  std::chrono::milliseconds(250));
    }

    void moveMouse(int wx, int wy) {
        run("xdotool mousemove --window " + std::to_string(x->window()) + " " + std::to_string(wx) + " " +
            std::to_string(wy));
    }

    std::unique_ptr<testing::ScratchFolder> scratch;
    std::string dir;  // the program's current folder: its screenshots, recordings and scripts
    std::unique_ptr<XSession> x;
};

std::string row(const Screenshot& s, int r) { return readTextRow(s, r, lightGrey, black); }

using Pixels = std::vector<std::pair<int, int>>;

// The pixels of a 320x200 picture that the window shows other than black,
// row by row, each looked at in the middle of where it is shown.
Pixels litPixels(const Screenshot& s) {
    Picture pic{window::letterbox(s.width, s.height), 320, 200};
    Pixels lit;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (s.at(pic.sx(x), pic.sy(y)) != black) lit.emplace_back(x, y);
    return lit;
}

int colouredPixels(const Screenshot& s) {
    int n = 0;
    for (std::uint32_t p : s.pixels) n += p != black && p != lightGrey;
    return n;
}

const std::string stars = "**************************EXAMPLES************************";

TEST(Window, WithoutADisplayMakeWindowSaysWhy) {
    if (!windowBuilt()) GTEST_SKIP() << "this build has no window front end";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    std::string why;
    EXPECT_EQ(makeWindow(&why), nullptr);
    EXPECT_NE(why.find("display"), std::string::npos) << why;
}

TEST_F(WindowTest, ExamplesShowTheirMenuTakeKeysWriteScreenshotsAndEndWhenTheWindowClosesMidAnimation) {
    x->start(VELMORA_EXAMPLES, dir, {"VELMORA_DISPLAY=window", "VELMORA_SPEED=max", "VELMORA_SHOT_SIZE=native"});
    ASSERT_NE(x->window(), 0u) << x->output();

    // The title sequence runs on retrace waits, which take real time.
    Screenshot menu = waitForScreen(150, [](const Screenshot& s) { return row(s, 0) == stars; });
    int off = 0;
    EXPECT_EQ(readTextRow(menu, 0, lightGrey, black, &off), stars);
    EXPECT_EQ(off, 0) << "pixels of the menu's first row that are neither light grey nor black";
    EXPECT_EQ(row(menu, 2), " ( 1 ) Bresenham Line Algorithm");
    EXPECT_EQ(row(menu, 20), " ( 10 ) Bye Bye..................");
    EXPECT_EQ(row(menu, 24).substr(0, 24), "    What is your choice?");
    moveMouse(100, 100);
    EXPECT_TRUE(x->hostPointerShows()) << "the host pointer is hidden although the program shows none";

    x->keys("1 Return");
    waitForScreen(20, [](const Screenshot& s) { return row(s, 0) == " This is an Example of Bresenham Line Algorithm"; });

    // The lines in mode 13h: wait until the picture has colour in it.
    x->keys("space");
    Screenshot lines = waitForScreen(20, [](const Screenshot& s) { return colouredPixels(s) > 1000; });

    x->keys("F4");
    ASSERT_TRUE(x->waitForOutput("screenshot written to " + dir + "/velmora-0001.png", 10)) << x->output();
    EXPECT_TRUE(titleShows("screenshot velmora-0001.png")) << x->title();
    IndexedImage shot;
    std::string error;
    ASSERT_TRUE(readPng(dir + "/velmora-0001.png", shot, &error)) << error;
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    // Every pixel of the mode, at the centre of where the window shows it.
    lines = x->screenshot();
    Picture pic{window::letterbox(lines.width, lines.height), 320, 200};
    int wrong = 0, lit = 0;
    for (int y = 0; y < 200; ++y)
        for (int xx = 0; xx < 320; ++xx) {
            auto c = shot.palette[shot.pixels[xx + 320 * y]];
            std::uint32_t want = std::uint32_t(c[0]) << 16 | c[1] << 8 | c[2];
            wrong += lines.at(pic.sx(xx), pic.sy(y)) != want;
            lit += want != black;
        }
    EXPECT_EQ(wrong, 0) << "of 64000 pixels differ from the screenshot file";
    EXPECT_GT(lit, 1000);

    // Halving unlimited speed gives the fastest finite one; doubling that, unlimited again.
    x->keys("F11");
    EXPECT_TRUE(titleShows("speed 6246400 pixels/frame")) << x->title();
    x->keys("F12");
    EXPECT_TRUE(titleShows("speed unlimited")) << x->title();

    x->keys("space");
    waitForScreen(20,
                  [](const Screenshot& s) { return row(s, 1) == " You saw lines of different colors in all directions"; });
    // Made smaller than the text's own size, the window comes back to it,
    // with every column of the glyphs.
    run("xdotool windowsize " + std::to_string(x->window()) + " 533 400");
    waitForScreen(10, [](const Screenshot& s) {
        return s.width == 640 && s.height == 480 && row(s, 1) == " You saw lines of different colors in all directions";
    });

    // Closed while the circle demonstration's rings go round, the program
    // ends at once, and well.
    x->keys("space 2 Return");
    waitForScreen(20, [](const Screenshot& s) { return row(s, 1) == " This is an Example of Mid Point circle Algorithm"; });
    x->keys("space");
    waitForScreen(20, [](const Screenshot& s) { return colouredPixels(s) > 1000; });
    x->closeWindow();
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}

// An input script plays in the window beside the user: the script types the
// 1 of "10", the user skips the title with F8 and types the 0 and Enter.
TEST_F(WindowTest, AScriptPlaysBesideTheUsersKeys) {
    std::ofstream(dir + "/script") << "keys 1\n";
    x->start(VELMORA_EXAMPLES, dir, {"VELMORA_DISPLAY=window", "VELMORA_SPEED=max", "VELMORA_INPUT=" + dir + "/script"});
    ASSERT_NE(x->window(), 0u) << x->output();
    x->keys("F8");
    waitForScreen(20, [](const Screenshot& s) { return row(s, 24).find(":    1") != std::string::npos; });
    x->keys("0 Return");
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}

TEST_F(WindowTest, KeysAndTheMouseReachTheProgramInItsOwnCodesAndPixels) {
    x->start(VELMORA_PROBE, dir, {"VELMORA_DISPLAY=window"});
    ASSERT_TRUE(x->waitForOutput("ready\n", 30)) << x->output();
    Screenshot s = waitForScreen(10, [](const Screenshot& s) { return s.at(s.width / 4, s.height / 4) == blue; });
    Picture pic{window::letterbox(s.width, s.height), 320, 200};

    moveMouse(pic.sx(80), pic.sy(50));
    EXPECT_TRUE(x->waitForOutput("mouse 0 80 50\n", 10)) << x->output();
    run("xdotool mousedown 1");
    EXPECT_TRUE(x->waitForOutput("mouse 1 80 50\n", 10)) << x->output();
    run("xdotool mouseup 1 mousedown 3");
    EXPECT_TRUE(x->waitForOutput("mouse 2 80 50\n", 10)) << x->output();
    run("xdotool mouseup 3");
    // The driver's arrow, drawn by the machine with its hot spot there.
    s = waitForScreen(10, [&](const Screenshot& s) { return s.at(pic.sx(81), pic.sy(52)) == white; });
    EXPECT_EQ(s.at(pic.sx(80), pic.sy(50)), black);
    EXPECT_EQ(s.at(pic.sx(79), pic.sy(50)), blue);
    EXPECT_FALSE(x->hostPointerShows()) << "the host pointer shows over the driver's";

    x->keys("a shift+a Up Page_Down Return BackSpace Tab Escape ctrl+a KP_Home");
    EXPECT_TRUE(x->waitForOutput("key 97\nkey 65\nkey 0\nkey 72\nkey 0\nkey 81\nkey 13\nkey 8\nkey 9\nkey 27\n"
                                 "key 1\nkey 0\nkey 71\n",
                                 10))
        << x->output();
    run("xdotool type --delay 40 \xC3\xA9");  // U+00E9, CP437 130
    EXPECT_TRUE(x->waitForOutput("key 130\n", 10)) << x->output();

    // A taller window: the 4:3 picture with black bars above and below, and
    // the mouse still in the mode's pixels. (Alt+Enter needs a window manager
    // to go full screen, which Xvfb alone does not have.)
    run("xdotool windowsize " + std::to_string(x->window()) + " 1000 900");
    s = waitForScreen(10, [](const Screenshot& s) { return s.height == 900 && s.at(500, 10) == black; });
    pic = Picture{window::letterbox(s.width, s.height), 320, 200};
    EXPECT_EQ(pic.rect, (window::Rect{0, 75, 1000, 750}));
    EXPECT_EQ(s.at(500, 74), black);
    EXPECT_EQ(s.at(500, 75), blue);
    EXPECT_EQ(s.at(500, 824), blue);
    EXPECT_EQ(s.at(500, 825), black);
    moveMouse(pic.sx(300), pic.sy(190));
    EXPECT_TRUE(x->waitForOutput("mouse 0 300 190\n", 10)) << x->output();
    moveMouse(999, 899);
    EXPECT_TRUE(x->waitForOutput("mouse 0 319 199\n", 10)) << x->output();

    x->keys("ctrl+c");
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}

// A change of colour register alone: the rows showing it change, the others
// stay, in the window's surface and after a resize.
TEST_F(WindowTest, AColourRegisterChangedShowsInTheRowsThatShowIt) {
    x->start(VELMORA_PROBE, dir, {"VELMORA_DISPLAY=window"}, {"colours"});
    ASSERT_TRUE(x->waitForOutput("ready\n", 30)) << x->output();
    Screenshot s = waitForScreen(10, [](const Screenshot& s) { return s.at(s.width / 2, s.height * 3 / 4) == 0x00AA00; });
    Picture pic{window::letterbox(s.width, s.height), 320, 200};
    for (std::uint32_t red : {0x555555u, 0xAAAAAAu}) {
        x->keys("space");
        s = waitForScreen(10, [&](const Screenshot& s) { return s.at(pic.sx(160), pic.sy(150)) == (red & 0xFF0000); });
        for (auto [px, py, want] : {std::tuple{0, 100, red & 0xFF0000}, {319, 199, red & 0xFF0000}, {0, 99, blue},
                                    {319, 0, blue}})
            EXPECT_EQ(s.at(pic.sx(px), pic.sy(py)), want) << px << "," << py;
    }
    run("xdotool windowsize " + std::to_string(x->window()) + " 1000 900");
    s = waitForScreen(10, [](const Screenshot& s) { return s.height == 900 && s.at(500, 10) == black; });
    pic = Picture{window::letterbox(s.width, s.height), 320, 200};
    EXPECT_EQ(s.at(pic.sx(160), pic.sy(150)), 0xAA0000u);
    EXPECT_EQ(s.at(pic.sx(160), pic.sy(50)), blue);
    x->closeWindow();
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}

// xdotool's click presses and releases at once, between two of the
// program's reads of the buttons, as a touchpad tap does: the press still
// reaches it.
TEST_F(WindowTest, AClickShorterThanAFrameReachesTheProgram) {
    x->start(VELMORA_PROBE, dir, {"VELMORA_DISPLAY=window"});
    ASSERT_TRUE(x->waitForOutput("ready\n", 30)) << x->output();
    Screenshot s = waitForScreen(10, [](const Screenshot& s) { return s.at(s.width / 4, s.height / 4) == blue; });
    Picture pic{window::letterbox(s.width, s.height), 320, 200};
    moveMouse(pic.sx(80), pic.sy(50));
    ASSERT_TRUE(x->waitForOutput("mouse 0 80 50\n", 10)) << x->output();
    run("xdotool click 1");
    EXPECT_TRUE(x->waitForOutput("mouse 1 80 50\nmouse 0 80 50\n", 10)) << x->output();
    x->keys("ctrl+c");
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}

TEST_F(WindowTest, PausedALineGrowsOnePixelAStepAndTheMagnifierShowsItsPixelsInOrder) {
    x->start(VELMORA_PROBE, dir, {"VELMORA_DISPLAY=window", "VELMORA_SHOT_SIZE=native"}, {"line"});
    ASSERT_TRUE(x->waitForOutput("ready\n", 30)) << x->output();
    ASSERT_NE(x->window(), 0u) << x->output();
    // Paused while the probe waits for its key, which is queued meanwhile:
    // the first step lets it take the key and put down its first pixel.
    x->keys("F5");
    ASSERT_TRUE(titleShows("PAUSED")) << x->title();
    x->keys("d");
    // _gLineBres from (10, 20) to (300, 120): x-major, from the left end.
    const Pixels first = {{10, 20}, {11, 20}, {12, 21}, {13, 21}};
    Screenshot s;
    for (std::size_t n = 1; n <= first.size(); ++n) {
        x->keys("F6");
        s = waitForScreen(20, [&](const Screenshot& s) { return litPixels(s).size() >= n; });
        EXPECT_EQ(litPixels(s), Pixels(first.begin(), first.begin() + long(n))) << "after step " << n;
    }
    EXPECT_TRUE(x->waitForOutput("drawing after key 100\n", 10)) << "a host key reached the program\n" << x->output();
    EXPECT_TRUE(titleShows("PAUSED  (13,21) offset 6733  colour 15 = R63 G63 B63   F5 resume"))
        << x->title();

    // The magnifier over the third pixel: the zoom around it, the last
    // writes marked, and the inspector's line under the zoom.
    Picture pic{window::letterbox(s.width, s.height), 320, 200};
    moveMouse(pic.sx(12), pic.sy(21));
    x->keys("F3");
    const window::Magnifier g = window::placeMagnifier(s.width, s.height, pic.sx(12), pic.sy(21));
    Screenshot m = waitForScreen(10, [&](const Screenshot& s) {
        return readText(s, g.textX, g.textY + 16, window::inspectorColumns, white) == " 12,21    6732    15  63 63 63";
    });
    EXPECT_EQ(readText(m, g.textX, g.textY, window::inspectorColumns, lightGrey), "  x,y   offset index  R  G  B");
    const int half = zoomSpan / 2;
    auto cellAt = [&](int px, int py, int dx, int dy) {  // window point `dx, dy` into the cell of pixel (px, py)
        return m.at(g.zoom.x + (px - 12 + half) * g.cell + dx, g.zoom.y + (py - 21 + half) * g.cell + dy);
    };
    int wrong = 0;
    for (int py = 21 - half; py <= 21 + half; ++py)
        for (int px = 12 - half; px <= 12 + half; ++px) {
            const bool lit = std::find(first.begin(), first.end(), std::pair{px, py}) != first.end();
            wrong += cellAt(px, py, g.cell / 2, g.cell / 2) != (lit ? white : black);
        }
    EXPECT_EQ(wrong, 0) << "zoomed pixels differ from the picture";
    EXPECT_EQ(cellAt(5, 15, 0, g.cell / 2), gridLine);
    EXPECT_EQ(cellAt(12, 21, 0, g.cell / 2), underPointer);
    // Just inside each written cell's dark edge: the newest write brightest.
    std::uint32_t brighter = 0x1000000;
    for (auto it = first.rbegin(); it != first.rend(); ++it) {
        const std::uint32_t mark = cellAt(it->first, it->second, 2, g.cell / 2);
        EXPECT_LT(mark, brighter) << "mark of the write to " << it->first << "," << it->second;
        EXPECT_NE(mark & 0xFFFF00, 0u);
        brighter = mark;
    }
    EXPECT_EQ(cellAt(14, 21, 2, g.cell / 2), black) << "an unwritten pixel is marked";

    // The magnifier is the window's, never the machine's: a screenshot holds
    // the four pixels and nothing else.
    x->keys("F4");
    ASSERT_TRUE(x->waitForOutput("screenshot written to " + dir + "/velmora-0001.png", 10)) << x->output();
    IndexedImage shot;
    std::string error;
    ASSERT_TRUE(readPng(dir + "/velmora-0001.png", shot, &error)) << error;
    EXPECT_EQ(std::count_if(shot.pixels.begin(), shot.pixels.end(), [](std::uint8_t p) { return p != 0; }), 4);

    // Resumed, the line runs to its end; without the magnifier, the picture
    // where it was is the program's again.
    x->keys("F5");
    EXPECT_TRUE(x->waitForOutput("drawn\n", 20)) << x->output();
    x->keys("F3");
    s = waitForScreen(20, [](const Screenshot& s) { return litPixels(s).size() == 291; });
    EXPECT_EQ(litPixels(s).front(), std::pair(10, 20));
    EXPECT_EQ(litPixels(s).back(), std::pair(300, 120));
    EXPECT_EQ(x->title().find("PAUSED"), std::string::npos) << x->title();

    // Recording on and off; then the first key the program sees is the
    // letter typed last, none of the host keys before it.
    x->keys("F9");
    EXPECT_TRUE(x->waitForOutput("recording the screen to " + dir + "/velmora-0001.gif", 10)) << x->output();
    EXPECT_TRUE(titleShows("recording to velmora-0001.gif")) << x->title();
    x->keys("F9");
    // "recorded 1 frame to" or "recorded N frames to"
    EXPECT_TRUE(x->waitForOutput("velmora: recorded ", 10)) << x->output();
    EXPECT_TRUE(x->waitForOutput(" to " + dir + "/velmora-0001.gif", 10)) << x->output();
    EXPECT_GT(std::filesystem::file_size(dir + "/velmora-0001.gif"), 0u);
    x->keys("b");
    ASSERT_TRUE(x->waitForOutput("key 98\n", 10)) << x->output();
    EXPECT_EQ(x->output().find("\nkey "), x->output().find("\nkey 98\n")) << x->output();

    x->closeWindow();
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}

// A named render driver puts the picture in a texture the renderer scales
// (SDL's software one works on any display); it must show what the surface
// blit shows: the arrow's pixels, the letterbox to the window row, the panels.
TEST_F(WindowTest, ThePictureScaledByARendererShowsThePixelsTheBorderAndThePanels) {
    x->start(VELMORA_PROBE, dir, {"VELMORA_DISPLAY=window", "SDL_RENDER_DRIVER=software"});
    ASSERT_TRUE(x->waitForOutput("ready\n", 30)) << x->output();
    Screenshot s = waitForScreen(10, [](const Screenshot& s) { return s.at(s.width / 4, s.height / 4) == blue; });
    Picture pic{window::letterbox(s.width, s.height), 320, 200};
    moveMouse(pic.sx(80), pic.sy(50));
    s = waitForScreen(10, [&](const Screenshot& s) { return s.at(pic.sx(81), pic.sy(52)) == white; });
    EXPECT_EQ(s.at(pic.sx(80), pic.sy(50)), black);
    EXPECT_EQ(s.at(pic.sx(79), pic.sy(50)), blue);

    run("xdotool windowsize " + std::to_string(x->window()) + " 1000 900");
    s = waitForScreen(10, [](const Screenshot& s) { return s.height == 900 && s.at(500, 10) == black; });
    for (auto [y, want] : {std::pair{74, black}, {75, blue}, {824, blue}, {825, black}}) EXPECT_EQ(s.at(500, y), want) << y;
    pic = Picture{window::letterbox(s.width, s.height), 320, 200};

    // The magnifier: a panel over the picture, away from the pointer.
    moveMouse(100, 200);
    x->keys("F3");
    s = waitForScreen(10, [](const Screenshot& s) {
        int other = 0;
        for (int y = 450; y < 825; ++y)
            for (int xx = 500; xx < 1000; ++xx) other += s.at(xx, y) != blue;
        return other > 1000;
    });
    EXPECT_EQ(s.at(pic.sx(20), pic.sy(20)), blue) << "the picture away from the panel";

    x->keys("ctrl+c");
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}

TEST_F(WindowTest, SigtermEndsTheExamplesAtOnceWithoutACrashReport) {
    x->start(VELMORA_EXAMPLES, dir, {"VELMORA_DISPLAY=window", "VELMORA_SPEED=max"});
    ASSERT_NE(x->window(), 0u) << x->output();
    waitForScreen(30, [](const Screenshot& s) { return colouredPixels(s) > 1000; });  // the title sequence
    x->sendSignal(SIGTERM);
    const int status = x->waitForExit(15);
    EXPECT_TRUE(status == 128 + SIGTERM || status == 0) << "status " << status << "\n" << x->output();
    for (const char* report : {"Sanitizer", "runtime error", "X Error", "terminate called"})
        EXPECT_EQ(x->output().find(report), std::string::npos) << x->output();
}

#ifdef VELMORA_PLAYGROUND
// The playground in a window: a click on two points draws the line between
// them, and dragging one of its ends draws the line to where it is let go,
// each opening paused before its first pixel; run to their end, the window
// shows what the command line draws for those ends, pixel for pixel (but
// for the mouse arrow, in the middle natively and where the drag ended here).
TEST_F(WindowTest, ThePlaygroundsClickedAndDraggedLinesAreTheCommandLines) {
    using playground::GridView;
    x->start(VELMORA_PLAYGROUND, dir, {"VELMORA_DISPLAY=window"});
    ASSERT_NE(x->window(), 0u) << x->output();
    ASSERT_TRUE(titleShows("PAUSED  _gLineBres (20,10) to (30,18): no pixel yet")) << x->title();
    const Screenshot first = x->screenshot();
    const Picture pic{window::letterbox(first.width, first.height), 320, 200};
    // The window point of the middle of cell (px, py) of the grid drawn for a line.
    auto cell = [&](const playground::Figure& f, int px, int py) {
        const GridView g = playground::gridFor(f, {}, 0);
        return std::pair{pic.sx(GridView::left + (px - g.x0) * g.zoom + g.zoom / 2),
                         pic.sy(GridView::top + (py - g.y0) * g.zoom + g.zoom / 2)};
    };
    auto line = [](int xa, int ya, int xb, int yb) {
        playground::Figure f = playground::firstFigure();
        f.xa = std::int16_t(xa), f.ya = std::int16_t(ya), f.xb = std::int16_t(xb), f.yb = std::int16_t(yb);
        return f;
    };
    const playground::Figure shown = playground::firstFigure();
    for (auto [px, py] : {std::pair{22, 12}, {27, 19}}) {
        const auto [wx, wy] = cell(shown, px, py);
        moveMouse(wx, wy);
        run("xdotool mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run("xdotool mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(titleShows("PAUSED  _gLineBres (22,12) to (27,19): no pixel yet")) << x->title();
    // The end (27,19) of the clicked line, held and moved through two cells to (25,17).
    const playground::Figure clicked = line(22, 12, 27, 19);
    auto [wx, wy] = cell(clicked, 27, 19);
    moveMouse(wx, wy);
    run("xdotool mousedown 1");
    for (auto [px, py] : {std::pair{26, 18}, {25, 18}, {25, 17}}) {
        std::tie(wx, wy) = cell(clicked, px, py);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        moveMouse(wx, wy);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run("xdotool mouseup 1");
    ASSERT_TRUE(titleShows("PAUSED  _gLineBres (22,12) to (25,17): no pixel yet")) << x->title();
    x->keys("F5");

    const testing::ProgramRun typed = testing::runHeadless(std::string(VELMORA_PLAYGROUND) + "' 'line' '22' '12' '25' '17",
                                                           "wait 100\nkeys <f5>\nwait 100\n", "playground-typed");
    ASSERT_EQ(typed.status, 0) << typed.errors;
    const IndexedImage want = typed.image(typed.count());
    // The arrow's pixels: where the mouse driver has it in each.
    const int ax = (wx - pic.rect.x) * 320 / pic.rect.w, ay = (wy - pic.rect.y) * 200 / pic.rect.h;
    auto arrow = [&](int px, int py) {
        return (px >= 160 && px < 172 && py >= 100 && py < 117) || (px >= ax - 1 && px < ax + 13 && py >= ay - 1 && py < ay + 18);
    };
    int wrong = 0;
    Screenshot s = waitForScreen(20, [&](const Screenshot& s) {
        wrong = 0;
        for (int py = 0; py < 200; ++py)
            for (int px = 0; px < 320; ++px) {
                if (arrow(px, py)) continue;
                const auto c = want.palette[want.pixels[std::size_t(px + 320 * py)]];
                wrong += s.at(pic.sx(px), pic.sy(py)) != (std::uint32_t(c[0]) << 16 | c[1] << 8 | c[2]);
            }
        return wrong == 0;
    });
    EXPECT_EQ(wrong, 0) << "pixels differ from the command line's picture";
    x->keys("Escape");
    EXPECT_EQ(x->waitForExit(15), 0) << x->output();
}
#endif

#ifndef VELMORA_LESSONS
#define VELMORA_LESSONS ""
#define VELMORA_LESSONS_TEXT ""
#endif

// The lesson reader copying an endless file (its topic a link to /dev/zero)
// never waits for input; the close button and Ctrl+C end it all the same.
class WayOutOfAnEndlessCopy : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WayOutOfAnEndlessCopy, EndsTheProgram) {
    if (!*VELMORA_LESSONS) GTEST_SKIP() << "no lessons program";
    for (const auto& f : std::filesystem::directory_iterator(VELMORA_LESSONS_TEXT))
        std::filesystem::copy_file(f.path(), std::filesystem::path(dir) / f.path().filename());
    std::filesystem::remove(std::filesystem::path(dir) / "shad1.dat");
    std::filesystem::create_symlink("/dev/zero", std::filesystem::path(dir) / "shad1.dat");
    x->start(VELMORA_LESSONS, dir, {"VELMORA_DISPLAY=window", "VELMORA_SPEED=max"});
    ASSERT_NE(x->window(), 0u) << x->output();
    const Screenshot menu = waitForScreen(60, [](const Screenshot& s) { return colouredPixels(s) > 1000; });
    const Picture pic{window::letterbox(menu.width, menu.height), 640, 480};
    moveMouse(pic.sx(256), pic.sy(205));  // "Shading"
    // Held until the menu (after the title) has seen it: it reads the button
    // as it is held at each frame.
    run("xdotool mousedown 1");
    // The reader has the endless file open: it is copying.
    auto reading = [&] {
        std::error_code e;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(x->pid()) + "/fd", e))
            if (std::filesystem::read_symlink(fd.path(), e) == "/dev/zero") return true;
        return false;
    };
    testing::waitUntil(reading, std::chrono::seconds(30), std::chrono::milliseconds(250));
    ASSERT_TRUE(reading()) << "the topic was not opened\n" << x->output();
    run("xdotool mouseup 1");
    ASSERT_EQ(x->waitForExit(0), -1) << "ended by itself: " << x->output();
    if (std::string(GetParam()) == "close") x->closeWindow();
    else x->keys(GetParam());
    EXPECT_EQ(x->waitForExit(5), 0) << "still copying 5 s later\n" << x->output();
}

INSTANTIATE_TEST_SUITE_P(Window, WayOutOfAnEndlessCopy, ::testing::Values("close", "ctrl+c"),
                         [](const auto& info) { return std::string(info.param) == "close" ? "CloseButton" : "CtrlC"; });

// The X server goes away under a running program: it ends within seconds,
// says why, and fails, wherever it was (animating, waiting at a menu), and
// whichever way it draws (the surface blit, a renderer).
struct ServerGone {
    const char* name;
    const char* program;
    const char* dir;           // "" for the test's own folder
    bool waitForMenu;          // killed at the menu rather than mid-title
    const char* renderer = "";  // SDL_RENDER_DRIVER, or "" for the window's own choice
};

void PrintTo(const ServerGone& g, std::ostream* os) { *os << g.name; }

class XServerGoesAway : public WindowTest, public ::testing::WithParamInterface<ServerGone> {};

TEST_P(XServerGoesAway, TheProgramEndsAtOnceAndFails) {
    const ServerGone& g = GetParam();
    if (!*g.program) GTEST_SKIP() << "not built";
    std::vector<std::string> env{"VELMORA_DISPLAY=window", "VELMORA_SPEED=max"};
    if (*g.renderer) env.push_back(std::string("SDL_RENDER_DRIVER=") + g.renderer);
    x->start(g.program, *g.dir ? g.dir : dir, env);
    ASSERT_NE(x->window(), 0u) << x->output();
    waitForScreen(60, [&](const Screenshot& s) {
        return g.waitForMenu ? row(s, 24).find("What is your choice?") != std::string::npos : colouredPixels(s) > 1000;
    });
    x->killServer();
    const int status = x->waitForExit(5);
    EXPECT_NE(status, -1) << "still running 5 s after the X server went:\n" << x->output();
    EXPECT_NE(status, 0) << x->output();
    EXPECT_LT(status, 128) << "died of a signal: " << status << "\n" << x->output();
    EXPECT_NE(x->output().find("the connection to the X display was lost"), std::string::npos) << x->output();
}


INSTANTIATE_TEST_SUITE_P(Window, XServerGoesAway,
                         ::testing::Values(ServerGone{"DuringTheTitle", VELMORA_EXAMPLES, "", false},
                                           ServerGone{"AtTheMenu", VELMORA_EXAMPLES, "", true},
                                           ServerGone{"InTheLessons", VELMORA_LESSONS, VELMORA_LESSONS_TEXT, false},
                                           ServerGone{"DuringTheTitleDrawnByARenderer", VELMORA_EXAMPLES, "", false,
                                                      "software"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::xtest
