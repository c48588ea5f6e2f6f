// Where the picture sits in the window and which mode pixel the mouse is over.
#include <gtest/gtest.h>

#include <vector>

#include "letterbox.hpp"

namespace velmora::window {
namespace {

TEST(Letterbox, EveryModeFillsTheLargestCentred4By3Rectangle) {
    struct Case {
        int w, h;
        Rect picture;
    } cases[] = {
        {1280, 960, {0, 0, 1280, 960}},      // the default window: no border
        {1280, 1024, {0, 32, 1280, 960}},    // taller: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},  // wider: bars left and right
        {641, 480, {0, 0, 640, 480}},        // an odd pixel left over stays at the right
        {0, 0, {}},                          // minimised
    };
    for (const Case& c : cases) EXPECT_EQ(letterbox(c.w, c.h), c.picture) << c.w << "x" << c.h;
}

TEST(Letterbox, WindowPointsBecomeModePixelsClampedToThePicture) {
    const Rect fullHd{240, 0, 1440, 1080};  // 320x200: a pixel is 4.5 wide and 5.4 tall
    struct Case {
        int wx, wy, width, height;
        Pixel pixel;
    } cases[] = {
        {240, 0, 320, 200, {0, 0}},
        {244, 5, 320, 200, {0, 0}},  // last window point of the first pixel
        {245, 6, 320, 200, {1, 1}},  // first of the next
        {1679, 1079, 320, 200, {319, 199}},
        {100, 500, 320, 200, {0, 92}},        // left border
        {1900, -3, 320, 200, {319, 0}},       // right border, above the window
        {960, 540, 640, 200, {320, 100}},     // text mode: the driver's 640x200 grid
        {960, 540, 640, 480, {320, 240}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixelUnder(fullHd, c.wx, c.wy, c.width, c.height), c.pixel) << c.wx << "," << c.wy;
}

// 320x200 in a 1000x900 window (a pixel 3.125 wide, 3.75 tall), 640x400 text
// in 1280x960, 640x480 in 700x500: every window point of the picture shows the
// pixel the mouse reports there, and the border stays as it was; scaled from
// indices and their colours, the same.
TEST(Letterbox, ScalingShowsAtEachPointThePixelTheMouseReportsThere) {
    struct Case {
        int w, h, windowW, windowH;
    } cases[] = {{320, 200, 1000, 900}, {640, 400, 1280, 960}, {640, 480, 700, 500}};
    std::uint32_t colours[256];
    for (std::uint32_t i = 0; i < 256; ++i) colours[i] = i * 0x010203u + 5;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> indices(std::size_t(c.w) * c.h);
        std::vector<std::uint32_t> picture(indices.size());
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = colours[indices[i] = std::uint8_t(i * 7 + i / 640)];
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE(indexed ? "from indices" : "in colour");
            const int pitch = c.windowW + 3;
            const std::uint32_t border = 0xFFFFFFFF;
            std::vector<std::uint32_t> window(std::size_t(pitch) * c.windowH, border);
            const Rect to = letterbox(c.windowW, c.windowH);
            Rows rows = indexed ? scaleRows(indices.data(), colours, c.w, c.h, 0, c.h, window.data(), pitch, to)
                                : scaleRows(picture.data(), c.w, c.h, 0, c.h, window.data(), pitch, to);
            EXPECT_EQ(rows.top, to.y);
            EXPECT_EQ(rows.bottom, to.y + to.h);
            int wrong = 0;
            for (int y = 0; y < c.windowH; ++y)
                for (int x = 0; x < pitch; ++x) {
                    bool inside = x >= to.x && x < to.x + to.w && y >= to.y && y < to.y + to.h;
                    Pixel p = pixelUnder(to, x, y, c.w, c.h);
                    std::uint32_t want = inside ? picture[std::size_t(p.y) * c.w + p.x] : border;
                    wrong += window[std::size_t(y) * pitch + x] != want;
                }
            EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " in " << c.windowW << "x" << c.windowH;
        }
    }
}

TEST(Letterbox, RedrawingSomeRowsWritesJustTheWindowRowsThatShowThem) {
    std::vector<std::uint32_t> picture(320 * 200, 7);
    std::vector<std::uint32_t> window(1000 * 900, 0);
    const Rect to = letterbox(1000, 900);  // {0, 75, 1000, 750}: 3.75 window rows a row
    Rows rows = scaleRows(picture.data(), 320, 200, 10, 12, window.data(), 1000, to);
    EXPECT_EQ(rows.top, 75 + 38);     // row 10 starts at 37.5
    EXPECT_EQ(rows.bottom, 75 + 45);  // row 12 starts at 45
    int wrong = 0;
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1000; ++x) wrong += window[std::size_t(y) * 1000 + x] != (y >= rows.top && y < rows.bottom ? 7u : 0u);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace velmora::window
