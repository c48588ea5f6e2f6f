// What the window costs a frame when the picture changes: composing the mode
// in 24-bit colour, and scaling it into the window's pixels (the window then
// hands those to the display). The counter frame_share is the time as a share
// of one 1/70 s frame of mode 13h; the window should stay well under 0.1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/front/window/letterbox.hpp"
#include "velmora/present/screen_picture.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {
namespace {

Machine& machineIn(VideoMode mode) {
    Machine::Options options;
    options.speed = Machine::unlimitedSpeed;
    Machine::install(std::make_unique<Machine>(makeHeadless({}), options));
    Machine& m = Machine::current();
    m.setMode(mode);
    std::uint32_t seed = 1;
    for (int i = 0; i < 64000; ++i) m.displayMemory()[i] = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    for (int i = 0; i < 25 * 80 - 1; ++i) m.text().put(std::uint8_t('!' + i % 90));
    return m;
}

// Runs `body` as the benchmark's loop and reports its time as a share of a frame.
template <class Body>
void timeAsFrameShare(benchmark::State& state, Body body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.counters["frame_share"] = spent.count() / double(state.iterations()) * textAndMode13Hz;
}

void composeMode13h(benchmark::State& state) {
    Machine& m = machineIn(VideoMode::Mode13h);
    RgbFrame frame;
    timeAsFrameShare(state, [&] {
        composeFrame(m, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    });
}
BENCHMARK(composeMode13h);

void composeText(benchmark::State& state) {
    Machine& m = machineIn(VideoMode::Text80x25);
    RgbFrame frame;
    timeAsFrameShare(state, [&] {
        composeFrame(m, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    });
}
BENCHMARK(composeText);

// Compose and scale the whole picture into a window of the given size.
template <VideoMode mode>
void composeAndScale(benchmark::State& state) {
    Machine& m = machineIn(mode);
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<std::uint32_t> window(std::size_t(w) * h);
    const window::Rect to = window::letterbox(w, h);
    RgbFrame frame;
    timeAsFrameShare(state, [&] {
        composeFrame(m, frame);
        window::scaleRows(frame.pixels.data(), frame.width, frame.height, 0, frame.height, window.data(), w, to);
        benchmark::DoNotOptimize(window.data());
    });
}
BENCHMARK(composeAndScale<VideoMode::Mode13h>)->Args({960, 720})->Args({1280, 960})->Args({1920, 1080})->Args({3840, 2160});
BENCHMARK(composeAndScale<VideoMode::Text80x25>)->Args({1280, 960});

// The window's surface from the mode's indices and colours (no colour
// picture first): what a change of colours costs where the window scales.
void scaleFromIndices(benchmark::State& state) {
    Machine& m = machineIn(VideoMode::Mode13h);
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<std::uint32_t> window(std::size_t(w) * h);
    const window::Rect to = window::letterbox(w, h);
    std::uint32_t colours[256];
    timeAsFrameShare(state, [&] {
        for (int i = 0; i < 256; ++i) colours[i] = rgb888(m.registers()[i]);
        window::scaleRows(m.displayMemory().data(), colours, 320, 200, 0, 200, window.data(), w, to);
        benchmark::DoNotOptimize(window.data());
    });
}
BENCHMARK(scaleFromIndices)->Args({1280, 960});

// Where the display scales: compose, and copy the mode's own pixels into a
// streaming texture's memory (what SDL_UpdateTexture does on the CPU; the
// scaling to the window is the display's). The window size does not matter.
template <VideoMode mode>
void composeAndUpload(benchmark::State& state) {
    Machine& m = machineIn(mode);
    RgbFrame frame;
    composeFrame(m, frame);
    std::vector<std::uint32_t> texture(frame.pixels.size());
    timeAsFrameShare(state, [&] {
        composeFrame(m, frame);
        std::memcpy(texture.data(), frame.pixels.data(), frame.pixels.size() * 4);
        benchmark::DoNotOptimize(texture.data());
    });
}
BENCHMARK(composeAndUpload<VideoMode::Mode13h>);
BENCHMARK(composeAndUpload<VideoMode::Text80x25>);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
