// Cone-filtered antialiased lines: which fan lines are drawn, in which
// colours and in which order, and the picture they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

using testing::LineCall;

// One fan call and the lines it must come down to. The test redraws these lines with _gLineBres
// and compares the two write logs, so a wrong order fails just as a wrong coordinate does.
struct FanCase {
    const char* name;
    std::function<void()> draw;
    std::vector<LineCall> lines;
};

// The arguments are two end points, the half-widths at those ends and two colour numbers a1 and
// a2. With h the wider half-width, pair i has colour a1 + a2·i/h, offset i at the wider end and
// i·narrower/h at the other, each division cut to a whole number. Half-widths 4 and 2 with colours
// 10 and 20 give, for i = 3, offsets 3 and 2·3/4 = 1 and colour 10 + 60/4 = 25.
TEST(ConeFilter, FansAreTheseLinesInThisOrder) {
    const FanCase cases[] = {
        {"V, equal half-widths: parallel shifts, centre twice, upper first",
         [] { _gAntiAliasedLineV_G(0, 100, 320, 100, 3, 3, 30, 30); },
         {{0, 100, 320, 100, 30}, {0, 100, 320, 100, 30}, {0, 99, 320, 99, 40}, {0, 101, 320, 101, 40},
          {0, 98, 320, 98, 50}, {0, 102, 320, 102, 50}}},
        {"V, wider first end: scaled offsets at the second",
         [] { _gAntiAliasedLineV_G(0, 50, 100, 50, 4, 2, 10, 20); },
         {{0, 50, 100, 50, 10}, {0, 50, 100, 50, 10}, {0, 49, 100, 50, 15}, {0, 51, 100, 50, 15},
          {0, 48, 100, 49, 20}, {0, 52, 100, 51, 20}, {0, 47, 100, 49, 25}, {0, 53, 100, 51, 25}}},
        {"H, wider first end", [] { _gAntiAliasedLineH_G(50, 0, 50, 100, 4, 2, 10, 20); },
         {{50, 0, 50, 100, 10}, {50, 0, 50, 100, 10}, {49, 0, 50, 100, 15}, {51, 0, 50, 100, 15},
          {48, 0, 49, 100, 20}, {52, 0, 51, 100, 20}, {47, 0, 49, 100, 25}, {53, 0, 51, 100, 25}}},
        {"V, wedge", [] { _gAntiAliasedLineV_G(10, 50, 100, 60, 0, 3, 10, 30); },
         {{10, 50, 100, 60, 10}, {10, 50, 100, 60, 10}, {10, 50, 100, 59, 20}, {10, 50, 100, 61, 20},
          {10, 50, 100, 58, 30}, {10, 50, 100, 62, 30}}},
        {"H, wedge", [] { _gAntiAliasedLineH_G(50, 10, 60, 100, 0, 3, 10, 30); },
         {{50, 10, 60, 100, 10}, {50, 10, 60, 100, 10}, {50, 10, 59, 100, 20}, {50, 10, 61, 100, 20},
          {50, 10, 58, 100, 30}, {50, 10, 62, 100, 30}}},
        {"V, half-width 1: the centre line twice", [] { _gAntiAliasedLineV_G(5, 5, 90, 40, 1, 1, 7, 30); },
         {{5, 5, 90, 40, 7}, {5, 5, 90, 40, 7}}},
        {"H, half-width 1", [] { _gAntiAliasedLineH_G(5, 5, 40, 90, 1, 1, 7, 30); },
         {{5, 5, 40, 90, 7}, {5, 5, 40, 90, 7}}},
        // a2·i1 keeps 16 bits and is divided unsigned: 40000/3 = 13333, 80000 - 65536 = 14464, /3 = 4821
        {"V, colour arithmetic in 16 bits, equal half-widths",
         [] { _gAntiAliasedLineV_G(0, 10, 10, 10, 3, 3, 0, 40000); },
         {{0, 10, 10, 10, 0}, {0, 10, 10, 10, 0}, {0, 9, 10, 9, 13333}, {0, 11, 10, 11, 13333},
          {0, 8, 10, 8, 4821}, {0, 12, 10, 12, 4821}}},
        {"V, colour arithmetic in 16 bits, wider first end",
         [] { _gAntiAliasedLineV_G(0, 10, 10, 10, 3, 2, 0, 40000); },
         {{0, 10, 10, 10, 0}, {0, 10, 10, 10, 0}, {0, 9, 10, 10, 13333}, {0, 11, 10, 10, 13333},
          {0, 8, 10, 9, 4821}, {0, 12, 10, 11, 4821}}},
        {"no band: half-widths 0", [] { _gAntiAliasedLineV_G(0, 10, 10, 10, 0, 0, 1, 1); }, {}},
        {"no band: a negative half-width, V", [] { _gAntiAliasedLineV_G(0, 10, 10, 10, -1, 3, 1, 1); }, {}},
        {"no band: a negative half-width, V, other end", [] { _gAntiAliasedLineV_G(0, 10, 10, 10, 3, -1, 1, 1); }, {}},
        {"no band: a negative half-width, H", [] { _gAntiAliasedLineH_G(10, 0, 10, 10, 2, -2, 1, 1); }, {}},
        {"no band: negative half-widths, H", [] { _gAntiAliasedLineH_G(10, 0, 10, 10, -3, -2, 1, 1); }, {}},
    };
    Machine& m = testing::freshMachine();
    for (const FanCase& c : cases) {
        const WriteLog drawn = testing::pixelWrites(m, c.draw);
        // The log holds one colour byte, which is still enough for the 16-bit cases: 4821 leaves
        // 213, while an unwrapped 80000/3 = 26666 would leave 42. An empty list of lines demands
        // an empty log.
        EXPECT_EQ(drawn, testing::linesWrites(m, c.lines)) << c.name;
    }
}

TEST(ConeFilter, BandOfFiveRowsBrightestInTheMiddle) {
    testing::freshMachine();
    setMCGA();
    _gAntiAliasedLineV_G(0, 100, 320, 100, 3, 3, 30, 30);
    // The colours are 30 + 30·i/3 for i = 0, 1, 2, mirrored about row 100. The zeros check that
    // rows 97 and 103 stay untouched.
    const int colours[] = {0, 50, 40, 30, 40, 50, 0};  // rows 97..103
    // Column 0 is left out because the lines run on to x = 320, which shares its offset with
    // column 0 of the next row: (320, 100) is the same byte as (0, 101).
    for (int x = 1; x < 320; ++x)
        for (int row = 0; row < 7; ++row) ASSERT_EQ(vga[testing::offsetOf(x, 97 + row)], colours[row]) << x;
}

TEST(ConeFilter, TrapezoidWideAtTheTopNarrowAtTheBottom) {
    testing::freshMachine();
    setMCGA();
    _gAntiAliasedLineH_G(160, 0, 160, 200, 64, 32, 1, 64);
    for (int x = 0; x < 320; ++x) {
        // Line i starts i columns from the middle in colour 1 + 64·i/64 = 1 + i. The last i is 63,
        // so distance 63 holds colour 64 and distance 64 stays 0.
        const int top = std::abs(x - 160) <= 63 ? 1 + std::abs(x - 160) : 0;
        ASSERT_EQ(vga[testing::offsetOf(x, 0)], top) << x;  // 127 wide, colour 1 in the middle
        // Row 200, just past the screen: each column ends two lines, the later one's colour stays.
        const int bottom = std::abs(x - 160) <= 31 ? 2 + 2 * std::abs(x - 160) : 0;
        ASSERT_EQ(vga[testing::offsetOf(x, 200)], bottom) << x;  // 63 wide
    }
}

TEST(ConeFilter, VerticalLineWithVerticalFanEndsInTheOutermostColour) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const WriteLog drawn = testing::pixelWrites(m, [] { _gAntiAliasedLineV_G(50, 10, 50, 30, 3, 3, 30, 30); });
    // The fan shifts its lines along the direction they already run in, so they pile up in one
    // column instead of forming a band.
    for (const WriteEvent& e : drawn) ASSERT_EQ(e.where % 320, 50);
    // The last pair, i = 2 in colour 50, covers rows 8 to 28 and 12 to 32. Between them they
    // overwrite what the earlier pairs left, so no 30 or 40 survives.
    for (int y = 8; y <= 32; ++y) EXPECT_EQ(vga[testing::offsetOf(50, y)], 50) << y;
    EXPECT_EQ(vga[testing::offsetOf(50, 7)], 0);
    EXPECT_EQ(vga[testing::offsetOf(50, 33)], 0);
}

// The general variant: half-widths 242/(l - 2.4) - 242/(l + 2.4), its own
// green ramp over entries 1..n, shifts t/h at the ends, and a blue test line
// (21, 34)-(300, 190) first.
struct GeneralCase {
    const char* name;
    // The l of the formula above, one for each end. The values 2, -2 and 0 lie within 2.4 of zero,
    // and their cases expect no fan.
    std::int16_t l1, l2;
    // Each is divided by the half-width of its own end to give a sideways shift in pixels: 24 over
    // 12 is 2.
    float t1, t2;
    // The printed text tells which path was taken: "hasjghdif " when the first half-width is the
    // greater, "hasjghdelse" when it is not, and "hasjghd" alone when the fan is refused.
    const char* text;
    // Holds the fan alone; the test puts the blue line in front of it.
    std::vector<LineCall> fan;
};

// The shifts come in with their sign, so a caller passes -2 to move the lower line's first end to
// the left.
std::vector<LineCall> generalFan(int h1, int h2, int x1shift, int x2shift) {
    // (50, 100)-(250, 120); the wider end counts the fan lines.
    std::vector<LineCall> lines;
    const int n = std::max(h1, h2);
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing keeps the cut to the end: for half-widths 113 and 12, i = 50
        // gives 12·50/113 = 5. The divisor is the wider half-width, which is above 0 whenever the
        // loop runs, so two zeros give an empty list and not a division by zero.
        const int near = h1 > h2 ? i : i * h1 / h2, far = h1 > h2 ? h2 * i / h1 : i;
        lines.push_back({50, std::int16_t(100 - near), std::int16_t(250 - x2shift), std::int16_t(120 - far),
                         std::uint16_t(i + 1)});
        // The upper line keeps x = 50 at its first end, while this one moves at both ends. With
        // shifts 2 and 3 even pair 0 is two different lines, (50, 100)-(247, 120) and (52,
        // 100)-(253, 120).
        lines.push_back({std::int16_t(50 + x1shift), std::int16_t(100 + near), std::int16_t(250 + x2shift),
                         std::int16_t(120 + far), std::uint16_t(i + 1)});
    }
    return lines;
}

TEST(ConeFilter, GeneralVariant) {
    const GeneralCase cases[] = {
        // l = 10: h = trunc(31.84 - 19.52) = 12; shifts 24/12 and 36/12
        {"equal distances", 10, 10, 24, 36, "hasjghdelse", generalFan(12, 12, 2, 3)},
        // l = 4: h = trunc(151.25 - 37.81) = 113; the lower line's first end moves left
        {"nearer first end", 4, 10, 226, 24, "hasjghdif ", generalFan(113, 12, -2, 2)},
        {"nearer second end", 10, 4, 24, 226, "hasjghdelse", generalFan(12, 113, 2, 2)},
        // l = 40: h = trunc(6.44 - 5.71) = 0
        {"both half-widths 0: an empty fan", 40, 40, 1, 1, "hasjghdelse", {}},
        {"one half-width 0: no fan", 10, 40, 1, 1, "hasjghd", {}},
        {"one half-width 0, other end", 40, 10, 1, 1, "hasjghd", {}},
        {"a distance within the cone: no fan", 2, 10, 1, 1, "hasjghd", {}},
        {"a negative distance within the cone", 10, -2, 1, 1, "hasjghd", {}},
        {"distance 0", 0, 0, 1, 1, "hasjghd", {}},
    };
    const std::vector<LineCall> testLine = {{21, 34, 300, 190, 1}};
    for (const GeneralCase& c : cases) {
        Machine& m = testing::freshMachine();
        setMCGA();
        // A known filler in the registers lets the checks below see where the ramp stops.
        for (int k = 0; k < 256; ++k) m.registers().at(k) = {1, 2, 3};
        testing::CapturedOutput out;
        testing::Recording rec(m);
        _gAntiAliasedLineG_G(50, 100, 250, 120, c.l1, c.l2, c.t1, c.t2);
        EXPECT_EQ(out.str(), c.text) << c.name;

        const WriteLog first = {{WriteEvent::Port, 0x3C8, 1},
                                {WriteEvent::Port, 0x3C9, 0},
                                {WriteEvent::Port, 0x3C9, 0},
                                {WriteEvent::Port, 0x3C9, 63}};
        // std::equal reads four entries of the log, so a shorter log has to end the test here.
        ASSERT_GE(rec.log.size(), 4u);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), rec.log.begin())) << c.name;
        WriteLog pixels;
        for (const WriteEvent& e : rec.log)
            if (e.kind == WriteEvent::Pixel) pixels.push_back(e);
        WriteLog expected = testing::linesWrites(m, testLine);
        const WriteLog fan = testing::linesWrites(m, c.fan);
        expected.insert(expected.end(), fan.begin(), fan.end());
        EXPECT_EQ(pixels, expected) << c.name;

        // Each step of generalFan adds two lines, so half their number is the length of the ramp.
        const int n = int(c.fan.size() / 2);
        if (n == 0) {
            EXPECT_EQ(m.registers()[1], (Rgb6{0, 0, 63})) << c.name;  // the test line's blue stays
            EXPECT_EQ(m.registers()[2], (Rgb6{1, 2, 3})) << c.name;
        } else {
            // Entry 1 is set twice: blue for the test line, then the ramp's first green, 63, which
            // is what remains.
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(m.registers()[i + 1], (Rgb6{0, std::uint8_t(63 * (n - i) / n), 0})) << c.name << " " << i;
            EXPECT_EQ(m.registers()[n + 1], (Rgb6{1, 2, 3})) << c.name;
        }
    }
}

TEST(ConeFilter, GeneralRampOfTwelve) {
    testing::freshMachine();
    testing::CapturedOutput out;
    _gAntiAliasedLineG_G(50, 100, 250, 120, 10, 10, 0, 0);
    // Written out as numbers, apart from the formula used above: 63·11/12 = 57.75 is cut to 57,
    // and the last entry is 63/12 = 5.
    const std::uint8_t greens[] = {63, 57, 52, 47, 42, 36, 31, 26, 21, 15, 10, 5};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Machine::current().registers()[i + 1], (Rgb6{0, greens[i], 0})) << i;
}

}  // namespace
}  // namespace velmora
