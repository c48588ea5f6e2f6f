// How closely the machine's retrace follows real time in a real-time front
// end: 1000 retrace waits in mode 13h, the drift of the last from where the
// display's 70.09 Hz puts it, and the jitter of each wait's return.
//   VELMORA_DISPLAY=window|terminal build/bench/bench_clock_drift
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/device/device.hpp"
#include "velmora/pc/machine.hpp"

using namespace velmora;

int main() {
    Machine& m = Machine::current();
    setMCGA();
    for (int i = 0; i < 70; ++i) WaitRetrace();  // a second to settle after the mode switch
    const double period = 1e9 / 70.09;
    std::vector<double> at;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        WaitRetrace();
        at.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
    }
    setText();
    double drift = at.back() - at[0] - 999 * period;
    double worst = 0, sum = 0;
    for (int i = 0; i < 1000; ++i) {
        double late = at[i] - at[0] - i * period;
        worst = std::max(worst, std::fabs(late));
        sum += late * late;
    }
    m.shutdown();
    std::fprintf(stderr,
                 "front end %s: 1000 retrace waits; drift of the last %.3f ms; jitter rms %.3f ms, worst %.3f ms\n",
                 m.front().name(), drift / 1e6, std::sqrt(sum / 1000) / 1e6, worst / 1e6);
}
