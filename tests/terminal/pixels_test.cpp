// Real pixels in the terminal: the terminal's answers to the questions asked
// at the start told apart from keys typed meanwhile, where the image stands,
// and the sixel image read back by libsixel's own decoder, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/front/terminal/pixel_protocol.hpp"

#if VELMORA_SIXEL
#include <sixel.h>
#endif

namespace velmora::testing {
namespace {

using terminal::PixelPlace;
using terminal::PixelProtocol;
using terminal::PixelTerminal;

// The attributes answer, ending in "c", is what makes the result true; the kitty and cell size
// answers are optional. Sixel support is reported through its own flag and leaves the protocol at
// None. It needs a whole parameter 4, so 40 does not count. A refusal from kitty is removed from
// the input like an OK, but selects nothing.
TEST(TerminalPixels, TheAnswersAreToldApartFromKeys) {
    struct Case {
        const char* what;
        std::string in;
        bool done, sixel;
        PixelProtocol protocol;
        // The cell size answer gives height before width: "6;20;10t" is a cell 10 wide and 20
        // high.
        int cellW, cellH;
        std::string left;
    } cases[] = {
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", true, false, PixelProtocol::Kitty, 10, 20, ""},
        {"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true, PixelProtocol::None, 0, 0, ""},
        {"no graphics, a key before and after", "a\x1b[?1;2cb", true, false, PixelProtocol::None, 0, 0, "ab"},
        {"kitty's refusal", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?62c", true, false, PixelProtocol::None, 0, 0, ""},
        {"40 is no 4", "\x1b[?62;40c", true, false, PixelProtocol::None, 0, 0, ""},
        {"a cursor key stays", "\x1b[A\x1b[?62;4c", true, true, PixelProtocol::None, 0, 0, "\x1b[A"},
        {"not all here yet", "\x1b[6;20", false, false, PixelProtocol::None, 0, 0, "\x1b[6;20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string in = c.in;
        PixelTerminal t;
        bool sixel = false;
        EXPECT_EQ(terminal::takePixelAnswers(in, t, sixel), c.done);
        EXPECT_EQ(sixel, c.sixel);
        EXPECT_EQ(t.protocol, c.protocol);
        EXPECT_EQ(t.cellW, c.cellW);
        EXPECT_EQ(t.cellH, c.cellH);
        EXPECT_EQ(in, c.left);
    }
}

// One row is kept free for the status line. With 6x13 cells in 80x25, 24 rows give 312 pixels of
// height, 4:3 makes the width 416, and the 64 pixels left over put the image at column 32 / 6 = 5.
// With 10x20 cells in 200x60, the 1180 pixels available shrink to 1179 so that 1572x1179 is
// exactly 4:3.
TEST(TerminalPixels, TheImageIsTheLargest43AboveTheStatusLine) {
    struct Case {
        int cellW, cellH, cols, rows;
        PixelPlace want;
        int needCols, needRows;  // for every pixel of 640x480
    } cases[] = {
        {10, 20, 80, 25, {640, 480, 8, 0}, 64, 25},  // every pixel, just
        {6, 13, 80, 25, {416, 312, 5, 0}, 107, 38},  // smaller than the mode
        {10, 20, 200, 60, {1572, 1179, 21, 0}, 64, 25},
        {0, 0, 80, 25, {0, 0, 0, 0}, 0, 0},          // no cell size: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cellW << "x" << c.cellH << " cells, " << c.cols << "x" << c.rows);
        PixelTerminal t{PixelProtocol::Sixel, c.cellW, c.cellH};
        const PixelPlace p = terminal::pixelPlaceFor(t, c.cols, c.rows);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
        EXPECT_EQ(p.col, c.want.col);
        EXPECT_EQ(p.row, c.want.row);
        int cols = 0, rows = 0;
        // Both counts round up, and the status line adds a row: for 6x13 cells, 640 / 6 gives 107
        // columns and 480 / 13 gives 37 rows, plus one.
        terminal::cellsForEveryPixel(t, 640, 480, cols, rows);
        EXPECT_EQ(cols, c.needCols);
        EXPECT_EQ(rows, c.needRows);
    }
}

// A picture of the 16-colour mode's kind: a few colours in stripes.
RgbFrame stripes(int w, int h) {
    RgbFrame f{w, h, std::vector<std::uint32_t>(std::size_t(w) * h)};
    const std::uint32_t colours[] = {0x000000, 0x00AA00, 0x55FF55, 0xFFFF55, 0x0000AA, 0xFFFFFF};
    // The colour steps every 7 pixels across and every 5 down, so a scaling or row offset mistake
    // lands on a different colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.pixels[std::size_t(y) * w + x] = colours[(x / 7 + y / 5) % 6];
    return f;
}

TEST(TerminalPixels, KittyGetsTheScaledPixelsInChunks) {
    std::string out;
    terminal::PixelImage image;
    image.encode(PixelProtocol::Kitty, stripes(640, 480), {320, 240, 3, 1}, out);
    // The place is counted from 0 and the cursor address from 1 with the row first, so column 3,
    // row 1 becomes "2;4H". m=1 says that more chunks follow; the last one carries m=0.
    EXPECT_EQ(out.rfind("\x1b[2;4H\x1b_Ga=T,f=24,i=1,p=1,q=2,C=1,s=320,v=240,m=1;", 0), 0u) << out.substr(0, 60);
    // 320 x 240 x 3 bytes in base 64, in chunks of 4096.
    const std::size_t data = (320u * 240 * 3 + 2) / 3 * 4;
    // The 230400 bytes become 307200 characters, 75 full chunks; the output must be longer because
    // each chunk has its own framing.
    EXPECT_EQ(out.size() > data, true);
    EXPECT_NE(out.find("m=0;"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
}

#if VELMORA_SIXEL
TEST(TerminalPixels, TheSixelImageDecodesToThePicture) {
    const RgbFrame frame = stripes(640, 480);
    std::string out;
    terminal::PixelImage image;
    image.encode(PixelProtocol::Sixel, frame, {416, 312, 0, 0}, out);
    ASSERT_EQ(out.rfind("\x1b[1;1H\x1bP", 0), 0u) << out.substr(0, 20);
    // The decoder is given the image from its ESC P introducer on, without the cursor move before
    // it.
    const std::string sixel = out.substr(std::string("\x1b[1;1H").size());
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int w = 0, h = 0, colours = 0;
    // With no allocator passed, libsixel allocates both buffers with malloc, so they are released
    // with free below. The pixels come back as one-byte indexes into a palette of three bytes a
    // colour.
    ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(const_cast<char*>(sixel.data())),
                                                 int(sixel.size()), &pixels, &w, &h, &palette, &colours, nullptr)));
    EXPECT_EQ(w, 416);
    EXPECT_GE(h, 312);  // sixel rows come in sixes
    // Still exactly the six stripe colours: scaling picks pixels, where averaging would mix new
    // ones.
    EXPECT_EQ(colours, 6);
    // Each pixel the mode's pixel under it; colours within the sixel
    // format's percent steps.
    int wrong = 0;
    for (int y = 0; y < 312; ++y)
        for (int x = 0; x < 416; ++x) {
            // The same integer scaling as the image: x = 415 reads column 638 of 640. The decoded
            // side steps by the width the decoder returned.
            const std::uint32_t want = frame.pixels[std::size_t(y * 480 / 312) * 640 + x * 640 / 416];
            const unsigned char* c = palette + 3 * pixels[std::size_t(y) * w + x];
            // A percent step is 2.55 levels, so rounding to the nearest moves a channel by less
            // than 2: 0xAA is 66.7%, sent as 67%, which is about 171 instead of 170.
            const int dr = std::abs(c[0] - int(want >> 16 & 255)), dg = std::abs(c[1] - int(want >> 8 & 255)),
                      db = std::abs(c[2] - int(want & 255));
            if (dr > 2 || dg > 2 || db > 2) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    std::free(pixels);
    std::free(palette);
}
#endif

}  // namespace
}  // namespace velmora::testing
