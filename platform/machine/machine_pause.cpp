// The machine's teaching aids: pause, single-step and the pixel inspector.
#include <algorithm>
#include <vector>

#include "velmora/pc/machine.hpp"

namespace velmora {

void Machine::pause() {
    if (!paused_) {
        history_.clear();
        historyStart_ = HistoryStart::Pause;
        if (writeWatchers_.empty()) last_ = WriteState{};  // nobody watched the writes so far
        beforeHistory_ = last_;
    }
    paused_ = true;
    stepBudget_ = 0;
    stepToFrame_ = false;
    updateMeterLimit();
}

void Machine::pauseAt(std::vector<PausePoint> points) {
    pausePoints_ = std::move(points);
    notePausePoints();
    // A moment already passed (0s) pauses at once.
    if (!pausePoints_.empty() && !paused_) pausePointReached(clock_.now(), false);
}

void Machine::pauseBeforeNextWrite(bool on) {
    pauseBeforeWrite_ = on;
    updateMeterLimit();
}

void Machine::notePausePoints() {
    pauseForRoutine_ = false;
    pauseWrite_ = 0;
    pauseTime_ = INT64_MAX;
    for (const PausePoint& p : pausePoints_) {
        if (p.kind == PausePoint::Routine) pauseForRoutine_ = true;
        if (p.kind == PausePoint::Write && (!pauseWrite_ || p.write < pauseWrite_)) pauseWrite_ = p.write;
        if (p.kind == PausePoint::Time) pauseTime_ = std::min(pauseTime_, p.ns);
    }
    updateMeterLimit();
}

// At a pixel write (pixelsDone, before the byte is stored: pixelWrites()
// counts it) or as the clock moves on.
bool Machine::pausePointReached(RetraceClock::Nanos now, bool atWrite) {
    const std::uint64_t write = pixelWrites();
    auto reached = [&](const PausePoint& p) {
        switch (p.kind) {
        case PausePoint::Time: return now >= p.ns;
        case PausePoint::Write: return atWrite && write >= p.write;
        case PausePoint::Routine:
            // A call the program made itself: the lines of a fan are the
            // fan's writes (name the fan), so the title's fan of lines does
            // not stand for the first line a demonstration draws.
            return atWrite && pixelMeter.routineDepth >= 1 && watchSlots[1].name && p.routine == watchSlots[1].name;
        }
        return false;
    };
    const auto before = pausePoints_.size();
    std::erase_if(pausePoints_, reached);
    if (pausePoints_.size() == before) return false;
    notePausePoints();
    pause();
    setTracing(true);  // the status line and the magnifier say which pixels come
    return true;
}

void Machine::resume() {
    queuedSteps_.clear();
    replayAll();
    history_.clear();
    paused_ = false;
    stepToFrame_ = false;
    // Real time went on while the machine stood still: carry on from here.
    machineBase_ = clock_.now();
    realBase_ = std::chrono::steady_clock::now();
    updateMeterLimit();
}

// Writes taken back come first, one a step; then the program runs again.
void Machine::stepPixels(int n) {
    while (n > 0 && redoWrite()) --n;
    stepBudget_ += n;
}

Machine::StepResult Machine::requestStep(Step step) {
    if (!paused_) return StepResult::Refused;
    if (stepPending()) {
        queuedSteps_.push_back(step);
        return StepResult::Queued;
    }
    switch (step) {
    case Step::Forward: stepPixels(1); break;
    case Step::Frame: stepFrame(); break;
    case Step::Back:
        if (!stepBack()) {
            ++stepsBackRefused_;
            return StepResult::Refused;
        }
        break;
    }
    return StepResult::Done;
}

bool Machine::applyQueuedStep() {
    if (queuedSteps_.empty()) return false;
    const Step step = queuedSteps_.front();
    queuedSteps_.pop_front();
    switch (step) {
    case Step::Forward: stepPixels(1); break;
    case Step::Frame: stepFrame(); break;
    case Step::Back:
        if (!stepBack()) ++stepsBackRefused_;
        break;
    }
    return true;
}

void Machine::stepFrame() {
    replayAll();
    stepToFrame_ = true;
    stepBudget_ = 1 << 30;
}

void Machine::fastForward() {
    fastForward_ = true;
    if (paused_) resume();
}

void Machine::setTracing(bool on) {
    tracing_ = on;
    if (!on) lastWrites_.clear();
    updateMeterLimit();
}

// The program's thread stands here while the machine is paused; the front
// end keeps showing the picture and taking its keys.
void Machine::holdWhilePaused() {
    const bool holding = paused_ && stepBudget_ == 0;
    const auto heldFrom = std::chrono::steady_clock::now();
    // Its watchers see where each step stopped, and for how long it stood
    // (a recording shows it so, though machine time stands still).
    if (holding)
        for (MachineObserver* o : observers_) o->holdBegins(*this);
    while (paused_ && stepBudget_ == 0) {
        // Presses that came while a step was under way, in order.
        if (applyQueuedStep()) continue;
        for (MachineObserver* o : std::vector(observers_)) o->standing(*this);
        if (!paused_ || stepBudget_ != 0) break;  // a watcher let it run
        if (onHold) {
            onHold(*this);
        } else if (front_->realTime()) {
            front_->present(*this);
            const auto before = std::chrono::steady_clock::now();
            front_->sleepUntil(*this, before + std::chrono::milliseconds(15));
            // The script's waits pass while the machine stands.
            holdScriptFor((std::chrono::steady_clock::now() - before).count());
            takeInput();
        } else {
            front_->present(*this);
            if (!front_->holdInput(*this)) break;  // nobody could resume it
        }
    }
    if (holding) {
        const auto held = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - heldFrom);
        for (MachineObserver* o : observers_) o->holdEnded(*this, held);
    }
    machineBase_ = clock_.now();
    realBase_ = std::chrono::steady_clock::now();
}

// The last writes the magnifier marks follow the steps back and forward.
bool Machine::stepBack() {
    const WriteState* w = paused_ ? history_.current() : nullptr;
    if (!w) return false;
    const bool pixel = w->kind == WriteState::Pixel;
    const int offset = w->offset;
    if (!history_.undo(memory_, regs_)) return false;
    if (pixel && !lastWrites_.empty() && lastWrites_.back() == offset) lastWrites_.pop_back();
    return true;
}

bool Machine::redoWrite() {
    if (!history_.redo(memory_, regs_)) return false;
    const WriteState* w = history_.current();
    if (w && w->kind == WriteState::Pixel && (tracing_ || paused_)) {
        if (lastWrites_.size() == 64) lastWrites_.erase(lastWrites_.begin());
        lastWrites_.push_back(std::uint16_t(w->offset));
    }
    return true;
}

void Machine::replayAll() {
    while (redoWrite()) {
    }
}

void Machine::screenRewritten() {
    replayAll();
    history_.clear();
    historyStart_ = HistoryStart::Fill;
    beforeHistory_ = WriteState{};
}

WriteState Machine::lastState() const {
    if (const WriteState* w = history_.current()) return *w;
    return history_.redoable() ? beforeHistory_ : last_;
}

PixelInfo Machine::inspect(int x, int y) const {
    PixelInfo p;
    p.x = x, p.y = y;
    switch (mode_) {
    case VideoMode::Mode13h:
        p.offset = (x + 320 * y) & 0xFFFF;
        p.index = memory_[p.offset];
        p.colour = regs_[p.index];
        break;
    case VideoMode::Vga640x480:
        p.index = vga640_[std::size_t(y) * 640 + x] & 15;
        p.colour = palette16_[p.index];
        break;
    case VideoMode::Text80x25: {
        const Cell& c = text_.cell(y / 16, x / 8);
        p.index = c.ch;
        p.attribute = c.attr;
        p.colour = defaultTextPalette()[c.attr & 15];
        break;
    }
    }
    return p;
}

}  // namespace velmora
