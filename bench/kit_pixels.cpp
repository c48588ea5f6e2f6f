// The kit's pixel rate with the pixel cost off: Bresenham lines, midpoint
// circles and cone-filtered fans, each against the same routine with the
// machine's accounting removed (bench/unmetered_kit.hpp), side by side in one
// run, and against a plain loop of byte stores into the same video window.
// The first ratio is what the pixel meter (and the routines' state for a
// watcher nobody attached) costs; the second what the 16-bit offset, the
// meter and the line loop cost over a bare store.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/unmetered_kit.hpp"
#include "kit/raster/raster.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/pc/machine.hpp"

namespace {

using namespace velmora;

void installMachine() {
    if (Machine::exists() && Machine::current().speed() == Machine::unlimitedSpeed) return;
    Machine::Options options;
    options.speed = Machine::unlimitedSpeed;
    Machine::install(std::make_unique<Machine>(makeHeadless(InputScript{}), options));
    setMCGA();
}

// How many pixels one call writes: the meter counts them (and with no cost
// and no recorder it only counts).
template <class Draw>
std::uint64_t pixelsOf(Draw draw) {
    Machine::current().now();  // settles the meter to 0
    const std::uint32_t before = pixelMeter.count;
    draw();
    return pixelMeter.count - before;
}

template <class Draw, class Count = Draw>
void run(benchmark::State& state, Draw draw, Count counted) {
    installMachine();
    const std::uint64_t pixels = pixelsOf(counted);
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(pixels * state.iterations()));
}

template <class Draw>
void run(benchmark::State& state, Draw draw) {
    run(state, draw, draw);
}

// One byte a store, in window order, the way a program would fill the
// screen by hand: volatile keeps the compiler from turning the loop into a
// block fill. Its own function, aligned, so that where the loop's code falls
// does not change its pace from one build to the next.
[[gnu::noinline, gnu::aligned(64)]] void storeEachByte(volatile std::uint8_t* window, std::uint8_t col) {
    for (std::uint32_t i = 0; i < 64000; ++i) window[i] = col;
}

void PlainStores(benchmark::State& state) {
    installMachine();
    std::uint8_t col = 0;
    for (auto _ : state) storeEachByte(vga, ++col);
    state.SetItemsProcessed(std::int64_t(64000 * state.iterations()));
}

// Lines of every slope: a fan from the top-left corner to the right and
// bottom edges, and back from the bottom-right corner.
template <auto line>
void drawLines() {
    for (std::int16_t i = 0; i < 320; i += 8) {
        line(0, 0, 319, std::int16_t(i * 199 / 319), std::uint16_t(i));
        line(0, 0, i, 199, std::uint16_t(i + 1));
        line(319, 199, std::int16_t(319 - i), 0, std::uint16_t(i + 2));
    }
}

template <auto circle>
void drawCircles() {
    for (std::int16_t r = 10; r < 100; r += 10) circle(160, 100, r, std::uint8_t(r));
}

// The antialiasing demonstration's band: half-width 3, colours 30, 40, 50.
template <auto fan>
void drawFans() {
    for (std::int16_t y = 20; y < 200; y += 20) fan(0, y, 319, std::int16_t(200 - y), 3, 3, 30, 30);
}

// The unmetered copies write no pixels the meter sees: their count is the
// kit routine's.
void Lines(benchmark::State& state) { run(state, drawLines<_gLineBres>); }
void LinesUnmetered(benchmark::State& state) { run(state, drawLines<unmetered::lineBres>, drawLines<_gLineBres>); }
void Circles(benchmark::State& state) { run(state, drawCircles<_gMidPtCircle>); }
void CirclesUnmetered(benchmark::State& state) {
    run(state, drawCircles<unmetered::midPtCircle>, drawCircles<_gMidPtCircle>);
}
void ConeFilteredLines(benchmark::State& state) { run(state, drawFans<_gAntiAliasedLineV_G>); }
void ConeFilteredLinesUnmetered(benchmark::State& state) {
    run(state, drawFans<unmetered::antiAliasedLineV>, drawFans<_gAntiAliasedLineV_G>);
}

BENCHMARK(PlainStores);
BENCHMARK(Lines);
BENCHMARK(LinesUnmetered);
BENCHMARK(Circles);
BENCHMARK(CirclesUnmetered);
BENCHMARK(ConeFilteredLines);
BENCHMARK(ConeFilteredLinesUnmetered);

// The console report, and then each pixel rate as a share of the plain loop's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end()) rates_[run.run_name.str()] = rate->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nKit routine against the same routine with the accounting removed (the aim is 0.9):\n");
        for (const char* name : {"Lines", "Circles", "ConeFilteredLines"}) {
            auto kit = rates_.find(name), bare = rates_.find(std::string(name) + "Unmetered");
            if (kit == rates_.end() || bare == rates_.end() || bare->second <= 0) continue;
            std::printf("  %-20s %7.0f M/s against %7.0f M/s  %5.2f\n", name, kit->second / 1e6, bare->second / 1e6,
                        kit->second / bare->second);
        }
        auto plain = rates_.find("PlainStores");
        if (plain == rates_.end() || plain->second <= 0) return;
        std::printf("\nPixel rate against the plain loop of byte stores (%.0f M/s):\n", plain->second / 1e6);
        for (const auto& [name, rate] : rates_)
            if (name != "PlainStores") std::printf("  %-28s %7.0f M/s  %5.2f\n", name.c_str(), rate / 1e6, rate / plain->second);
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
