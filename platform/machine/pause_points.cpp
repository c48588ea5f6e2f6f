/*
 * Turns a comma-separated list into pause points of three kinds: a write number, a machine time or
 * a routine name. Each item is trimmed and tried in that order. The first bad item ends the parse
 * with a message in `why`, while the items before it stay in `out`, so only the return value tells
 * a full list from a partial one.
 */
#include "velmora/pc/pause_points.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmora {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool name(std::string_view s) {
    // No leading digit, so a mistyped time such as 12.5 or 12 is refused instead of passing as a
    // routine.
    if (s.empty() || s.size() > 64 || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Digits with an optional fraction, then "s".
bool seconds(std::string_view s, std::int64_t& ns) {
    if (s.size() < 2 || s.size() > 24 || s.back() != 's') return false;
    s.remove_suffix(1);
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    if (!digit) return false;
    const double v = std::strtod(std::string(s).c_str(), nullptr);
    // Below 9.2e18 the rounded value fits a signed 64-bit integer, so llround cannot overflow.
    // 12.5s becomes 12500000000.
    if (!std::isfinite(v) || v * 1e9 >= 9.2e18) return false;
    ns = std::int64_t(std::llround(v * 1e9));
    return true;
}

}  // namespace

bool parsePausePoints(std::string_view text, std::vector<PausePoint>& out, std::string& why) {
    out.clear();
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos and the item is the whole rest. An empty text or a
        // trailing comma yields an empty item, which is refused.
        const std::string_view item = trim(text.substr(0, comma));
        PausePoint p;
        // A bare "write" is caught here, or it would pass as a routine name; "write5" still does.
        if (item == "write" || item.substr(0, 6) == "write " || item.substr(0, 6) == "write\t") {
            const std::string_view n = trim(item.substr(5));
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), p.write);
            if (n.empty() || ec != std::errc() || end != n.data() + n.size() || p.write == 0) {
                // Built in place: GCC 12's -Wrestrict misfires on "'" + a temporary and on = "'".
                why.assign(1, '\'');
                why += item;
                why += "': write needs a whole number from 1";
                return false;
            }
            p.kind = PausePoint::Write;
        } else if (seconds(item, p.ns)) {
            p.kind = PausePoint::Time;
        } else if (name(item)) {
            p.kind = PausePoint::Routine;
            p.routine = std::string(item);
        } else {
            why.assign(1, '\'');
            why += item;
            why += "' is no routine name, write N or machine time such as 12.5s";
            return false;
        }
        out.push_back(std::move(p));
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace velmora
