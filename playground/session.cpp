#include "playground/session.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "kit/device/device.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora::playground {

namespace {

constexpr int escape = 27, enter = 13, backspace = 8, tab = 9;

std::optional<std::pair<int, int>> pointUnder(const ViewState& view, int sx, int sy) {
    const GridView g = view.grid ? *view.grid : gridFor(*view.figure, *view.rows, view.inEffect);
    if (g.contains(sx, sy)) return g.pointAt(sx, sy);
    if (Thumbnail::contains(sx, sy)) return Thumbnail::pointAt(sx, sy);
    return std::nullopt;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::int16_t clamp16(long v) { return std::int16_t(std::clamp<long>(v, -32768, 32767)); }

}  // namespace

Session::Session(Figure first) : figure_(first), rows_(first), screen_(64000) {
    view_.figure = &figure_;
    view_.rows = &rows_.rows();
}

// The view is the program's own picture of the writes, not one of them: it
// goes into the window as plain stores, which the machine neither counts nor
// keeps for stepping back, so the routine's writes stay the only ones in the
// step table and in the history that Del walks back.
void Session::repaint() {
    view_.figure = &figure_;
    view_.rows = &rows_.rows();
    std::vector<ScreenLabel> texts;
    drawView(view_, screen_.data(), &texts);
    std::memcpy(vga, screen_.data(), 64000);
    Machine& m = Machine::current();
    m.setScreenLabels(std::move(texts));
    m.setPauseCaption(pauseCaption(view_));
}

void Session::draw(bool paused) {
    Machine& m = Machine::current();
    rows_ = StepRows(figure_);
    view_.inEffect = 0;
    view_.finished = false;
    view_.message.clear();
    view_.lastGuess.clear();
    // The band is drawn on the ramp; the other routines draw with the
    // default colours, which the ramp covers in registers 1..64.
    if (figure_.routine->ramp && !rampLoaded_) {
        _gSetG_Pal(1, 64);
        rampLoaded_ = true;
    } else if (!figure_.routine->ramp && rampLoaded_) {
        for (int i = 1; i <= 64; ++i) _gPal(std::uint8_t(i), pall2[3 * i], pall2[3 * i + 1], pall2[3 * i + 2]);
        rampLoaded_ = false;
    }
    view_.paused = paused;
    repaint();
    if (m.paused()) m.resume();  // the last figure's steps are no longer to be taken back
    // Paused before the first pixel: F6 writes it, and Del has nothing to take back.
    if (paused) m.pauseBeforeNextWrite();
    watching_ = true;
    const Figure f = figure_;
    if (f.routine->shape == Shape::Line)
        f.routine->line(f.xa, f.ya, f.xb, f.yb, f.colour);
    else
        f.routine->circle(f.xa, f.ya, f.r, f.colour);
    watching_ = false;
    m.pauseBeforeNextWrite(false);  // a figure with no write leaves none for the next
    view_.finished = true;
    view_.inEffect = rows_.rows().size();
    view_.paused = m.paused();
    repaint();
}

bool Session::programKey(std::uint8_t k) const {
    const std::size_t routineCount = routines().size();
    return k == escape || k == enter || k == tab || k == ' ' || k == 'g' || k == 'G' || k == 'r' || k == 'R' ||
           (k >= '1' && k <= '9' && std::size_t(k - '0') <= routineCount);
}

// While the machine stands (paused at a write or a frame): the view follows
// the steps; a guess steps on; any other key or click of the playground's
// lets the machine run, so that the routine ends and the playground takes it.
void Session::stand(Machine& m) {
    const std::size_t inEffect = rows_.rows().size() - std::min(rows_.rows().size(), m.writesToReplay());
    if (inEffect != view_.inEffect || !view_.paused) {
        view_.paused = true;
        view_.inEffect = inEffect;
        repaint();
    }
    const auto& rows = rows_.rows();
    const bool circle = figure_.routine->shape == Shape::Circle && !figure_.routine->student;
    if (view_.guessing && !view_.finished && circle && inEffect > 0 && rows[inEffect - 1].mirror != 8) {
        m.stepPixels(8 - rows[inEffect - 1].mirror);  // the guess is made between steps
        return;
    }
    KeyQueue& keys = m.keys();
    while (!keys.empty()) {
        const std::uint8_t k = keys.front();
        if (k == 0) {  // an extended key: none is the playground's
            keys.pop();
            if (!keys.empty()) keys.pop();
            continue;
        }
        const char lower = char(std::tolower(k));
        if (view_.guessing && !view_.finished && (lower == 'e' || lower == 's')) {
            keys.pop();
            if (inEffect == 0) {  // the first point is the start: nothing to guess
                m.stepPixels(circle ? 8 : 1);
                return;
            }
            const auto next = nextStepDiagonal(figure_, rows, inEffect);
            if (!next) continue;
            const bool diagonal = lower == 's';
            ++view_.guesses;
            if (diagonal == *next) ++view_.rightGuesses;
            view_.lastGuess = std::string(diagonal == *next ? "right: " : "no, ") + (*next ? "SE" : "E");
            m.stepPixels(circle ? 8 : 1);
            return;
        }
        if (programKey(k) || view_.isTyping) {  // typing, every key is the figure's
            m.resume();
            return;
        }
        keys.pop();
    }
    // A press in the grid: the figure runs to its end under a grid held as
    // the student saw it (a large one's grid follows the newest pixel).
    const MouseDriver& mouse = m.mouse();
    if (((mouse.buttons() | mouse.pressedSinceRead()) & 1) && pointUnder(view_, mouse.pressX(0), mouse.pressY(0))) {
        if (!view_.grid) view_.grid = gridFor(figure_, rows_.rows(), inEffect);
        m.resume();
    }
}

void Session::useFigure(const Figure& f) {
    figure_ = f;
    view_.firstEnd.reset();
    draw(true);
}

void Session::typing(int code) {
    if (code == escape) {
        view_.isTyping = false;
    } else if (code == enter) {
        view_.isTyping = false;
        Figure f;
        std::string error;
        if (parseFigure(wordsOf(view_.typing), f, error)) {
            useFigure(f);
            return;
        }
        view_.message = error;
    } else if (code == backspace) {
        if (!view_.typing.empty()) view_.typing.pop_back();
    } else if (code >= 32 && code < 127 && view_.typing.size() < 60) {
        view_.typing += char(code);
    }
    repaint();
}

void Session::key(int code) {
    if (view_.isTyping) return typing(code);
    const bool hadMessage = !view_.message.empty();
    view_.message.clear();
    const auto all = routines();
    if (code == escape) {
        if (view_.firstEnd) {
            view_.firstEnd.reset();
            repaint();
            return;
        }
        setText();
        std::exit(0);
    }
    if (code >= '1' && code <= '9' && std::size_t(code - '1') < all.size()) {
        useFigure(withRoutine(figure_, all[std::size_t(code - '1')]));
    } else if (code == tab) {
        std::size_t i = std::size_t(figure_.routine - all.data());
        useFigure(withRoutine(figure_, all[(i + 1) % all.size()]));
    } else if (code == ' ' || code == 'r' || code == 'R') {
        draw(true);
    } else if (code == 'g' || code == 'G') {
        view_.guessing = !view_.guessing;
        view_.guesses = view_.rightGuesses = 0;
        draw(true);
    } else if (code == enter) {
        view_.isTyping = true;
        view_.typing = describe(figure_);
        repaint();
    } else if (hadMessage) {
        repaint();
    }
}

void Session::mouse() {
    std::int16_t b, x, y;
    getMousePos(b, x, y);
    const bool left = b & 1;
    const auto at = pointUnder(view_, x, y);
    const bool line = figure_.routine->shape == Shape::Line;
    const std::pair<int, int> first{figure_.xa, figure_.ya};
    const std::pair<int, int> second{figure_.xb, figure_.yb};
    if (left && !down_) {
        down_ = true;
        moved_ = false;
        dragging_ = 0;
        // Where the press was: a finger on a phone is well on its way by now.
        const MouseDriver& driver = Machine::current().mouse();
        const auto pressed = pointUnder(view_, driver.pressX(0), driver.pressY(0));
        pressHit_ = pressed.has_value();
        if (!pressed) return;
        pressedAt_ = *pressed;
        if (!view_.firstEnd && *pressed == first) dragging_ = 1;
        else if (!view_.firstEnd && *pressed == second) dragging_ = 2;
        // The grid stays as it was pressed on until the button is let go.
        if (!view_.grid) view_.grid = gridFor(figure_, rows_.rows(), view_.inEffect);
        return;
    }
    if (left && down_ && dragging_ && at && *at != (dragging_ == 1 ? first : second)) {
        moved_ = true;
        Figure f = figure_;
        if (dragging_ == 1) {
            if (!line) f.xb = clamp16(f.xb + at->first - f.xa), f.yb = clamp16(f.yb + at->second - f.ya);
            f.xa = clamp16(at->first), f.ya = clamp16(at->second);
        } else {
            f.xb = clamp16(at->first), f.yb = clamp16(at->second);
            if (!line) f.r = clamp16(std::lround(std::hypot(double(f.xb - f.xa), double(f.yb - f.ya))));
        }
        figure_ = f;
        draw(false);  // the whole figure at once while the end moves
        return;
    }
    if (!left && down_) {
        down_ = false;
        const bool dragged = dragging_ && moved_;
        dragging_ = 0;
        view_.grid.reset();
        if (dragged) {
            draw(true);
            return;
        }
        if (!pressHit_) return;
        if (!view_.firstEnd) {
            view_.firstEnd = pressedAt_;
            repaint();
            return;
        }
        Figure f = figure_;
        f.xa = clamp16(view_.firstEnd->first), f.ya = clamp16(view_.firstEnd->second);
        f.xb = clamp16(pressedAt_.first), f.yb = clamp16(pressedAt_.second);
        if (!line) f.r = clamp16(std::lround(std::hypot(double(f.xb - f.xa), double(f.yb - f.ya))));
        useFigure(f);
    }
}

void Session::run() {
    setMCGA();
    setViewColours();
    GrabPallette();
    initMouse();
    showMousePtr();
    Machine& m = Machine::current();
    m.watch(*this, true);  // for the whole run: the program ends with it
    draw(true);
    while (true) {
        WaitRetrace();
        while (kbhit()) {
            const int code = getch();
            if (code == 0) getch();  // an extended key: none is the playground's
            else key(code);
        }
        mouse();
    }
}

}  // namespace velmora::playground
