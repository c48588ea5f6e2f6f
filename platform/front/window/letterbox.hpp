// Where the picture sits in the window, and which pixel of the mode a point
// of the window is over. A PC monitor shows every mode at 4:3, so 320x200 gets
// pixels taller than wide; the rest of the window is a black border.
// No SDL here, so the arithmetic can be tested on its own.
#pragma once

namespace velmora::window {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in a window of w x h.
inline Rect letterbox(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    if (w * 3 > h * 4) {
        int rw = h * 4 / 3;
        return {(w - rw) / 2, 0, rw, h};
    }
    int rh = w * 3 / 4;
    return {0, (h - rh) / 2, w, rh};
}

// The pixel of a width x height picture shown in `picture` under the window
// point (wx, wy); points in the border are clamped to the nearest edge pixel.
struct Pixel {
    int x = 0, y = 0;
    bool operator==(const Pixel&) const = default;
};

inline int pixelAlong(int at, int start, int length, int pixels) {
    if (length <= 0) return 0;
    long long p = (long long)(at - start) * pixels;
    int i = int(p >= 0 ? p / length : -1);
    return i < 0 ? 0 : i >= pixels ? pixels - 1 : i;
}

inline Pixel pixelUnder(const Rect& picture, int wx, int wy, int width, int height) {
    return {pixelAlong(wx, picture.x, picture.w, width), pixelAlong(wy, picture.y, picture.h, height)};
}

}  // namespace velmora::window
