// Palette animation: rotations of pall into the registers, whole-palette
// fades, and the logo's fades with their pauses, in machine time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

using Palette = std::array<Rgb6, 256>;

// Entry k of pall: (k mod 64, k div 4, (5k + 1) mod 64); no two alike.
Palette loadPall() {
    Palette p;
    for (int k = 0; k < 256; ++k) {
        p[k] = {std::uint8_t(k % 64), std::uint8_t(k / 4), std::uint8_t((5 * k + 1) % 64)};
        pall[3 * k] = p[k].r, pall[3 * k + 1] = p[k].g, pall[3 * k + 2] = p[k].b;
    }
    return p;
}

Palette pallNow() {
    Palette p;
    for (int k = 0; k < 256; ++k) p[k] = {pall[3 * k], pall[3 * k + 1], pall[3 * k + 2]};
    return p;
}

// Entries 1..200 moved on by `by` entries, the rest in place.
Palette rotated(const Palette& p, int by) {
    Palette q = p;
    for (int k = 1; k <= 200; ++k) q[(k - 1 + by) % 200 + 1] = p[k];
    return q;
}

TEST(Rotation, EachVariantLoadsTheRotatedPaletteItsOwnWay) {
    struct Case {
        const char* name;
        void (*play)();
        Rgb6 (*shown)(Rgb6);
    };
    const Case cases[] = {
        {"PalPlay", PalPlay, [](Rgb6 e) { return e; }},
        {"PalPlayGRB", PalPlayGRB, [](Rgb6 e) { return Rgb6{e.g, e.r, e.b}; }},
        {"PalPlayGBR", PalPlayGBR, [](Rgb6 e) { return Rgb6{e.g, e.b, e.r}; }},
        {"PalPlayGrey", PalPlayGrey, [](Rgb6 e) { return Rgb6{e.r, e.r, e.r}; }},
    };
    for (const Case& c : cases) {
        Machine& m = testing::freshMachine();
        waitms(5);
        const Palette before = loadPall();
        const auto waits = m.retraceWaits();
        c.play();
        EXPECT_EQ(m.retraceWaits(), waits + 1) << c.name;
        EXPECT_TRUE(m.clock().inRetrace(m.clock().now())) << c.name;
        const Palette after = rotated(before, 1);
        EXPECT_EQ(pallNow(), after) << c.name;  // pall keeps its channel order
        EXPECT_EQ(after[1], before[200]);
        EXPECT_EQ(after[2], before[1]);
        for (int k = 0; k < 256; ++k) ASSERT_EQ(m.registers()[k], c.shown(after[k])) << c.name << " " << k;
    }
}

TEST(Rotation, GreyOfARedlessEntryIsBlack) {
    Machine& m = testing::freshMachine();
    loadPall();
    pall[3 * 10] = 0, pall[3 * 10 + 1] = 40, pall[3 * 10 + 2] = 50;
    PalPlayGrey();
    EXPECT_EQ(m.registers()[11], (Rgb6{0, 0, 0}));
}

TEST(Rotation, TwoHundredTurnsComeBackToTheStart) {
    Machine& m = testing::freshMachine();
    const Palette start = loadPall();
    const auto waits = m.retraceWaits();
    for (int i = 0; i < 199; ++i) PalPlay();
    EXPECT_NE(pallNow(), start);
    PalPlay();
    EXPECT_EQ(pallNow(), start);
    EXPECT_EQ(m.retraceWaits(), waits + 200);
    EXPECT_EQ(m.registers().all(), start);
}

TEST(Rotation, ExchangedChannelsDoNotStickToPall) {
    Machine& m = testing::freshMachine();
    const Palette start = loadPall();
    PalPlayGRB();
    PalPlay();
    EXPECT_EQ(pallNow(), rotated(start, 2));
    EXPECT_EQ(m.registers().all(), rotated(start, 2));
}

// Saved: registers of a pattern. Blacked out, then faded up, except one
// component left above its target.
TEST(Fades, FadeUpAfterBlackoutRestoresTheSavedPalette) {
    Machine& m = testing::freshMachine();
    setMCGA();
    for (int k = 0; k < 256; ++k) m.registers().at(k) = {std::uint8_t(k % 64), std::uint8_t(63 - k % 64), 63};
    m.registers().at(5).r = 20;
    const Palette saved = m.registers().all();
    GrabPallette();
    Blackout();
    m.registers().at(5).r = 30;  // above its saved 20: stays
    const auto waits = m.retraceWaits();
    _gFadeUp();
    EXPECT_EQ(m.retraceWaits(), waits + 64);
    Palette expected = saved;
    expected[5].r = 30;
    EXPECT_EQ(m.registers().all(), expected);
}

TEST(Fades, FadeUpWithNothingSavedChangesNothing) {
    Machine& m = testing::freshMachine();
    std::memset(pall2, 0, sizeof pall2);
    setMCGA();
    const Palette before = m.registers().all();
    _gFadeUp();
    EXPECT_EQ(m.registers().all(), before);
}

// Each frame reads and writes every register; the written values show the
// descent frame by frame.
TEST(Fades, FadeDownLowersEachComponentOneAFrame) {
    Machine& m = testing::freshMachine();
    setMCGA();
    m.registers().at(3) = {63, 30, 1};
    m.registers().at(4) = {0, 2, 0};
    testing::Recording rec(m);
    _gFadeDown();
    ASSERT_EQ(rec.log.size(), 64u * 256 * 5);  // read index, write index, three data
    auto written = [&](int frame, int reg) {
        const WriteEvent* e = &rec.log[(frame * 256 + reg) * 5];
        EXPECT_EQ(e[0].where, 0x3C7);
        EXPECT_EQ(e[1].where, 0x3C8);
        return Rgb6{e[2].value, e[3].value, e[4].value};
    };
    auto down = [](int v, int frame) { return std::uint8_t(std::max(v - frame - 1, 0)); };
    for (int frame = 0; frame < 64; ++frame) {
        ASSERT_EQ(written(frame, 3), (Rgb6{down(63, frame), down(30, frame), down(1, frame)})) << frame;
        ASSERT_EQ(written(frame, 4), (Rgb6{0, down(2, frame), 0})) << frame;
    }
    for (int k = 0; k < 256; ++k) ASSERT_EQ(m.registers()[k], (Rgb6{0, 0, 0})) << k;
}

// The logo's registers 1..8: a green below 63 div i rises by one after a
// pause of 200·i ms; a green above 15 div i falls by two after 1000 div i.
struct LogoCase {
    int reg;
    std::uint8_t green, after;  // register `reg` alone moves; the others sit at their limit
    int pauseMs;
};

constexpr std::uint8_t upLimit(int i) { return std::uint8_t(63 / i); }
constexpr std::uint8_t downLimit(int i) { return std::uint8_t(15 / i); }

void runLogoFade(void (*fade)(), const std::uint8_t greens[9], const LogoCase& c, std::uint8_t (*limit)(int)) {
    Machine& m = testing::freshMachine();
    for (int i = 1; i <= 8; ++i) m.registers().at(i) = {9, greens[i], 9};
    m.registers().at(c.reg).g = c.green;
    const auto t0 = m.clock().now();
    const auto waits = m.retraceWaits();
    fade();
    const double elapsed = double(m.clock().now() - t0);
    EXPECT_EQ(m.retraceWaits(), waits + 8);
    EXPECT_GE(elapsed, c.pauseMs * 1e6) << "register " << c.reg;
    EXPECT_LE(elapsed, c.pauseMs * 1e6 + 8 * m.clock().period()) << "register " << c.reg;
    for (int i = 1; i <= 8; ++i) {
        const std::uint8_t g = i == c.reg ? c.after : limit(i);
        EXPECT_EQ(m.registers()[i], (Rgb6{0, g, 0})) << "register " << i;  // red and blue cleared
    }
}

TEST(LogoFades, UpRaisesEachGreenBelowItsLimitAfterAPause) {
    const LogoCase cases[] = {
        {1, 62, 63, 200},  {2, 30, 31, 400},   {3, 20, 21, 600},   {4, 14, 15, 800},
        {5, 11, 12, 1000}, {6, 9, 10, 1200},   {7, 8, 9, 1400},    {8, 6, 7, 1600},
        {1, 63, 63, 0},    {4, 15, 15, 0},     {8, 40, 40, 0},  // at or above the limit: no pause
    };
    std::uint8_t limits[9];
    for (int i = 1; i <= 8; ++i) limits[i] = upLimit(i);
    for (const auto& c : cases) runLogoFade(_gLogoFadeUp, limits, c, [](int i) { return upLimit(i); });
}

TEST(LogoFades, DownLowersEachGreenAboveItsLimitAfterAPause) {
    const LogoCase cases[] = {
        {1, 16, 14, 1000}, {2, 8, 6, 500},  {3, 6, 4, 333},  {4, 4, 2, 250},
        {5, 4, 2, 200},    {6, 3, 1, 166},  {7, 3, 1, 142},  {8, 2, 0, 125},
        {8, 1, 1, 0},      {1, 15, 15, 0},  {3, 0, 0, 0},  // at or below the limit: no pause
    };
    std::uint8_t limits[9];
    for (int i = 1; i <= 8; ++i) limits[i] = downLimit(i);
    for (const auto& c : cases) runLogoFade(_gLogoFadeDown, limits, c, [](int i) { return downLimit(i); });
}

// All eight pausing: 7200 ms up, 2716 ms down. The last register's pause is
// the last thing either fade does, so it can be measured exactly.
TEST(LogoFades, LongestPauses) {
    struct Case { void (*fade)(); std::uint8_t green; double totalMs, lastMs; };
    for (const Case& c : {Case{_gLogoFadeUp, 0, 7200, 1600}, Case{_gLogoFadeDown, 63, 2716, 125}}) {
        Machine& m = testing::freshMachine();
        for (int i = 1; i <= 8; ++i) m.registers().at(i) = {0, c.green, 0};
        const auto t0 = m.clock().now();
        c.fade();
        const auto t1 = m.clock().now();
        EXPECT_GE(double(t1 - t0), c.totalMs * 1e6);
        EXPECT_LE(double(t1 - t0), c.totalMs * 1e6 + 8 * m.clock().period());
        const auto lastRetrace = t1 - RetraceClock::Nanos(c.lastMs * 1e6);
        EXPECT_EQ(m.clock().nextFrameStart(lastRetrace - 1), lastRetrace);  // a retrace began there
    }
}

}  // namespace
}  // namespace velmora
