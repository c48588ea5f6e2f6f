/*
 * Sums up how closely frames kept to their times: frameBegan() folds each lateness into running
 * totals, so no list of frames is kept, and print() turns the totals into one line.
 */
#include "velmora/present/pacing_report.hpp"

#include <algorithm>
#include <cmath>

namespace velmora {

PacingReport& PacingReport::get() {
    static PacingReport report;
    return report;
}

void PacingReport::frameBegan(std::chrono::nanoseconds late) {
    // Early is as wrong as late; a frame is never meant to begin early, though.
    const double ns = std::fabs(double(late.count()));
    ++frames_;
    // The mean and root wait for print(): two frames, 3 ms and 4 ms late, give 3.536 ms rms and
    // worst 4.000 ms.
    sumSquares_ += ns * ns;
    worst_ = std::max(worst_, ns);
}

void PacingReport::print(std::FILE* to, const char* frontName) const {
    if (!frames_) return;
    std::fprintf(to, "velmora: %s front end: %llu frames began %.3f ms rms late, worst %.3f ms; %llu drawn",
                 frontName, static_cast<unsigned long long>(frames_), std::sqrt(sumSquares_ / double(frames_)) / 1e6,
                 worst_ / 1e6, static_cast<unsigned long long>(drawn_));
    if (drawn_ && bytes_) std::fprintf(to, ", %.1f KB each", double(bytes_) / double(drawn_) / 1000);
    std::fprintf(to, "\n");
}

}  // namespace velmora
