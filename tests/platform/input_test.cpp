// Input scripts: what they say, and the lines they refuse.
#include <gtest/gtest.h>

#include "kit/device/device.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora {
namespace {

TEST(InputScript, ParsesEveryEvent) {
    InputScript s;
    ScriptError e;
    ASSERT_TRUE(parseInputScript("# a comment\n\nkeys  a\\\\\\x41\\t<home>\nwait 250\nmove 10 -3\ndown\nup right\n", s, e));
    ASSERT_EQ(s.events.size(), 5u);
    // The blank after "keys" separates; the second one is typed.
    EXPECT_EQ(std::get<ScriptKeys>(s.events[0]).codes, (std::vector<std::uint8_t>{' ', 'a', '\\', 'A', 9, 0, 71}));
    EXPECT_EQ(std::get<ScriptWait>(s.events[1]).ms, 250);
    EXPECT_EQ(std::get<ScriptMove>(s.events[2]).y, -3);
    EXPECT_TRUE(std::get<ScriptButton>(s.events[3]).down);
    EXPECT_EQ(std::get<ScriptButton>(s.events[4]).bit, 1);
}

TEST(InputScript, RefusesMalformedLinesNamingThem) {
    struct Case { const char* text; int line; const char* says; };
    const Case cases[] = {
        {"keys a\njump 3\n", 2, "unknown event"},
        {"wait\n", 1, "wait needs"},
        {"wait -5\n", 1, "wait needs"},
        {"wait 10ms\n", 1, "wait needs"},
        {"\n\nmove 1\n", 3, "move needs"},
        {"move a b\n", 1, "move needs"},
        {"keys <upp>\n", 1, "unknown key"},
        {"keys <up\n", 1, "without"},
        {"keys \\q\n", 1, "unknown escape"},
        {"keys \\x4\n", 1, "hexadecimal"},
        {"keys\n", 1, "without any key"},
        {"down middle\n", 1, "right"},
    };
    for (const auto& c : cases) {
        InputScript s;
        ScriptError e;
        EXPECT_FALSE(parseInputScript(c.text, s, e)) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_NE(e.message.find(c.says), std::string::npos) << c.text << " -> " << e.message;
    }
}

TEST(Mouse, DriverFunctions) {
    Machine& m = testing::freshMachine("wait 1\nmove 50 60\ndown\n");
    m.setMode(VideoMode::Vga640x480);
    initMouse();
    EXPECT_EQ(m.mouse().x(), 320);  // a reset puts the pointer at the centre
    waitms(1);
    EXPECT_FALSE(m.mouse().visible());
    showMousePtr();
    showMousePtr();
    EXPECT_TRUE(m.mouse().visible());
    std::int16_t b = -1, x = -1, y = -1;
    getMousePos(b, x, y);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    setMousePtr(300, 400);
    getMousePos(b, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 400);
    restrictMousePtr(10, 20, 100, 200);  // x 10..100, y 20..200
    getMousePos(b, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    setMousePtr(0, 0);
    getMousePos(b, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

// A press is kept until function 3 reads it, as a driver's press counters
// keep it: a click between two reads is seen once, a held button as long as
// it is held, and a mode switch or reset drops a press not yet read.
TEST(Mouse, APressIsKeptUntilTheButtonsAreRead) {
    struct Case {
        const char* what;
        const char* script;
        bool switchMode;
        std::vector<int> reads;  // bit 0 at each read, one read a frame
    };
    const Case cases[] = {
        {"a click with no time between", "wait 1\ndown\nup\n", false, {1, 0}},
        {"a click of half a frame", "wait 1\ndown\nwait 7\nup\n", false, {1, 0}},
        {"two clicks before one read count once", "wait 1\ndown\nup\ndown\nup\n", false, {1, 0}},
        {"held over several reads", "wait 1\ndown\nwait 40\nup\n", false, {1, 1, 1, 0}},
        {"a press before a mode switch is dropped", "wait 1\ndown\nup\n", true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine& m = testing::freshMachine(c.script);
        m.setMode(VideoMode::Vga640x480);
        initMouse();
        waitms(2);  // the script's press and release, before any read
        if (c.switchMode) m.setMode(VideoMode::Vga640x480);
        std::vector<int> reads;
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            std::int16_t b = 0, x = 0, y = 0;
            getMousePos(b, x, y);
            reads.push_back(b & 1);
            waitms(16);
        }
        EXPECT_EQ(reads, c.reads);
    }
}

TEST(Mouse, APressKeepsWhereItWasMadeWhileTheDragMovesOn) {
    Machine& m = testing::freshMachine("wait 1\nmove 100 50\ndown\nmove 140 60\nmove 150 70\nwait 40\nup\n");
    m.setMode(VideoMode::Vga640x480);
    initMouse();
    waitms(20);
    std::int16_t b = 0, x = 0, y = 0;
    getMousePos(b, x, y);
    EXPECT_EQ(b & 1, 1);
    EXPECT_EQ(std::pair(int(x), int(y)), std::pair(150, 70));
    EXPECT_EQ(std::pair(m.mouse().pressX(0), m.mouse().pressY(0)), std::pair(100, 50));
}

}  // namespace
}  // namespace velmora
