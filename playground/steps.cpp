/*
 * Turns the machine's pixel writes into rows of a routine's computation, and derives from the
 * figure the starting values that go above them. StepRows::add must get the writes in drawing
 * order, because it carries one step's decision value over to the next in its members and looks
 * back at earlier rows. boardSetup needs the figure alone, so it works before the first pixel.
 * nextStepDiagonal reads the rows that add built and predicts the move after the newest one in
 * effect.
 */
#include "playground/steps.hpp"

#include <cstdlib>
#include <string_view>

namespace velmora::playground {

namespace {

// A variable that is not watched, or that holds a word instead of a number, comes back as nothing,
// which lets callers chain fallbacks with value_or.
std::optional<int> number(const WriteState& w, const char* name) {
    const Watched* v = w.variable(name);
    if (!v || v->word) return std::nullopt;
    return int(v->value);
}

// Only the signs count, each turned into an index 0 to 2, so (5,-2) gives NE. Screen y grows
// downward, hence a positive dy is south.
const char* compass(int dx, int dy) {
    static const char* names[3][3] = {{"NW", "N", "NE"}, {"W", "", "E"}, {"SW", "S", "SE"}};
    return names[(dy > 0) - (dy < 0) + 1][(dx > 0) - (dx < 0) + 1];
}

std::string signedText(int v) { return std::to_string(v); }

}  // namespace

// The window runs on to 65535, but 320 x 200 = 64000 bytes are shown. Offset 1605 gives (5,5);
// 64000 and above give nothing.
std::optional<std::pair<int, int>> screenPoint(int offset) {
    if (offset < 0 || offset >= 64000) return std::nullopt;
    return std::pair{offset % 320, offset / 320};
}

void StepRows::clear() {
    rows_.clear();
    call_ = inCall_ = 0;
    stepP_.reset();
    lastStepP_.reset();
}

void StepRows::add(const WriteState& w) {
    if (w.kind != WriteState::Pixel) return;
    StepRow row;
    row.write = w.write;
    row.offset = w.offset;
    row.index = std::uint8_t(w.index);
    const RoutineFrame* inner = w.innermost();
    const std::string innerName = inner ? inner->routine : "";
    // Both tests are needed: a student's circle routine takes the general branch below, which
    // expects no eightfold images.
    const bool kitCircle = figure_.routine->shape == Shape::Circle && innerName == "_gMidPtCircle";
    const bool secondLine = innerName == "gLine1";
    // Where the routine's call begins: the machine numbers the calls; a
    // routine it cannot tell shows no step at its first pixel (or i = 0).
    const auto i = number(w, "i");
    const bool numbered = inner && inner->call != 0;
    // Three ways to spot a call's first pixel, best first: the machine's own flag, then i == 0,
    // then the absence of a watched step.
    const bool first = numbered ? inner->firstWrite : i ? *i == 0 : !w.variable("step");
    if (kitCircle) {
        // Eight images a step, in _gPlotPoints1's order; x and y name the
        // octant point (the image's own point is the pixel).
        const int k = inCall_++;
        const int x = number(w, "octant x").value_or(0), y = number(w, "octant y").value_or(0);
        const int xc = figure_.xa, yc = figure_.ya;
        // With centre (100,100) and octant point (3,10), image 1 is (103,110) and image 8 is
        // (90,97).
        const int px[8] = {xc + x, xc + x, xc - x, xc - x, xc + y, xc + y, xc - y, xc - y};
        const int py[8] = {yc + y, yc - y, yc + y, yc - y, yc + x, yc - x, yc + x, yc - x};
        // Without a watched mirror the image number comes from the count of writes, k = 8 giving 1
        // again. The & 7 below keeps the table index in range whatever was watched.
        row.mirror = number(w, "mirror").value_or(k % 8 + 1);
        row.x = px[(row.mirror - 1) & 7];
        row.y = py[(row.mirror - 1) & 7];
        row.octantX = x;
        row.octantY = y;
        // The step's values change at its first image and are reused for the other seven, so all
        // eight rows agree. lastStepP_ must take the old value before stepP_ is overwritten.
        if (row.mirror == 1) {
            lastStepP_ = stepP_;
            stepP_ = k == 0 ? number(w, "p").value_or(1 - figure_.r) : number(w, "p");
            const Watched* step = w.variable("step");
            // With no watched word, the row eight back is the previous step's first image: the
            // same octant y means the step went straight. This relies on eight rows for every
            // step.
            stepWord_ = k == 0                  ? ""
                        : step && step->word    ? (std::string_view(step->word) == "diagonal" ? "SE" : "E")
                        : rows_[rows_.size() - 8].octantY == y ? "E"
                                                               : "SE";
        }
        row.call = 1;
        row.p = stepP_;
        // The first eight pixels are the starting point, which no decision chose.
        row.pIn = k < 8 ? std::nullopt : number(w, "p_in") ? number(w, "p_in") : lastStepP_;
        row.step = stepWord_;
    } else {
        const char* xs = secondLine ? "a" : "x";
        const char* ys = secondLine ? "b" : "y";
        const char* decision = secondLine ? "s" : figure_.routine->decision;
        // The test on call_ numbers the first row 1 even when its start was not recognised.
        // Dropping stepP_ keeps one fan line's last decision out of the next line.
        if (first || call_ == 0) {
            ++call_;
            stepP_.reset();
        }
        const auto sx = number(w, xs), sy = number(w, ys);
        const auto at = screenPoint(w.offset);
        // Watched coordinates come first, since the offset cannot tell a wrapped point from a real
        // one. The last fallback handles unseen offsets: 64010 becomes (10,200), which counts as
        // off the screen.
        row.x = sx ? *sx : at ? at->first : w.offset % 320;
        row.y = sy ? *sy : at ? at->second : w.offset / 320;
        row.call = call_;
        row.pIn = first ? std::nullopt : number(w, "p_in") ? number(w, "p_in") : stepP_;
        row.p = number(w, decision);
        // A direction makes sense only within one call; the jump from one fan line to the next
        // gets none.
        if (!first && !rows_.empty() && rows_.back().call == call_)
            row.step = compass(row.x - rows_.back().x, row.y - rows_.back().y);
        // Kept for the next pixel, whose p_in it becomes if the routine does not watch that
        // itself.
        stepP_ = row.p;
    }
    rows_.push_back(row);
}

std::vector<std::string> boardSetup(const Figure& f) {
    std::vector<std::string> out;
    const std::string name = f.routine->name;
    if (f.routine->shape == Shape::Circle) {
        out.push_back("r = " + signedText(f.r) + "   centre (" + signedText(f.xa) + "," + signedText(f.ya) + ")");
        if (!f.routine->student) out.push_back("p0 = 1 - r = " + signedText(1 - f.r));
        return out;
    }
    // The cast reduces the difference to 16 bits: 20000 - (-20000) = 40000 becomes -25536, so
    // 25536 is shown.
    const int dx = std::abs(std::int16_t(f.xa - f.xb)), dy = std::abs(std::int16_t(f.ya - f.yb));
    if (name == "gLine1") {
        const int u = std::int16_t(f.xb - f.xa), v = std::int16_t(f.yb - f.ya);
        const int m = std::max(std::abs(u), std::abs(v)), n = std::min(std::abs(u), std::abs(v));
        out.push_back("u = " + signedText(u) + "  v = " + signedText(v));
        out.push_back("m = " + signedText(m) + "  n = " + signedText(n));
        out.push_back("s0 = m/2 = " + signedText(m / 2));
        return out;
    }
    // Unequal x matters when both ends are the same point: dx and dy are then 0, and the figure
    // counts as y-major. For (10,10) to (20,14), dx = 10 and dy = 4 give 2dy = 8, 2(dy-dx) = -12
    // and p0 = -2.
    const bool xMajor = f.xa != f.xb && dy <= dx;
    out.push_back("dx = " + signedText(dx) + "  dy = " + signedText(dy) + (xMajor ? "  x-major" : "  y-major"));
    if (xMajor) {
        out.push_back("2dy = " + signedText(2 * dy) + "  2(dy-dx) = " + signedText(2 * (dy - dx)));
        out.push_back("p0 = 2dy - dx = " + signedText(2 * dy - dx));
    } else {
        out.push_back("2dx = " + signedText(2 * dx) + "  2(dx-dy) = " + signedText(2 * (dx - dy)));
        out.push_back("p0 = 2dx - dy = " + signedText(2 * dx - dy));
    }
    if (f.routine->ramp) out.push_back("fan: half-width 3, colours 30 40 50");
    return out;
}

std::optional<bool> nextStepDiagonal(const Figure& f, const std::vector<StepRow>& rows, std::size_t inEffect) {
    if (inEffect == 0 || inEffect > rows.size()) return std::nullopt;
    const std::string name = f.routine->name;
    const StepRow& last = rows[inEffect - 1];
    if (!last.p) return std::nullopt;
    if (name == "_gLineBres") {
        const int dx = std::abs(f.xa - f.xb), dy = std::abs(f.ya - f.yb);
        // A line has max(dx, dy) + 1 pixels, so with dx = 10 and dy = 4 there is no step after the
        // eleventh.
        if (inEffect >= std::size_t(std::max(dx, dy) + 1)) return std::nullopt;
        // Zero counts as diagonal, here and for the circle.
        return *last.p >= 0;
    }
    if (name == "_gMidPtCircle") {
        if (last.mirror != 8) return std::nullopt;  // the guess is made between steps
        // Once octant x reaches y the octant is complete and no step follows.
        if (!(last.octantX < last.octantY)) return std::nullopt;
        return *last.p >= 0;
    }
    return std::nullopt;
}

}  // namespace velmora::playground
