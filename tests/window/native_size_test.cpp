// The window's smallest size: at it every pixel column and row of the mode
// reaches the window, so no stroke of a glyph is lost; any smaller and some are.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "letterbox.hpp"
#include "native_size.hpp"

namespace velmora::window {
namespace {

// How many of the picture's columns and rows the window shows at w x h.
std::pair<int, int> shownColumnsAndRows(int width, int height, int w, int h) {
    std::vector<std::uint32_t> picture(std::size_t(width) * height);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint32_t(i);
    std::vector<std::uint32_t> window(std::size_t(w) * h, 0xFFFFFFFF);
    const Rect to = letterbox(w, h);
    scaleRows(picture.data(), width, height, 0, height, window.data(), w, to);
    std::set<int> columns, rows;
    for (int y = to.y; y < to.y + to.h; ++y)
        for (int x = to.x; x < to.x + to.w; ++x) {
            const std::uint32_t p = window[std::size_t(y) * w + x];
            columns.insert(int(p % width));
            rows.insert(int(p / width));
        }
    return {int(columns.size()), int(rows.size())};
}

TEST(NativeWindowSize, ShowsEveryColumnAndRowOfEachModeAndNoSmallerWindowDoes) {
    struct Case {
        const char* mode;
        int width, height;
        WindowSize least;
    } cases[] = {
        {"text 80x25", 640, 400, {640, 480}},
        {"320x200", 320, 200, {320, 240}},
        {"640x480", 640, 480, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const WindowSize least = nativeWindowSize(c.width, c.height);
        EXPECT_EQ(least, c.least);
        EXPECT_EQ(shownColumnsAndRows(c.width, c.height, least.w, least.h), std::make_pair(c.width, c.height));
        for (const WindowSize smaller : {WindowSize{least.w - 1, least.h}, WindowSize{least.w, least.h - 1}}) {
            const auto [columns, rows] = shownColumnsAndRows(c.width, c.height, smaller.w, smaller.h);
            EXPECT_TRUE(columns < c.width || rows < c.height)
                << smaller.w << "x" << smaller.h << " still shows the whole mode: the minimum is too large";
        }
    }
    // The window users found: text at 533x400 lost a column in six.
    EXPECT_EQ(shownColumnsAndRows(640, 400, 533, 400).first, 533);
}

}  // namespace
}  // namespace velmora::window
