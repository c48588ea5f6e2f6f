// The terminal front end's cost of one frame of mode 13h in a 160x50
// terminal: the picture turned into cells and the changed cells painted, for
// a full repaint, a frame where the palette rotates (every cell changes, as
// in the title's fan) and one where nothing changed; and the check that a
// standing picture costs while a program waits at a key. `frame_share` is
// the time as a share of one frame at 70.09 Hz (1 = the whole frame);
// `bytes` is what one update sends to the terminal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/front/terminal/cell_painter.hpp"
#include "platform/front/terminal/picture.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/pc/machine.hpp"

namespace {

using namespace velmora;
using namespace velmora::terminal;

constexpr int cols = 160, rows = 50;

// A fan of colour bands from the bottom centre, as the title draws it.
// Installed as the current machine: the benchmark's report goes through
// std::cout, which is the machine's console, and would otherwise make a
// machine of its own (and clear the one display memory).
Machine& fanMachine() {
    static Machine* m = [] {
        Machine::Options options;
        options.speed = Machine::unlimitedSpeed;
        Machine::install(std::make_unique<Machine>(makeHeadless(InputScript{}), options));
        Machine* machine = &Machine::current();
        machine->setMode(VideoMode::Mode13h);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                double angle = std::atan2(200.0 - y, x - 160.0);
                machine->displayMemory()[y * 320 + x] = std::uint8_t(1 + int(angle * 600) % 255);
            }
        return machine;
    }();
    return *m;
}

void rotatePalette(Machine& m) {
    Rgb6 first = m.registers()[1];
    for (int i = 1; i < 255; ++i) m.registers().at(i) = m.registers()[i + 1];
    m.registers().at(255) = first;
}

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, Clock::duration took, std::size_t bytes) {
    const double seconds = std::chrono::duration<double>(took).count();
    state.counters["frame_share"] = state.iterations() ? seconds * textAndMode13Hz / double(state.iterations()) : 0;
    state.counters["bytes"] = double(bytes);
}

struct Update {
    Picture picture;
    CellPainter painter;
    std::vector<TermCell> cells;
    CursorPlace cursor;
    std::string out;
    Layout layout = layoutFor(VideoMode::Mode13h, cols, rows);
    Update() { painter.reset(cols, rows); }
    std::size_t run(const Machine& m) {
        picture.draw(m, layout, cells, cursor);
        out.clear();
        painter.paint(cells, cursor, out);
        benchmark::DoNotOptimize(out.data());
        return out.size();
    }
};

void FullRepaint(benchmark::State& state) {
    Machine& m = fanMachine();
    Update u;
    std::size_t bytes = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        u.painter.reset(cols, rows);
        bytes = u.run(m);
    }
    report(state, Clock::now() - start, bytes);
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);

void PaletteRotates(benchmark::State& state) {
    Machine& m = fanMachine();
    Update u;
    u.run(m);
    std::size_t bytes = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        rotatePalette(m);
        bytes = u.run(m);
    }
    report(state, Clock::now() - start, bytes);
}
BENCHMARK(PaletteRotates)->Unit(benchmark::kMicrosecond);

void NothingChanged(benchmark::State& state) {
    Machine& m = fanMachine();
    Update u;
    u.run(m);
    std::size_t bytes = 0;
    const auto start = Clock::now();
    for (auto _ : state) bytes = u.run(m);
    report(state, Clock::now() - start, bytes);
}
BENCHMARK(NothingChanged)->Unit(benchmark::kMicrosecond);

// What present() does at each frame while the picture stands: find the
// screen unchanged, drawing nothing.
void StandingPictureCheck(benchmark::State& state) {
    Machine& m = fanMachine();
    ScreenChanges seen;
    seen.changed(m);
    const auto start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(seen.changed(m));
    report(state, Clock::now() - start, 0);
}
BENCHMARK(StandingPictureCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
