// Where the picture sits in the window, how it is scaled into it, and which
// pixel of the mode a point of the window is over. A PC monitor shows every
// mode at 4:3, so 320x200 gets pixels taller than wide; the rest of the window
// is a black border. Scaling is nearest-pixel (sharp), and the window point
// that shows a pixel is exactly the point the mouse reports as that pixel.
// No SDL here, so all of it can be tested on its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "velmora/present/rect.hpp"

namespace velmora::window {

using velmora::Rect;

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

// The pixel, of `pixels` along an axis, shown at window position `at` of a
// picture that starts at `start` and is `length` long; clamped to the picture.
inline int pixelAlong(int at, int start, int length, int pixels) {
    if (length <= 0) return 0;
    long long p = (long long)(at - start) * pixels;
    int i = int(p >= 0 ? p / length : -1);
    return i < 0 ? 0 : i >= pixels ? pixels - 1 : i;
}

struct Pixel {
    int x = 0, y = 0;
    bool operator==(const Pixel&) const = default;
};

// The pixel of a width x height picture shown in `picture` under the window
// point (wx, wy); points in the border are clamped to the nearest edge pixel.
inline Pixel pixelUnder(const Rect& picture, int wx, int wy, int width, int height) {
    return {pixelAlong(wx, picture.x, picture.w, width), pixelAlong(wy, picture.y, picture.h, height)};
}

// The first window row (from the picture's top) that shows picture row r.
inline int firstRowShowing(int r, int length, int pixels) {
    return int(((long long)r * length + pixels - 1) / pixels);
}

// Scales rows [r0, r1) of a w x h picture into `to` of a window buffer of
// 32-bit pixels (`pitch` pixels a row). Returns the window rows written,
// [top, bottom). Each window row is worked out once and copied for the rows
// below it that show the same picture row. The picture is in colour
// (0x00RRGGBB), or indices with their `colours`.
struct Rows {
    int top = 0, bottom = 0;
};

// `coloursOf(row)` gives the colours of a picture row.
template <class Pixel, class ColoursOf>
inline Rows scaleRowsOf(const Pixel* picture, int w, int h, int r0, int r1, std::uint32_t* window, int pitch,
                        const Rect& to, ColoursOf coloursOf) {
    Rows out{to.y + firstRowShowing(r0, to.h, h), to.y + firstRowShowing(r1, to.h, h)};
    thread_local std::vector<int> across;
    across.resize(std::size_t(to.w));
    for (int x = 0; x < to.w; ++x) across[x] = int((long long)x * w / to.w);
    const Pixel* lastRow = nullptr;
    for (int y = out.top; y < out.bottom; ++y) {
        std::uint32_t* dst = window + std::size_t(y) * pitch + to.x;
        const Pixel* src = picture + std::size_t((long long)(y - to.y) * h / to.h) * w;
        if (src == lastRow) {
            std::memcpy(dst, dst - pitch, std::size_t(to.w) * 4);
            continue;
        }
        const std::uint32_t* colours = coloursOf(src);
        for (int x = 0; x < to.w; ++x) dst[x] = colours[across[x]];
        lastRow = src;
    }
    return out;
}

inline Rows scaleRows(const std::uint32_t* picture, int w, int h, int r0, int r1, std::uint32_t* window, int pitch,
                      const Rect& to) {
    return scaleRowsOf(picture, w, h, r0, r1, window, pitch, to, [](const std::uint32_t* row) { return row; });
}

// Each picture row is turned into colours once, then scaled.
inline Rows scaleRows(const std::uint8_t* picture, const std::uint32_t* colours, int w, int h, int r0, int r1,
                      std::uint32_t* window, int pitch, const Rect& to) {
    thread_local std::vector<std::uint32_t> line;
    line.resize(std::size_t(w));
    return scaleRowsOf(picture, w, h, r0, r1, window, pitch, to, [&](const std::uint8_t* row) {
        for (int x = 0; x < w; ++x) line[std::size_t(x)] = colours[row[x]];
        return line.data();
    });
}

}  // namespace velmora::window
