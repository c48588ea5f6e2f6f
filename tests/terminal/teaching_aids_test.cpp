// The teaching aids in the terminal: the keys of the key table work the
// machine and never reach the program; the status line says which pixel came last while stepping;
// recordings take the first free name; the status line leaves no trace on
// the screen once it goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/raster/raster.hpp"
#include "platform/front/terminal/cell_painter.hpp"
#include "platform/front/terminal/input_decoder.hpp"
#include "platform/front/terminal/picture.hpp"
#include "platform/front/terminal/deliver.hpp"
#include "velmora/outputs/snapshot.hpp"
#include "velmora/pc/screen_image.hpp"
#include "velmora/present/presentation.hpp"
#include "platform/front/terminal/overlay.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/terminal/screen_model.hpp"
#include "tests/support/scratch_folder.hpp"
#include "velmora/outputs/run_outputs.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using terminal::CursorPlace;
using terminal::InputDecoder;
using terminal::InputEvent;
using Clock = TeachingAids::Clock;

// The bytes as the terminal sends them, through the decoder and on to the
// machine as the terminal front end delivers them.
void type(Machine& m, Presentation& present, const std::string& bytes) {
    InputDecoder d;
    std::vector<InputEvent> events;
    d.feed(bytes, events);
    d.flush(events);
    const terminal::Layout layout = terminal::layoutFor(m.mode(), 100, 40);
    for (const InputEvent& e : events) EXPECT_TRUE(terminal::deliver(e, m, layout, present, Clock::now()));
}

std::vector<int> queued(Machine& m) {
    std::vector<int> codes;
    while (!m.keys().empty()) codes.push_back(m.keys().pop());
    return codes;
}

TEST(TeachingAids, HotkeysWorkTheMachineAndNeverReachTheKeyQueue) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> keys;  // what the program gets
        bool paused;
    };
    const Case cases[] = {
        {"F5 pauses", "\x1b[15~", {}, true},
        {"F5 again resumes", "\x1b[15~\x1b[15~", {}, false},
        {"F6 from running pauses to step", "\x1b[17~", {}, true},
        {"F7 from running pauses to step", "\x1b[18~", {}, true},
        {"Shift-F5 is F5 too", "\x1b[15;2~", {}, true},
        {"keys around a hotkey are the program's, in order", "a\x1b[15~b\r", {'a', 'b', 13}, true},
        {"F10, F1, PgDn and PgUp are the program's", "\x1b[21~\x1bOP\x1b[6~\x1b[5~", {0, 68, 0, 59, 0, 81, 0, 73},
         false},
        {"a digit and Esc are the program's", "9\x1b", {'9', 27}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine& m = freshMachine();
        Presentation present;
        type(m, present, c.bytes);
        EXPECT_EQ(queued(m), c.keys);
        EXPECT_EQ(m.paused(), c.paused);
        EXPECT_FALSE(RunOutputs::of(m).recording());
    }
}

TEST(TeachingAids, SteppingALineShowsEachPixelInTurnOnTheStatusLine) {
    Machine& m = freshMachine();
    setMCGA();
    _gPal(1, 63, 10, 5);
    Presentation present;
    TeachingAids& aids = present.aids();
    std::vector<std::string> said;
    m.onHold = [&](Machine& held) {
        // The student reads the status line, then presses F10.
        said.push_back(aids.statusLine(held, Clock::now(), 100));
        type(held, present, "\x1b[17~");  // F6
    };
    type(m, present, "\x1b[15~");  // F5
    _gLineBres(0, 0, 3, 1, 1);
    type(m, present, "\x1b[15~");
    m.onHold = nullptr;
    ASSERT_EQ(said.size(), 4u);
    const char* pixels[] = {"(0,0) offset 0  colour 1 = R63 G10 B5", "(1,0) offset 1  colour 1",
                            "(2,1) offset 322  colour 1", "(3,1) offset 323  colour 1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(said[i].rfind(" PAUSED", 0), 0u) << said[i];
        EXPECT_NE(said[i].find(pixels[i]), std::string::npos) << said[i];
        EXPECT_NE(said[i].find("F5 resume"), std::string::npos) << said[i];
    }
    EXPECT_FALSE(m.paused());
    EXPECT_EQ(aids.statusLine(m, Clock::now(), 100), "") << "running, nothing to say";
    // Narrow: the pixel first, the keys as far as they fit.
    m.pause();
    m.setTracing(true);
    memPutPixel(5, 0, 1);
    const std::string narrow = aids.statusLine(m, Clock::now(), 64);
    EXPECT_NE(narrow.find("(5,0) offset 5"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("F5 F6 F7"), std::string::npos) << narrow;
    // The program's own words in place of the pixel, whose place on its screen may show something else.
    m.setPauseCaption("_gLineBres pixel 2 (1,0)");
    const std::string captioned = aids.statusLine(m, Clock::now(), 100);
    EXPECT_EQ(captioned.rfind(" PAUSED  _gLineBres pixel 2 (1,0)   F5 resume", 0), 0u) << captioned;
    EXPECT_EQ(captioned.find("offset"), std::string::npos) << captioned;
    m.setPauseCaption("");
    m.resume();
}

// With the magnifier on, Del takes back the writes of the pause one by one
// and F6 puts them back: the picture, the magnifier's last writes and the
// state panel (the write, the pixel and Bresenham's p) return exactly to
// what they were.
TEST(TeachingAids, StepBackAndForwardReturnThePictureAndThePanel) {
    Machine& m = freshMachine();
    setMCGA();
    _gPal(1, 63, 10, 5);
    Presentation present;
    TeachingAids& aids = present.aids();
    type(m, present, "\x1bOR");  // F3: the magnifier, and the panel with it
    auto panel = [&](const Machine& held) { return aids.overlay(held, Clock::now()).details; };
    auto pixel = [&](int x, int y) { return m.displayMemory()[std::size_t(x + 320 * y)]; };
    std::vector<std::vector<std::string>> seen;
    m.onHold = [&](Machine& held) {
        seen.push_back(panel(held));
        if (seen.size() < 4) return type(held, present, "\x1b[17~");  // F6
        const auto memory = held.displayMemory();
        const auto writes = held.lastWrites();
        type(held, present, "\x1b[3~\x1b[3~");  // Del Del
        EXPECT_EQ(pixel(3, 1), 0);
        EXPECT_EQ(pixel(2, 1), 0);
        EXPECT_EQ(pixel(1, 0), 1);
        EXPECT_EQ(held.lastWrites().back(), 1) << "the magnifier's newest is the write now last";
        const std::vector<std::string> back = panel(held);
        EXPECT_EQ(back, (std::vector<std::string>{seen[1][0], seen[1][1], seen[1][2],
                                                  "stepped back 2 writes: F6 forward, F5 resume"}));
        type(held, present, "\x1b[3~\x1b[3~\x1b[3~");  // back past the first write of the pause
        EXPECT_EQ(pixel(0, 0), 0);
        EXPECT_TRUE(panel(held).empty());
        EXPECT_NE(aids.statusLine(held, Clock::now(), 100).find("the pause began here"), std::string::npos);
        type(held, present, "\x1b[17~\x1b[17~\x1b[17~\x1b[17~");  // F6 x4: forward again, nothing run
        EXPECT_EQ(held.displayMemory(), memory);
        EXPECT_EQ(held.lastWrites(), writes);
        EXPECT_EQ(panel(held), seen[3]);
        type(held, present, "\x1b[15~");  // F5
    };
    type(m, present, "\x1b[15~");  // F5
    _gLineBres(0, 0, 3, 1, 1);
    m.onHold = nullptr;
    ASSERT_EQ(seen.size(), 4u);
    // p as worked by hand for dx 3, dy 1: 2dy - dx, then +2dy or +2(dy - dx).
    const char* rows[][2] = {{"write 1: pixel (0,0)", "_gLineBres: x=0 y=0 p=-1"},
                             {"write 2: pixel (1,0)", "_gLineBres: x=1 y=0 p=1 step=straight"},
                             {"write 3: pixel (2,1)", "_gLineBres: x=2 y=1 p=-3 step=diagonal"},
                             {"write 4: pixel (3,1)", "_gLineBres: x=3 y=1 p=-1 step=straight"}};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(seen[i].size(), 3u);
        EXPECT_EQ(seen[i][0], std::string(rows[i][0]) + ", index 1, register 1 = R63 G10 B5");
        EXPECT_EQ(seen[i][1], rows[i][1]);
        EXPECT_EQ(seen[i][2].rfind("  at kit/raster/lines.hpp:", 0), 0u) << seen[i][2];
    }
    EXPECT_FALSE(m.paused());
    EXPECT_TRUE(panel(m).empty()) << "running: no panel";
}

TEST(TeachingAids, F9RecordsToTheFirstFreeNameAndSaysWhere) {
    const ScratchFolder dir("aids");
    std::ofstream(dir / "velmora-0001.gif") << "taken";
    Machine& m = freshMachine();
    setMCGA();
    Presentation present{TeachingAids(dir)};
    TeachingAids& aids = present.aids();
    aids.report = [](const std::string&) {};
    type(m, present, "\x1b[20~");
    EXPECT_TRUE(RunOutputs::of(m).recording());
    EXPECT_TRUE(queued(m).empty());
    const std::string started = aids.statusLine(m, Clock::now(), 200);
    EXPECT_NE(started.find("recording to velmora-0002.gif"), std::string::npos) << started;
    EXPECT_NE(started.find(fs::absolute(dir).lexically_normal().string()), std::string::npos) << started;
    m.waitMilliseconds(100);
    type(m, present, "\x1b[20~");
    EXPECT_FALSE(RunOutputs::of(m).recording());
    EXPECT_GT(fs::file_size(dir / "velmora-0002.gif"), 0u);
    EXPECT_NE(aids.statusLine(m, Clock::now(), 200).find("recorded velmora-0002.gif"), std::string::npos);
    // A notice is said for a while, then nothing.
    EXPECT_EQ(aids.statusLine(m, Clock::now() + TeachingAids::noticeTime, 200), "");
    EXPECT_EQ(aids.nextFreePath({".gif"}), dir / "velmora-0003");
}

// F9 in a folder where every name is taken, or one with escape bytes in
// its name: it refuses as the window does, overwrites nothing, and the
// status line shows the folder's controls as glyphs.
TEST(TeachingAids, F9RefusesWhenAllNamesAreTakenAndShowsFolderNamesSafely) {
    const ScratchFolder dir("aids-\x1b]2;owned\x07");
    Machine& m = freshMachine();
    setMCGA();
    {
        Presentation present{TeachingAids(dir)};
        TeachingAids& aids = present.aids();
        type(m, present, "\x1b[20~");
        ASSERT_TRUE(RunOutputs::of(m).recording());
        std::vector<TermCell> cells(200 * 2);
        CursorPlace cursor;
        terminal::drawStatusLine(cells, 200, 2, aids.statusLine(m, Clock::now(), 200), cursor);
        std::u32string row;
        for (int c = 0; c < 200; ++c) row += cells[200 + c].ch;
        EXPECT_EQ(row.find(U'\x1b'), std::u32string::npos);
        EXPECT_NE(row.find(U"\u2190]2;owned\u2022"), std::u32string::npos);
        type(m, present, "\x1b[20~");
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "velmora-%04d.gif", n);
        std::ofstream(dir / name) << "kept";
    }
    Presentation present{TeachingAids(dir)};
    TeachingAids& aids = present.aids();
    type(m, present, "\x1b[20~");
    EXPECT_FALSE(RunOutputs::of(m).recording());
    const std::string said = aids.statusLine(m, Clock::now(), 200);
    EXPECT_NE(said.find("no recording: velmora-0001.gif to velmora-9999.gif are all taken"), std::string::npos) << said;
    EXPECT_EQ(fs::file_size(dir / "velmora-9999.gif"), 4u);
    EXPECT_EQ(aids.nextFreePath({".gif"}), fs::path());
}

// F4 with no folder of its own: the names are taken inside the machine's
// shots folder, exclusively, so a link planted there (dangling or not) is
// passed over and never written through.
TEST(TeachingAids, F4TakesNamesInTheShotsFolderPastALinkPlantedThere) {
    const ScratchFolder dir("aids-shots"), elsewhere("aids-target");
    const fs::path target = elsewhere / "target";
    fs::create_symlink(target, dir / "velmora-0001.png");
    Machine::Options options;
    options.speed = Machine::unlimitedSpeed;
    options.shotsDir = dir.string();
    Machine::install(std::make_unique<Machine>(makeHeadless({}), options));
    Machine& m = Machine::current();
    Presentation present;
    TeachingAids& aids = present.aids();
    std::string reported;
    aids.report = [&](const std::string& line) { reported = line; };
    type(m, present, "\x1bOS");  // F4
    EXPECT_EQ(reported, "screenshot written to " + (fs::absolute(dir).lexically_normal() / "velmora-0002.png").string());
    EXPECT_GT(fs::file_size(dir / "velmora-0002.png"), 0u);
    EXPECT_TRUE(fs::is_regular_file(dir / "velmora-0002.txt")) << "a text screen is kept as text too";
    EXPECT_FALSE(fs::exists(target)) << "written through the link";
    const std::string said = aids.statusLine(m, Clock::now(), 200);
    EXPECT_NE(said.find("velmora-0002.png in " + fs::absolute(dir).lexically_normal().string()), std::string::npos) << said;
}

// F4's picture is at the screen's shape, 640x480 in every mode, each pixel
// the nearest of the mode's own (columns and rows picked as the GIF picks
// them); VELMORA_SHOT_SIZE=native keeps the mode's size, as a snapshot has it.
TEST(TeachingAids, F4SavesEveryModeAt4To3UnlessAskedForItsOwnSize) {
    struct Case {
        const char* what;
        VideoMode mode;
        bool native;
        int width, height;
    };
    const Case cases[] = {
        {"mode 13h", VideoMode::Mode13h, false, 640, 480},
        {"the 640x480 mode", VideoMode::Vga640x480, false, 640, 480},
        {"the text screen", VideoMode::Text80x25, false, 640, 480},
        {"mode 13h, native", VideoMode::Mode13h, true, 320, 200},
        {"the text screen, native", VideoMode::Text80x25, true, 640, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder dir("aids-size");
        Machine::Options options;
        options.speed = Machine::unlimitedSpeed;
        options.shotsDir = dir.string();
        options.nativeShots = c.native;
        Machine::install(std::make_unique<Machine>(makeHeadless({}), options));
        Machine& m = Machine::current();
        m.setMode(c.mode);
        // A picture with a different colour in every column and row.
        if (c.mode == VideoMode::Mode13h)
            for (int i = 0; i < 64000; ++i) m.displayMemory()[std::size_t(i)] = std::uint8_t(i % 320 + i / 320);
        else if (c.mode == VideoMode::Vga640x480)
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) m.vga640()[std::size_t(y) * 640 + x] = std::uint8_t((x + y) % 16);
        else
            std::cout << "Screenshot of the text screen" << std::flush;
        Presentation present;
        present.aids().report = [](const std::string&) {};
        type(m, present, "\x1bOS");  // F4
        IndexedImage shot;
        std::string error;
        ASSERT_TRUE(readPng((dir / "velmora-0001.png").string(), shot, &error)) << error;
        EXPECT_EQ(shot.width, c.width);
        EXPECT_EQ(shot.height, c.height);
        const IndexedImage own = screenImage(m);
        int wrong = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                wrong += shot.palette[shot.pixels[std::size_t(y) * shot.width + x]] !=
                         own.palette[own.pixels[std::size_t(y * own.height / shot.height) * own.width +
                                                std::size_t(x * own.width / shot.width)]];
        EXPECT_EQ(wrong, 0) << "pixels that are not the nearest of the mode's own";
        const std::string said = present.aids().statusLine(m, Clock::now(), 200);
        EXPECT_NE(said.find("velmora-0001.png in " + fs::absolute(dir).lexically_normal().string() + " (" +
                            std::to_string(c.width) + "x" + std::to_string(c.height) + ")"),
                  std::string::npos)
            << said;
    }
}

// Started and stopped while paused, before any frame: no file, and the
// status line says so rather than "recorded".
TEST(TeachingAids, F9WithNoFrameBetweenSaysNothingWasRecorded) {
    const ScratchFolder dir("aids-empty");
    Machine& m = freshMachine();
    setMCGA();
    Presentation present{TeachingAids(dir)};
    TeachingAids& aids = present.aids();
    aids.report = [](const std::string&) {};
    type(m, present, "\x1b[15~\x1b[20~\x1b[20~");  // F5 pause, F9, F9
    EXPECT_FALSE(RunOutputs::of(m).recording());
    EXPECT_FALSE(fs::exists(dir / "velmora-0001.gif"));
    const std::string said = aids.statusLine(m, Clock::now(), 200);
    EXPECT_NE(said.find("nothing recorded"), std::string::npos) << said;
}

// With the magnifier on, the mouse's pixel is inspected; lines that other
// aids add stand under the inspector, just above the status line; help
// lists the keys in the middle.
TEST(TeachingAids, TheOverlayShowsTheInspectorDetailsAndHelpInCells) {
    Machine& m = freshMachine();
    setMCGA();
    _gPal(7, 1, 2, 3);
    Presentation present;
    TeachingAids& aids = present.aids();
    aids.addDetails([](const Machine&, std::vector<std::string>& lines) { lines.push_back("routine _gLineBres"); });
    type(m, present, "\x1bOR");  // F3
    // SGR mouse motion over cell 21,11 (1-based), which shows this pixel:
    const terminal::Layout layout = terminal::layoutFor(m.mode(), 100, 40);
    int x = 0, y = 0;
    terminal::pixelUnder(layout, 20, 10, x, y);
    memPutPixel(std::int16_t(x), std::int16_t(y), 7);
    type(m, present, "\x1b[<35;21;11M");
    const Overlay o = aids.overlay(m, Clock::now());
    ASSERT_EQ(o.inspector.size(), 2u);
    char want[64];
    std::snprintf(want, sizeof want, "%3d,%-3d  %5d     7   1  2  3", x, y, x + 320 * y);
    EXPECT_EQ(o.inspector[1], want);
    EXPECT_EQ(o.details, std::vector<std::string>{"routine _gLineBres"});

    std::vector<TermCell> cells(100 * 40, terminal::solidCell(0));
    CursorPlace cursor;
    terminal::drawOverlay(cells, 100, 40, o, " magnifier", cursor);
    auto text = [&](int r) {
        std::string line;
        for (int c = 0; c < 100; ++c) line += char(cells[std::size_t(r) * 100 + c].ch);
        return line.substr(0, line.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(text(39), " magnifier");
    EXPECT_EQ(text(38), "routine _gLineBres");
    EXPECT_EQ(text(37), o.inspector[1]);
    EXPECT_EQ(text(36), o.inspector[0]);

    type(m, present, "\x1bOQ");  // F2
    const Overlay withHelp = aids.overlay(m, Clock::now());
    ASSERT_FALSE(withHelp.help.empty());
    terminal::drawOverlay(cells, 100, 40, withHelp, "", cursor);
    std::string screen;
    for (int r = 0; r < 40; ++r) screen += text(r) + "\n";
    for (const KeyBinding& b : keyTable()) EXPECT_NE(screen.find(b.what), std::string::npos) << b.keyName;
    EXPECT_TRUE(queued(m).empty()) << "F2 and F3 reached the program";
}

// The status line over a picture, painted and taken away again, through a
// model of the terminal: it covers the bottom row only while it stands.
TEST(TeachingAids, TheStatusLineLeavesNoTraceWhenItGoes) {
    struct Case {
        const char* what;
        VideoMode mode;
        int cols, rows;
        bool bottomRowIsBorder;
    };
    const Case cases[] = {
        {"letterboxed 13h: in the border", VideoMode::Mode13h, 100, 40, true},
        {"13h filling the rows: over the picture", VideoMode::Mode13h, 200, 40, false},
        {"text in exactly 80x25: over its last row", VideoMode::Text80x25, 80, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine& m = freshMachine();
        if (c.mode == VideoMode::Mode13h) {
            setMCGA();
            for (int x = 0; x < 320; ++x)
                for (int y = 0; y < 200; ++y) memPutPixel(std::int16_t(x), std::int16_t(y), std::uint8_t(x ^ y));
        } else {
            for (int i = 0; i < 25; ++i)
                for (char ch : "\nrow " + std::to_string(i)) m.text().put(std::uint8_t(ch));  // the cursor ends on the last row
        }
        const terminal::Layout layout = terminal::layoutFor(c.mode, c.cols, c.rows);
        std::vector<TermCell> plain, withStatus;
        CursorPlace cursor, statusCursor;
        terminal::Picture picture;
        picture.draw(m, layout, plain, cursor);
        withStatus = plain;
        statusCursor = cursor;
        terminal::drawStatusLine(withStatus, c.cols, c.rows, " PAUSED \u00b7 F9", statusCursor);

        const std::size_t bottom = std::size_t(c.rows - 1) * c.cols;
        bool border = true;
        for (int col = 0; col < c.cols; ++col) border = border && plain[bottom + col] == terminal::solidCell(0);
        EXPECT_EQ(border, c.bottomRowIsBorder);
        EXPECT_EQ(withStatus[bottom + 1], (TermCell{U'P', 0x000000, 0xAAAAAA}));
        EXPECT_EQ(withStatus[bottom + 8], (TermCell{U'\u00b7', 0x000000, 0xAAAAAA}));
        EXPECT_EQ(withStatus[bottom + c.cols - 1], terminal::solidCell(0xAAAAAA)) << "reverse video to the end";
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + std::ptrdiff_t(bottom), withStatus.begin()));
        if (c.mode == VideoMode::Text80x25) {
            ASSERT_TRUE(cursor.visible && cursor.row == c.rows - 1);
            EXPECT_FALSE(statusCursor.visible) << "a cursor in the status line";
        }

        terminal::CellPainter painter;
        painter.reset(c.cols, c.rows);
        ScreenModel screen(c.cols, c.rows);
        for (const auto* frame : {&plain, &withStatus, &plain}) {
            std::string out;
            painter.paint(*frame, frame == &plain ? cursor : statusCursor, out);
            screen.feed(out);
        }
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col)
                ASSERT_EQ(screen.looks(r, col), plain[std::size_t(r) * c.cols + col]) << "cell " << col << "," << r;
        if (cursor.visible) {
            EXPECT_TRUE(screen.cursorVisible()) << "the cursor is back once the status line has gone";
            EXPECT_EQ(screen.row(), cursor.row);
        }
    }
}

// A terminal often sends a click's press and release in one read: the
// program's next look at the buttons still sees the press.
TEST(TeachingAids, APressAndReleaseInOneReadReachTheProgram) {
    Machine& m = freshMachine();
    m.setMode(VideoMode::Vga640x480);
    initMouse();
    Presentation present;
    type(m, present, "\x1b[<0;20;10M\x1b[<0;20;10m");
    std::int16_t b = 0, x = 0, y = 0;
    getMousePos(b, x, y);
    EXPECT_EQ(b & 1, 1);
    getMousePos(b, x, y);
    EXPECT_EQ(b & 1, 0);
}

}  // namespace
}  // namespace velmora::testing
