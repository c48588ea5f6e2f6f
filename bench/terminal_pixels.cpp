// The terminal's image of a graphics picture (pixel_protocol): one frame
// encoded as sixel (libsixel) or as kitty's graphics protocol, for the
// 640x480 menu at every pixel and the 320x200 mode scaled up to 640x480 and
// down to an 80x25 terminal of 6x13 cells (416x312). `frame_share` is the
// time as a share of one frame at 70.09 Hz (below 1: the encoder keeps up
// with the VGA's frame rate); `bytes` is what one frame sends.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/front/terminal/pixel_protocol.hpp"

namespace {

using namespace velmora;
using namespace velmora::terminal;

// A picture of `colours` colours in diagonal bands, as the title's fan.
RgbFrame bands(int w, int h, int colours) {
    RgbFrame f{w, h, std::vector<std::uint32_t>(std::size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t i = std::uint32_t((x + y) / 3 % colours);
            f.pixels[std::size_t(y) * w + x] = (i * 4) << 16 | (255 - i) << 8 | (i * 7 & 255);
        }
    return f;
}

void encodeFrame(benchmark::State& state, PixelProtocol protocol, int w, int h, int colours, PixelPlace place) {
    const RgbFrame frame = bands(w, h, colours);
    PixelImage image;
    std::string out;
    for (auto _ : state) {
        out.clear();
        image.encode(protocol, frame, place, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) / 70.09, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Sixel640x480(benchmark::State& s) { encodeFrame(s, PixelProtocol::Sixel, 640, 480, 16, {640, 480, 0, 0}); }
void Sixel320x200Up(benchmark::State& s) { encodeFrame(s, PixelProtocol::Sixel, 320, 200, 64, {640, 480, 0, 0}); }
void Sixel320x200In80x25(benchmark::State& s) { encodeFrame(s, PixelProtocol::Sixel, 320, 200, 64, {416, 312, 0, 0}); }
void Kitty640x480(benchmark::State& s) { encodeFrame(s, PixelProtocol::Kitty, 640, 480, 16, {640, 480, 0, 0}); }
BENCHMARK(Sixel640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(Sixel320x200Up)->Unit(benchmark::kMillisecond);
BENCHMARK(Sixel320x200In80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(Kitty640x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
