// The smallest window that shows a mode whole: its picture, 4:3 in the
// letterbox, is at least the mode's own pixels in each direction. Scaled
// below that, nearest-pixel scaling drops whole columns and rows, and text
// loses the strokes of its glyphs. No SDL here, so it can be tested alone.
#pragma once

namespace velmora::window {

struct WindowSize {
    int w = 0, h = 0;
    bool operator==(const WindowSize&) const = default;
};

// For a mode of `width` x `height` pixels.
inline WindowSize nativeWindowSize(int width, int height) {
    // The picture's width is the window's; its height three quarters of it.
    int w = width;
    if (w * 3 < height * 4) w = (height * 4 + 2) / 3;
    return {w, (w * 3 + 3) / 4};
}

}  // namespace velmora::window
