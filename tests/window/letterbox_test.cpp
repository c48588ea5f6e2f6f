// Where the picture sits in the window and which mode pixel the mouse is over.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora::window
