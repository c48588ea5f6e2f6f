// VELMORA_TIMING's account of how well a real-time front end keeps time:
// how late each frame began against the wall-clock moment it was due, and
// how many of the frames a front end actually drew, in how many bytes. The
// settings' side feeds it the machine's frames (Machine::onFrameBegan) and
// says it once, with the first number read (for examples, the end of its
// title).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace velmora {

class PacingReport {
public:
    static PacingReport& get();

    void frameBegan(std::chrono::nanoseconds late);
    void frameDrawn(std::size_t bytes) { ++drawn_, bytes_ += bytes; }
    // One line on `to`; nothing when no frame was timed.
    void print(std::FILE* to, const char* frontName) const;

private:
    PacingReport() = default;
    std::uint64_t frames_ = 0, drawn_ = 0, bytes_ = 0;
    double sumSquares_ = 0, worst_ = 0;  // in nanoseconds
};

}  // namespace velmora
