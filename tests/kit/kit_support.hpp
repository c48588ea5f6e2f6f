// Helpers for the kit's tests: what a call wrote, and what it printed.
#pragma once

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora::testing {

using Points = std::vector<std::pair<int, int>>;

// The window offset of a point, wrapped as memPutPixel wraps it.
inline std::uint16_t offsetOf(int x, int y) { return std::uint16_t(320 * y + x); }

// The pixel writes of one call, in order (offset and colour).
template <class Draw>
WriteLog pixelWrites(Machine& m, Draw draw) {
    Recording rec(m);
    draw();
    WriteLog pixels;
    for (const WriteEvent& e : rec.log)
        if (e.kind == WriteEvent::Pixel) pixels.push_back(e);
    return pixels;
}

// The pixel writes of a row of _gLineBres calls, one after the other: how a
// fan or a strip is made, once _gLineBres itself is pinned down.
struct LineCall {
    std::int16_t xa, ya, xb, yb;
    std::uint16_t col;
};
inline WriteLog linesWrites(Machine& m, const std::vector<LineCall>& lines) {
    return pixelWrites(m, [&] {
        for (const LineCall& l : lines) _gLineBres(l.xa, l.ya, l.xb, l.yb, l.col);
    });
}

// Console output, caught while it lives.
class CapturedOutput {
public:
    CapturedOutput() : old_(std::cout.rdbuf(text_.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(old_); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    std::string str() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

}  // namespace velmora::testing
