// The text console: the DOS rules for writing, and `cin` reading typed lines.
#include <gtest/gtest.h>

#include <sstream>

#include "kit/device/device.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora {
namespace {

TEST(TextScreen, FollowsTheConsoleRules) {
    TextScreen t;
    t.write("ab\ncd");
    EXPECT_EQ(t.rowText(0), "ab");
    EXPECT_EQ(t.rowText(1), "cd");
    EXPECT_EQ(t.cursorRow(), 1);
    EXPECT_EQ(t.cursorCol(), 2);

    t.clear();
    t.write("a\tb\t\tc");  // tabs stop at multiples of 8
    EXPECT_EQ(t.rowText(0), "a       b               c");

    t.clear();
    t.write(std::string(80, 'x') + "y");  // column 79 wraps at once
    EXPECT_EQ(t.rowText(0), std::string(80, 'x'));
    EXPECT_EQ(t.rowText(1), "y");
    t.clear();
    t.write(std::string(80, 'x') + "\n");  // so a full line and a newline leave an empty row
    EXPECT_EQ(t.cursorRow(), 2);
}

TEST(TextScreen, ScrollsPastTheBottomRow) {
    TextScreen t;
    for (int i = 0; i < 25; ++i) t.write("line " + std::to_string(i) + "\n");
    EXPECT_EQ(t.rowText(0), "line 1");
    EXPECT_EQ(t.rowText(23), "line 24");
    EXPECT_EQ(t.rowText(24), "");
    EXPECT_EQ(t.cursorRow(), 24);
    t.write("\xDB\xB3");  // bytes 128..255 are kept as CP437 codes
    EXPECT_EQ(t.cell(24, 0).ch, 0xDB);
    EXPECT_EQ(t.cell(24, 1).ch, 0xB3);
}

TEST(Console, CoutWritesThroughToTheScreen) {
    Machine& m = testing::freshMachine();
    clrscr();
    cout << "n=" << std::int16_t(-12) << ' ' << 1.5f << endl << "next";
    EXPECT_EQ(m.text().rowText(0), "n=-12 1.5");
    EXPECT_EQ(m.text().rowText(1), "next");
}

struct NumberCase {
    const char* typed;
    std::vector<int> reads;  // value, or -1 not a number, -2 end of input
};

TEST(Console, ReadNumberTakesCIntegersAndRefusesTheRest) {
    const NumberCase cases[] = {
        {"7\n", {7, -2}},
        {"1 2\n", {1, 2, -2}},
        {"\n\n  \n3\n", {3, -2}},
        {"0x1A 012 -0 +9\n", {26, 10, 0, 9, -2}},
        {"abc 4\n", {-1, 4, -2}},
        {"12abc\n", {12, -1, -2}},
        {"65535 65536 99999 -5\n", {65535, -1, -1, -1, -2}},
        {"65546\n", {-1, -2}},  // never its low 16 bits: 65546 is not 10
        {"- x\n", {-1, -1, -2}},
        {"", {-2}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.typed);
        std::vector<int> got;
        while (true) {
            std::uint16_t v = 0;
            NumberRead r = readNumber(in, v);
            got.push_back(r == NumberRead::Number ? v : r == NumberRead::NotNumber ? -1 : -2);
            if (r == NumberRead::End || got.size() > 10) break;
        }
        EXPECT_EQ(got, c.reads) << "typed: " << c.typed;
    }
}

TEST(Console, CinReadsEchoedLinesFromTheKeyboard) {
    Machine& m = testing::freshMachine("keys 1 2\\n\nkeys 4\\b5\\n\n");
    clrscr();
    std::uint16_t a = 0, b = 0, c = 0;
    ASSERT_EQ(readNumber(a), NumberRead::Number);
    ASSERT_EQ(readNumber(b), NumberRead::Number);  // the rest of the same line
    ASSERT_EQ(readNumber(c), NumberRead::Number);  // Backspace edited the second line
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(m.text().rowText(0), "1 2");
    EXPECT_EQ(m.text().rowText(1), "5");
}

// (F12 is the teaching aids' key for faster, which a script works instead:
// F10, the program's, stands for the far function keys here.)
TEST(Keyboard, ExtendedKeysGiveTwoCodes) {
    testing::freshMachine("keys a<up><f10>\\e\n");
    const int expected[] = {'a', 0, 72, 0, 68, 27};
    for (int code : expected) EXPECT_EQ(getch(), code);
    EXPECT_THROW(getch(), InputEnded);
}

TEST(Keyboard, KbhitLeavesTheKeyAndScriptWaitsPassMachineTime) {
    Machine& m = testing::freshMachine("wait 100\nkeys x\n");
    int polls = 0;
    while (!kbhit()) ++polls;
    EXPECT_EQ(polls, 99);  // each poll costs a millisecond of machine time
    EXPECT_EQ(getch(), 'x');
    EXPECT_GE(m.clock().now(), 100'000'000);
    EXPECT_THROW(kbhit(), InputEnded);  // used up: the program is ended
}

TEST(Runtime, RandIsFifteenBitsAndTheSameEveryRun) {
    testing::freshMachine();
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        int r = rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        first.push_back(r);
    }
    testing::freshMachine();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rand(), first[i]);
}

TEST(Runtime, WaitmsPassesMachineTime) {
    Machine& m = testing::freshMachine();
    auto t0 = m.clock().now();
    waitms(1600);
    EXPECT_EQ(m.clock().now() - t0, 1'600'000'000);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The teaching aids' keys in a script work the aids and never reach the
// program: F12 makes the machine faster, F5 pauses (and the script's wait
// passes while it stands), F5 again resumes; the program reads only 'a' and 'b'.
TEST(Keyboard, TheAidsKeysInAScriptWorkTheAidsAndNeverReachTheProgram) {
    Machine& m = testing::freshMachine("keys a<f12><f5>\nwait 500\nkeys <f5>b\n", 6100);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(m.speed(), 6100u * 2);
    EXPECT_TRUE(m.paused());
    memPutPixel(1, 1, 1);  // holds: the script's clock goes on to its next line, which resumes
    EXPECT_FALSE(m.paused());
    EXPECT_EQ(getch(), 'b');
    EXPECT_LT(m.clock().now(), 500'000'000) << "the wait passed while the machine stood";
    EXPECT_THROW(getch(), InputEnded);
}

}  // namespace
}  // namespace velmora
