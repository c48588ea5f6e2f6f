// One screen picture: the colour frame a front end shows, the indexed image
// of snapshots and recordings, and the magnifier's colours are the same
// pixels, in every mode; only the pointer and the text cursor are laid over
// the frame.
#include <gtest/gtest.h>

#include "tests/support/test_machine.hpp"
#include "velmora/graphics.hpp"
#include "velmora/present/screen_picture.hpp"

namespace velmora::testing {
namespace {

// Switches the machine to the mode and writes a pattern into that mode's own memory, so that the
// comparisons below never run on a blank screen. A mode other than the two graphics ones falls to
// the console branch. In mode 13h the bytes wrap at 256: pixel 37 gets 259, stored as 3.
void fill(Machine& m, VideoMode mode) {
    m.setMode(mode);
    if (mode == VideoMode::Mode13h) {
        for (int i = 0; i < 64000; ++i) m.displayMemory()[std::size_t(i)] = std::uint8_t(i * 7);
        // Pixel 1 holds index 7, so this changed entry is on the screen; its three unequal parts
        // would show up swapped channels.
        m.registers().at(7) = Rgb6{63, 1, 32};
    } else if (mode == VideoMode::Vga640x480) {
        // A 640-pixel row is 49 runs of 13 and 3 over, so each row starts 3 values further on than
        // the one above, and a picture shifted by a row cannot match.
        for (std::size_t i = 0; i < m.vga640().size(); ++i) m.vga640()[i] = std::uint8_t(i % 13);
    } else {
        m.consoleWrite("Hello \xDB\xB0 world\n\ttabbed");
    }
}

// Packs the colour as 0xRRGGBB, the form of a frame's pixels: {255, 0, 16} gives 0xFF0010.
std::uint32_t paletteColour(const IndexedImage& img, std::size_t i) {
    const auto& c = img.palette[img.pixels[i]];
    return std::uint32_t(c[0]) << 16 | std::uint32_t(c[1]) << 8 | c[2];
}

TEST(ScreenPicture, TheFrameTheImageAndTheMagnifierShowTheSamePixels) {
    for (VideoMode mode : {VideoMode::Mode13h, VideoMode::Vga640x480, VideoMode::Text80x25}) {
        SCOPED_TRACE(int(mode));
        Machine& m = freshMachine();
        fill(m, mode);
        RgbFrame frame;
        // Without the text cursor, which the image does not hold; in text mode it would count as
        // wrong pixels.
        composeFrame(m, frame, false);
        const IndexedImage img = screenImage(m);
        const ModeSize size = modeSize(mode);
        // Fatal, because the loops below index the pixels by these sizes.
        ASSERT_EQ((ModeSize{frame.width, frame.height}), size);
        ASSERT_EQ((ModeSize{img.width, img.height}), size);
        EXPECT_EQ((ModeSize{m.width(), m.height()}), size);
        int wrong = 0, magnified = 0;
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) wrong += frame.pixels[i] != paletteColour(img, i);
        // A sample: 29 rows by 64 columns in mode 13h. Steps of 7 and 5 share no factor with a
        // 16-line, 8-column text cell, so every place within a cell is still met.
        for (int y = 0; y < size.height; y += 7)
            for (int x = 0; x < size.width; x += 5)
                magnified += colourAt(m, x, y) != frame.pixels[std::size_t(y) * size.width + x];
        EXPECT_EQ(wrong, 0) << "frame pixels that differ from the image";
        EXPECT_EQ(magnified, 0) << "magnifier colours that differ from the frame";
    }
}

TEST(ScreenPicture, OnlyThePointerAndTheCursorAreLaidOverTheFrame) {
    Machine& m = freshMachine();
    fill(m, VideoMode::Mode13h);
    RgbFrame plain, pointed;
    composeFrame(m, plain);
    m.mouse().show();
    m.mouse().setPosition(100, 50);
    composeFrame(m, pointed);
    int differ = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool d = plain.pixels[std::size_t(y) * 320 + x] != pointed.pixels[std::size_t(y) * 320 + x];
            differ += d;
            outside += d && (x < 100 || x >= 112 || y < 50 || y >= 66);
        }
    // Without this, a pointer that was never drawn would pass the box check.
    EXPECT_GT(differ, 20);
    EXPECT_EQ(outside, 0) << "pointer pixels outside its 12x16 box";
    // Taken while the pointer is still shown; 64000 is 320 x 200, one byte a pixel.
    EXPECT_EQ(screenImage(m).pixels, std::vector<std::uint8_t>(m.displayMemory().begin(), m.displayMemory().begin() + 64000))
        << "the pointer reached the image";

    fill(m, VideoMode::Text80x25);
    RgbFrame off, on;
    composeFrame(m, off, false);
    // If a pointer is shown it is in both frames alike, so only the text cursor can make them
    // differ.
    composeFrame(m, on, true);
    const int row = m.text().cursorRow(), col = m.text().cursorCol();
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            // The cursor is the last two lines of its 8x16 cell: at row 1, column 3 it covers x 24
            // to 31, y 30 and 31. The comparison fails on a missing cursor pixel as well as on a
            // stray one.
            const bool underline = y / 16 == row && x / 8 == col && y % 16 >= 14;
            ASSERT_EQ(off.pixels[std::size_t(y) * 640 + x] != on.pixels[std::size_t(y) * 640 + x], underline)
                << x << "," << y;
        }
}

// The 640x480 screen is looked at again only in the rows written since the
// last look; a row written over with what it showed already is no change.
TEST(ScreenChanges, The640x480ScreenShowsEveryWriteAndNoRedrawOfTheSame) {
    Machine& m = freshMachine();
    std::int16_t gd = 0, gm;
    initgraph(&gd, &gm, "");
    ScreenChanges a, b;
    EXPECT_TRUE(a.changed(m));
    // With a last colour of 2 the offsets are 1, 2 and 2, so the third text covers the second.
    // Drawing it again passes through other colours but ends with the same pixels, so a watcher
    // that merely noted writes would report a change.
    auto title = [](int last) {
        for (int colour : {1, 14, last}) {
            setcolor(colour);
            outtextxy(68 + colour % 3, 8 + colour % 3, "Welcome");
        }
    };
    title(2);
    EXPECT_TRUE(a.changed(m)) << "text drawn";
    title(2);
    EXPECT_FALSE(a.changed(m)) << "the same text drawn again over itself";
    // BIOS function 0Ch writes one pixel: colour 5 at column 639, row 479, the last of the screen.
    std::uint16_t ax = 0x0C05, bx = 0, cx = 639, dx = 479;
    m.interrupt(0x10, ax, bx, cx, dx);
    // This look must not use up the change that the first watcher has yet to see.
    EXPECT_TRUE(b.changed(m)) << "another watcher's first look";
    EXPECT_TRUE(a.changed(m)) << "a pixel written through the BIOS, after another watcher looked";
    EXPECT_FALSE(a.changed(m));
    m.vga640()[640 * 300] = 9;
    EXPECT_TRUE(a.changed(m)) << "a pixel written straight into the screen";
    EXPECT_FALSE(a.changed(m));

    // A new machine's screen, after a look at the old one.
    Machine& fresh = freshMachine();
    initgraph(&gd, &gm, "");
    // The watcher still remembers the old machine's screen, and must not take the new one for it.
    EXPECT_TRUE(a.changed(fresh));
}

}  // namespace
}  // namespace velmora::testing
