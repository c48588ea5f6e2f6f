/*
 * Parses .jhf text into glyph polylines and turns strings into plotted pixels. The reader moves
 * one cursor through the text and stores glyphs in file order, and that order alone ties them to
 * characters, starting with the space. Drawing and measuring share the same glyph lookup, metrics
 * and rounding, so reported sizes follow what is drawn. The two built-in fonts are parsed on first
 * use and then kept for the rest of the run.
 */
#include "velmora/fonts/stroke_font.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "embedded_jhf.hpp"

namespace velmora::fonts {

namespace {

// ---- .jhf reader --------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A fixed-width number field: optional spaces, digits, optional spaces.
std::optional<int> numberField(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    // The callers pass at most five characters, so the value stays within 99999 and cannot
    // overflow.
    int value = 0;
    std::size_t digits = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + (field[i] - '0');
        ++i;
        ++digits;
    }
    while (i < field.size() && field[i] == ' ') ++i;
    // A blank field has no digits, and "12 4" stops at the 4; both are refused.
    if (digits == 0 || i != field.size()) return std::nullopt;
    return value;
}

// A cursor over text it does not own, which must outlive it. pos_ is the next unread character and
// line_ its line counted from 1, so each step past a newline must also raise line_ or the messages
// name the wrong line.
class JhfReader {
public:
    JhfReader(std::string_view text, std::string* error) : text_(text), error_(error) {}

    std::optional<StrokeFont> read() {
        StrokeFont font;
        while (pos_ < text_.size()) {
            if (restOfLineIsBlank()) {
                skipLine();
                continue;
            }
            StrokeGlyph glyph;
            if (!readRecord(glyph)) return std::nullopt;
            font.glyphs.push_back(std::move(glyph));
        }
        if (font.glyphs.empty()) {
            fail("no glyph records");
            return std::nullopt;
        }
        return font;
    }

private:
    // Returns false so that a check can report and leave in one statement.
    bool fail(const std::string& message) {
        if (error_) *error_ = "line " + std::to_string(line_) + ": " + message;
        return false;
    }

    // Serves both to skip blank lines between records and to check that nothing follows a finished
    // record.
    bool restOfLineIsBlank() const {
        for (std::size_t i = pos_; i < text_.size() && text_[i] != '\n'; ++i)
            if (!isBlank(text_[i])) return false;
        return true;
    }

    void skipLine() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        if (pos_ < text_.size()) {
            ++pos_;
            ++line_;
        }
    }

    // Reads one record and leaves the cursor at the start of the next line. With a count of 3 and
    // the pairs JZ, RF and RT, the extent is -8 to 8 and the one stroke runs from (0,-12) to
    // (0,2).
    bool readRecord(StrokeGlyph& glyph) {
        // The minimum covers a last line without a newline, where find returns npos.
        const std::size_t eol = std::min(text_.find('\n', pos_), text_.size());
        if (eol - pos_ < 8) return fail("record shorter than its 8-character header");
        // The number must be well formed but its value is dropped, as the place in the file
        // decides the character.
        if (!numberField(text_.substr(pos_, 5))) return fail("bad glyph number");
        const auto count = numberField(text_.substr(pos_ + 5, 3));
        if (!count) return fail("bad vertex count");
        if (*count < 1) return fail("vertex count must include the extent pair");
        pos_ += 8;

        std::vector<std::pair<int, int>> stroke;
        for (int vertex = 0; vertex < *count; ++vertex) {
            char pair[2];
            for (char& c : pair) {
                // A continued record may break anywhere, even between the two characters of a
                // pair, so line ends are skipped before each character. Spaces are not skipped,
                // because a space is a coordinate (-50) and half of the pen lift.
                while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) {
                    if (text_[pos_] == '\n') ++line_;
                    ++pos_;
                }
                if (pos_ >= text_.size()) return fail("record ends before its vertex count");
                c = text_[pos_++];
                if (c < ' ' || c > '~') return fail("bad coordinate character");
            }
            const int px = pair[0] - 'R', py = pair[1] - 'R';
            if (vertex == 0) {
                if (px > py) return fail("left extent lies right of the right extent");
                glyph.left = px;
                glyph.right = py;
            } else if (pair[0] == ' ' && pair[1] == 'R') {
                // Two pen lifts in a row therefore leave no empty stroke behind.
                if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
                // A moved-from vector has no specified content, so it is cleared before it takes
                // the next stroke.
                stroke.clear();
            } else {
                stroke.emplace_back(px, py);
            }
        }
        // The last stroke usually has no pen lift after it, so it is stored here.
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));

        // Catches a count that is too small; otherwise the leftover pairs would be read as the
        // next record's header.
        if (!restOfLineIsBlank()) return fail("more coordinates than the vertex count");
        skipLine();
        return true;
    }

    std::string_view text_;
    std::string* error_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// ---- metrics and drawing ------------------------------------------------

const StrokeGlyph* glyphFor(const StrokeFont& font, char c) {
    // Where char is signed, a code above 127 would turn into a huge index without the step through
    // unsigned char. 'A' is 65 and finds glyph 33.
    const auto index = static_cast<std::size_t>(static_cast<unsigned char>(c));
    if (index < 32 || index - 32 >= font.glyphs.size()) return nullptr;
    return &font.glyphs[index - 32];
}

bool hasPoints(const StrokeGlyph& g) {
    return std::any_of(g.strokes.begin(), g.strokes.end(), [](const auto& s) { return !s.empty(); });
}

// Gives INT_MAX for a glyph without points, so callers test hasPoints first; maxY likewise gives
// INT_MIN.
int minY(const StrokeGlyph& g) {
    int y = INT_MAX;
    for (const auto& s : g.strokes)
        for (const auto& p : s) y = std::min(y, p.second);
    return y;
}

int maxY(const StrokeGlyph& g) {
    int y = INT_MIN;
    for (const auto& s : g.strokes)
        for (const auto& p : s) y = std::max(y, p.second);
    return y;
}

bool validScale(double scale) { return std::isfinite(scale) && scale > 0.0; }

// Font units times scale, rounded to pixels; kept far inside int range so
// that adding a screen position cannot overflow.
long long toPixels(double units, double scale) {
    // Clamped before rounding, because llround has no specified result for a value that long long
    // cannot hold.
    constexpr double kLimit = 1 << 28;
    return std::llround(std::clamp(units * scale, -kLimit, kLimit));
}

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Integer Bresenham line from (x0, y0) to (x1, y1), both ends included;
// the first pixel is left out when skipFirst is set (it was plotted as the
// end of the previous segment).
void plotLine(long long x0, long long y0, long long x1, long long y1, bool skipFirst,
              const std::function<void(int, int)>& plot) {
    // dy is kept negative, so err can weigh both axes in one sum. From (0,0) to (3,1), dx is 3, dy
    // is -1 and err starts at 2, which plots (0,0), (1,0), (2,1) and (3,1).
    const long long dx = std::llabs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const long long dy = -std::llabs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    for (bool first = true;; first = false) {
        if (!(first && skipFirst)) plot(static_cast<int>(x0), static_cast<int>(y0));
        if (x0 == x1 && y0 == y1) break;
        // Taken before either step, so both tests see the same value and one turn can move
        // diagonally.
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// 95 glyphs cover the printable characters 32 to 126. A built-in font that falls short stops the
// program, since its callers get a plain reference and have no failure to test for.
StrokeFont loadEmbedded(std::string_view text, const char* name) {
    std::string error;
    auto font = parseJhf(text, &error);
    if (!font || font->glyphs.size() < 95) {
        std::fprintf(stderr, "velmora fonts: embedded %s is broken: %s\n", name,
                     font ? "fewer than 95 glyphs" : error.c_str());
        std::abort();
    }
    return std::move(*font);
}

}  // namespace

std::optional<StrokeFont> parseJhf(std::string_view text, std::string* error) {
    return JhfReader(text, error).read();
}

const StrokeFont& gothicFont() {
    // A local static is initialised once, even when several threads make the first call together.
    static const StrokeFont font = loadEmbedded(detail::gothicJhf(), "gothgbt.jhf");
    return font;
}

const StrokeFont& smallFont() {
    static const StrokeFont font = loadEmbedded(detail::smallJhf(), "rowmans.jhf");
    return font;
}

int strokeCapTop(const StrokeFont& font) {
    // Capitals and the lower-case letters with ascenders (not the dots of
    // i and j, which may reach higher).
    int top = INT_MAX;
    for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZbdfhkl"))
        if (const auto* g = glyphFor(font, c); g && hasPoints(*g)) top = std::min(top, minY(*g));
    // Still INT_MAX when none of those letters has a stroke, so every glyph is searched instead; a
    // font without any points ends with 0.
    if (top == INT_MAX)
        for (const auto& g : font.glyphs)
            if (hasPoints(g)) top = std::min(top, minY(g));
    return top == INT_MAX ? 0 : top;
}

int strokeBaseline(const StrokeFont& font) {
    std::map<int, int> bottoms;  // lowest point of a capital -> how many capitals
    for (char c = 'A'; c <= 'Z'; ++c)
        if (const auto* g = glyphFor(font, c); g && hasPoints(*g)) ++bottoms[maxY(*g)];
    if (bottoms.empty())
        for (const auto& g : font.glyphs)
            if (hasPoints(g)) ++bottoms[maxY(g)];
    if (bottoms.empty()) return strokeCapTop(font);
    // The bottom shared by the most capitals wins, so one letter with a tail does not move the
    // baseline. The map runs upwards and the test is strict, so a tie keeps the smaller y.
    auto best = bottoms.begin();
    for (auto it = bottoms.begin(); it != bottoms.end(); ++it)
        if (it->second > best->second) best = it;
    return best->first;
}

void drawStrokeText(const StrokeFont& font, double scale, int x, int y, std::string_view text,
                    const std::function<void(int, int)>& plot) {
    // Calling an empty std::function would throw, so a missing plot draws nothing.
    if (!validScale(scale) || !plot) return;
    const int top = strokeCapTop(font);
    // Summed unscaled so that rounding does not build up: three advances of 4 units at scale 0.4
    // put the pen at 4.8, rounded to 5, where rounding each 1.6 to 2 would give 6.
    long long penUnits = 0;  // advance so far, in font units
    for (const char c : text) {
        const StrokeGlyph* g = glyphFor(font, c);
        if (!g) continue;
        for (const auto& stroke : g->strokes) {
            if (stroke.empty()) continue;
            long long firstX = 0, firstY = 0, lastX = 0, lastY = 0;
            bool drawn = false;  // a segment of this stroke has been plotted
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                const double ux = static_cast<double>(penUnits) + stroke[i].first - g->left;
                const double uy = static_cast<double>(stroke[i].second) - top;
                const long long px = clampToInt(x + toPixels(ux, scale));
                const long long py = clampToInt(y + toPixels(uy, scale));
                if (i == 0) {
                    firstX = px;
                    firstY = py;
                } else if (px != lastX || py != lastY) {
                    // Points that round to the same pixel make no segment. Later segments leave
                    // out their first pixel, which the previous one plotted as its end.
                    plotLine(lastX, lastY, px, py, /*skipFirst=*/drawn, plot);
                    drawn = true;
                }
                lastX = px;
                lastY = py;
            }
            // A stroke that shrinks to one pixel, or has a single point, still leaves its dot.
            if (!drawn) plot(static_cast<int>(firstX), static_cast<int>(firstY));
        }
        penUnits += g->right - g->left;
    }
}

int strokeTextHeight(const StrokeFont& font, double scale) {
    if (!validScale(scale)) return 0;
    // The added 1 counts both end rows: 21 units at scale 0.86 are 18.06, rounded to 18, which
    // makes 19 rows.
    return clampToInt(toPixels(static_cast<double>(strokeBaseline(font)) - strokeCapTop(font), scale) + 1);
}

int strokeTextWidth(const StrokeFont& font, double scale, std::string_view text) {
    if (!validScale(scale)) return 0;
    // Summed in font units like the pen in drawStrokeText, skipping the same characters, so the
    // width matches where the pen ends.
    long long units = 0;
    for (const char c : text)
        if (const StrokeGlyph* g = glyphFor(font, c)) units += g->right - g->left;
    return clampToInt(toPixels(static_cast<double>(units), scale));
}

double strokeScale(int fontNumber, int size) {
    // Capitals of both faces are 21 units tall, descenders reach 7 more.
    // Gothic: size 4 -> 19 rows (25 with descenders, inside a menu caption's
    // hover band), size 5 -> 24 rows.  Small: size 6 -> 11 rows (14 with
    // descenders, so lines 15 apart never touch).
    constexpr double kGothicPerSize = 0.215;
    constexpr double kSmallPerSize = 0.08;
    // validScale refuses 0, so passing this result on draws nothing and measures 0.
    if (size < 1) return 0.0;
    switch (fontNumber) {
        case 4: return size * kGothicPerSize;
        case 2: return size * kSmallPerSize;
        default: return 0.0;
    }
}

}  // namespace velmora::fonts
