// The playground at work: one figure at a time, drawn by its routine on the
// machine, paused at its first write so that the machine's own keys step it
// (F6, Del, F3, F5), while the view beside it follows every step; keys and
// the mouse choose the next figure.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "playground/figure.hpp"
#include "playground/steps.hpp"
#include "playground/view.hpp"

#include "velmora/pc/machine.hpp"

namespace velmora::playground {

class Session : private MachineObserver {
public:
    explicit Session(Figure first);
    [[noreturn]] void run();

private:
    // What the machine tells the playground: each write, and each turn while it stands paused.
    void wrote(Machine&, const WriteState& write, std::int64_t) override {
        if (watching_) rows_.add(write);
    }
    void standing(Machine& m) override { stand(m); }

    void draw(bool paused);
    void repaint();
    void stand(Machine& m);
    bool programKey(std::uint8_t key) const;
    void key(int code);
    void typing(int code);
    void mouse();
    void useFigure(const Figure& f);

    Figure figure_;
    StepRows rows_;
    ViewState view_;
    bool watching_ = false, rampLoaded_ = false;
    // The mouse: a press, which end it holds, whether it has moved since.
    bool down_ = false, moved_ = false, pressHit_ = false;
    int dragging_ = 0;  // 0 none, 1 the first end (or centre), 2 the second (or a point of the circle)
    std::pair<int, int> pressedAt_{};
    std::vector<std::uint8_t> screen_;
};

}  // namespace velmora::playground
