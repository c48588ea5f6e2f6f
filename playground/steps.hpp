// The computation beside the grid: what a teacher writes on the board before
// the loop, and one row for each pixel the routine has written so far, as
// the routine itself showed it (Routine::watch).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playground/figure.hpp"
#include "velmora/pc/routine_state.hpp"

namespace velmora::playground {

struct StepRow {
    std::uint64_t write = 0;  // the write's number in the run
    int x = 0, y = 0;         // the point the routine computed
    int offset = 0;           // where the kit put it: (x + 320 y) mod 65536
    std::uint8_t index = 0;   // its colour
    int call = 1;             // which call of the routine in this figure (the lines of a fan)
    int mirror = 0;           // a circle's eight images: 1..8; else 0
    int octantX = 0, octantY = 0;  // a circle's octant point
    std::optional<int> pIn;   // the decision variable that chose this pixel (the textbook's p_k)
    std::optional<int> p;     // and after the step
    std::string step;         // E, SE, ...: where this pixel lies from the one before; empty at a start

    // Off the screen: the point is not where the kit put it.
    bool wrapped() const { return offset != ((x + 320 * y) & 0xFFFF) || x < 0 || x >= 320 || y < 0 || y >= 200; }
};

// Builds the rows as the writes come.
class StepRows {
public:
    explicit StepRows(const Figure& figure) : figure_(figure) {}
    void add(const WriteState& write);
    const std::vector<StepRow>& rows() const { return rows_; }
    void clear();

private:
    Figure figure_;
    std::vector<StepRow> rows_;
    int call_ = 0, inCall_ = 0;
    std::optional<int> stepP_, lastStepP_;
    std::string stepWord_;
};

// The board: dx, dy, 2dy, 2(dy - dx), p0 for a line; r and p0 = 1 - r for
// a circle; each line a few words.
std::vector<std::string> boardSetup(const Figure& figure);

// The step the routine takes next, from the decision variable as the rows
// in effect leave it: true diagonal (SE), false straight (E); nothing when
// the figure has no next step or its routine is not one the guess knows.
std::optional<bool> nextStepDiagonal(const Figure& figure, const std::vector<StepRow>& rows, std::size_t inEffect);

// Where (x, y) is on the screen as the kit writes it: the window offset's
// point, or nothing when the offset is past the 64000 bytes shown.
std::optional<std::pair<int, int>> screenPoint(int offset);

}  // namespace velmora::playground
