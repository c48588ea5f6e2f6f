// Waits for something a test cannot be told about (another process, a
// terminal, a file): looks every `every` until `done()` holds or `limit`
// has passed. True if it held.
#pragma once

#include <chrono>
#include <thread>

namespace velmora::testing {

template <class Done>
bool waitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10),
               std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
}

}  // namespace velmora::testing
