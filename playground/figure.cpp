/*
 * Converts between the words a user types and a Figure, and carries a figure over from one routine
 * to another. parseFigure checks the word count against the routine's shape, then each number's
 * range, and fills the result only once everything has passed. describe goes the other way, giving
 * words that parseFigure accepts.
 */
#include "playground/figure.hpp"

#include <charconv>
#include <cmath>

namespace velmora::playground {

namespace {

// The whole text must be a decimal number: "12x", "+5" and an empty string all fail. `out` may
// have been changed even when the result is false.
bool number(const std::string& text, long lo, long hi, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

std::string usageOf(const RoutineEntry& r) {
    const std::string points = r.shape == Shape::Line ? " XA YA XB YB" : " XC YC R";
    return std::string(r.command) + points + (r.colour ? " [COLOUR]" : "");
}

}  // namespace

Figure firstFigure() {
    Figure f;
    f.routine = &routines()[0];
    return f;
}

bool parseFigure(const std::vector<std::string>& words, Figure& out, std::string& error) {
    if (words.empty()) {
        out = firstFigure();
        return true;
    }
    const RoutineEntry* r = findRoutine(words[0]);
    if (!r) {
        error = "unknown figure '" + words[0] + "': line, circle, aaline or a routine's name (try --help)";
        return false;
    }
    const bool line = r->shape == Shape::Line;
    const std::size_t needed = line ? 4 : 3;
    const std::size_t given = words.size() - 1;
    // A colour is optional, and is accepted only if the routine takes one: a line with colour
    // allows 4 or 5 arguments, one without exactly 4.
    if (given < needed || given > needed + (r->colour ? 1 : 0)) {
        error = "'" + words[0] + "' takes " + usageOf(*r) + ", not " + std::to_string(given) + " argument" +
                (given == 1 ? "" : "s");
        return false;
    }
    // Indexed by argument position; a circle uses only the first three.
    const char* names[] = {line ? "XA" : "XC", line ? "YA" : "YC", line ? "XB" : "R", "YB"};
    long v[5] = {};
    for (std::size_t i = 0; i < given; ++i) {
        const bool colour = i == needed;
        if (!number(words[i + 1], colour ? 0 : -32768, colour ? 255 : 32767, v[i])) {
            error = std::string(colour ? "COLOUR" : names[i]) + " must be a whole number from " +
                    (colour ? "0 to 255" : "-32768 to 32767") + ", not '" + words[i + 1] + "'";
            return false;
        }
    }
    // Built apart from `out`, so a failed parse leaves the caller's figure as it was. The range
    // checks above make the narrowing casts lossless.
    Figure f;
    f.routine = r;
    f.xa = std::int16_t(v[0]);
    f.ya = std::int16_t(v[1]);
    if (line) {
        f.xb = std::int16_t(v[2]);
        f.yb = std::int16_t(v[3]);
    } else {
        f.r = std::int16_t(v[2]);
        // The circle's second point is put level with the centre, on its right: "circle 100 80 10"
        // gives (110, 80).
        f.xb = std::int16_t(f.xa + f.r);
        f.yb = f.ya;
    }
    if (given > needed) f.colour = std::uint8_t(v[needed]);
    out = f;
    return true;
}

std::string describe(const Figure& f) {
    std::string s = f.routine->command;
    auto add = [&](long v) { s += ' ' + std::to_string(v); };
    add(f.xa);
    add(f.ya);
    if (f.routine->shape == Shape::Line) {
        add(f.xb);
        add(f.yb);
    } else {
        add(f.r);
    }
    // Left out for a routine without colour, since parseFigure would refuse the extra word.
    if (f.routine->colour) add(f.colour);
    return s;
}

Figure withRoutine(const Figure& f, const RoutineEntry& routine) {
    Figure g = f;
    g.routine = &routine;
    if (routine.shape == Shape::Circle && f.routine->shape == Shape::Line) {
        const double d = std::hypot(double(f.xb - f.xa), double(f.yb - f.ya));
        g.r = std::int16_t(std::lround(std::fmin(d, 32767.0)));
    }
    return g;
}

}  // namespace velmora::playground
