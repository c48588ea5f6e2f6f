#include "velmora/pc/machine.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

#include "velmora/pc/screen_image.hpp"
#include "velmora/pc/script_player.hpp"
#include "velmora/seam.hpp"

namespace velmora {

bool FrontEnd::awaitInput(Machine& m) {
    // A real-time front end lets one frame pass; input arrives meanwhile.
    m.advanceTo(m.clock().nextFrameStart(m.now()));
    return true;
}

namespace {
std::uint64_t vga640Notes = 0;

// The machine the seam talks to, for the whole run.
std::unique_ptr<Machine> currentMachine;
bool making = false;
}  // namespace

Machine& Machine::current() {
    if (currentMachine) return *currentMachine;
    making = true;
    std::unique_ptr<Machine> made = makeMachineForRun();
    making = false;
    install(std::move(made));
    return *currentMachine;
}

void Machine::install(std::unique_ptr<Machine> machine) {
    currentMachine = std::move(machine);
    bindConsole();
}

bool Machine::exists() { return currentMachine != nullptr; }
bool Machine::starting() { return making; }

std::uint64_t Machine::vga640NotesSoFar() { return vga640Notes; }

void Machine::noteVga640Rows(int first, int end) {
    ++vga640Notes;
    if (first <= 0 && end >= 480) {
        vga640AllNoted_ = vga640Notes;
        return;
    }
    for (int r = std::max(first, 0); r < std::min(end, 480); ++r) vga640Noted_[std::size_t(r)] = vga640Notes;
}

Machine::Machine(std::unique_ptr<FrontEnd> front, Options options)
    : front_(std::move(front)), options_(std::move(options)), memory_(velmora::displayMemory()), vga640_(640 * 480, 0),
      palette16_(defaultTextPalette()) {
    memory_.fill(0);
    noteVga640Rows(0, 480);  // a new screen: unlike whatever a picture saw before
    regs_.load(defaultMode13Palette());
    mouse_.setScreen(640, 200);
    realBase_ = std::chrono::steady_clock::now();
    pixelMeter.count = 0;
    updateMeterLimit();
    front_->open(*this);
}

Machine::~Machine() { shutdown(); }

void FrontEnd::scriptKey(Machine& m, std::uint8_t scanCode) { m.keys().pushExtended(ExtendedKey(scanCode)); }

void Machine::playScript(InputScript script) { script_ = std::make_unique<ScriptPlayer>(std::move(script)); }

void Machine::takeInput() {
    front_->pump(*this);
    if (script_) script_->play(*this, scriptTime());
}

int Machine::width() const { return modeSize(mode_).width; }
int Machine::height() const { return modeSize(mode_).height; }

void Machine::setMode(VideoMode mode) {
    for (MachineObserver* o : observers_) o->modeChanging(*this);
    settlePixels();
    screenRewritten();
    historyStart_ = HistoryStart::ModeSet;
    mode_ = mode;
    labels_.clear();
    mouse_.forgetPresses();
    switch (mode) {
    case VideoMode::Mode13h:
        memory_.fill(0);
        regs_.load(defaultMode13Palette());
        clock_.setRate(textAndMode13Hz, 449);
        mouse_.setScreen(320, 200);
        break;
    case VideoMode::Text80x25:
        // The pointer keeps the space of the graphics mode it was in: a text
        // page in between must not move it onto another part of the picture.
        text_.clear();
        regs_.load(defaultMode13Palette());
        clock_.setRate(textAndMode13Hz, 449);
        break;
    case VideoMode::Vga640x480:
        noteVga640Rows(0, 480);
        std::fill(vga640_.begin(), vga640_.end(), 0);
        clock_.setRate(mode640x480Hz, 525);
        mouse_.setScreen(640, 480);
        break;
    }
}

// ---- ports ----

std::uint8_t Machine::in(std::uint16_t port) {
    switch (port) {
    case 0x3C9: return regs_.readData();
    case 0x3DA: {
        // A program polls this port in a loop until the retrace bit changes.
        // When nothing has happened since the last read, jump straight to the
        // next change: the loop would only have spun until then.
        RetraceClock::Nanos t = now();
        std::uint8_t status = clock_.inRetrace(t) ? 0x08 : 0x00;
        if (t == lastStatusRead_ && status == lastStatus_) {
            advanceTo(clock_.nextTransition(t));
            t = now();
            status = clock_.inRetrace(t) ? 0x08 : 0x00;
        }
        if (status && !lastStatus_) ++retraceWaits_;
        lastStatusRead_ = t;
        lastStatus_ = status;
        return status;
    }
    default: return 0xFF;
    }
}

void Machine::out(std::uint16_t port, std::uint8_t value) {
    if (paused_) holdWhilePaused();
    if (writeLog_) record(WriteEvent::Port, port, value);
    const bool colourPort = port == 0x3C7 || port == 0x3C8 || port == 0x3C9;
    const bool kept = (paused_ || !writeWatchers_.empty()) && colourPort;
    WriteHistory::Entry entry;
    if (kept) {
        entry.latchesBefore = regs_.latches();
        entry.state.colourRegister = entry.latchesBefore.writeIdx;
        entry.registerBefore = regs_[entry.state.colourRegister];
    }
    switch (port) {
    case 0x3C7: regs_.readIndex(value); break;
    case 0x3C8: regs_.writeIndex(value); break;
    case 0x3C9: regs_.writeData(value); break;
    default: break;
    }
    if (kept) {
        entry.latchesAfter = regs_.latches();
        entry.registerAfter = regs_[entry.state.colourRegister];
        WriteState& w = entry.state;
        w.kind = WriteState::Register;
        w.write = pixelWrites();
        w.port = port;
        w.value = value;
        w.colour = entry.registerAfter;
        w.routines = routinesAtWork();
        if (!writeWatchers_.empty()) {
            const RetraceClock::Nanos at = clock_.now();  // no settling here: the write takes no time
            for (MachineObserver* o : writeWatchers_) o->wrote(*this, w, at);
        }
        if (paused_) {
            last_ = w;
            // A register is one step once its third value is in.
            entry.endsStep = port == 0x3C9 && entry.latchesAfter.writePhase == 0;
            const bool step = entry.endsStep;
            history_.add(std::move(entry));
            if (step && stepBudget_ > 0 && --stepBudget_ == 0) stepEndedAtRegister_ = true;
        }
    }
}

void Machine::interrupt(std::uint8_t number, std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx,
                        std::uint16_t& dx) {
    const std::uint8_t ah = ax >> 8, al = ax & 0xFF;
    if (number == 0x10) {
        if (ah == 0x00) {
            if (al == 0x13) setMode(VideoMode::Mode13h);
            else if (al == 0x03) setMode(VideoMode::Text80x25);
            else if (al == 0x12) setMode(VideoMode::Vga640x480);
        } else if (ah == 0x0C) {
            // Write pixel: points off the screen are ignored.
            int x = std::int16_t(cx), y = std::int16_t(dx);
            if (mode_ == VideoMode::Mode13h && x >= 0 && x < 320 && y >= 0 && y < 200) {
                std::uint16_t off = std::uint16_t(x + 320 * y);
                notePixel(off, al);
                memory_[off] = al;
            } else if (mode_ == VideoMode::Vga640x480 && x >= 0 && x < 640 && y >= 0 && y < 480) {
                noteVga640Rows(y, y + 1);
                vga640_[y * 640 + x] = al & 0x0F;
            }
        }
    } else if (number == 0x33) {
        takeInput();
        switch (ax) {
        case 0: mouse_.reset(); ax = 0xFFFF; bx = 2; break;
        case 1: mouse_.show(); break;
        case 2: mouse_.hide(); break;
        case 3: bx = mouse_.readButtons(); cx = mouse_.x(); dx = mouse_.y(); break;
        case 4: mouse_.setPosition(std::int16_t(cx), std::int16_t(dx)); break;
        case 7: mouse_.setHorizontalRange(std::int16_t(cx), std::int16_t(dx)); break;
        case 8: mouse_.setVerticalRange(std::int16_t(cx), std::int16_t(dx)); break;
        default: break;
        }
    }
}

// ---- time ----

void Machine::updateMeterLimit() {
    // A routine's first write can only be told by looking at every write,
    // with the routines showing their variables for the pause's panel.
    const bool watched = !writeWatchers_.empty() || ((pauseForRoutine_ || pauseBeforeWrite_) && !paused_);
    pixelMeter.watching = paused_ || watched;
    if (writeLog_ || paused_ || tracing_ || watched) pixelMeter.limit = 1;
    else if (options_.speed == unlimitedSpeed) pixelMeter.limit = 0xFFFFFFFFu;
    else pixelMeter.limit = std::uint32_t(options_.speed - pendingPixels_ % options_.speed);
    // Write N: the slow path comes at that write.
    if (pauseWrite_ && !paused_) {
        const std::uint64_t done = pixelWrites();
        const std::uint64_t ahead = pauseWrite_ > done ? pauseWrite_ - done : 1;
        if (ahead < pixelMeter.limit - pixelMeter.count)
            pixelMeter.limit = pixelMeter.count + std::uint32_t(ahead);
    }
    // A moment: the slow path comes at the first write that begins then.
    if (pauseTime_ != INT64_MAX && !paused_ && options_.speed != unlimitedSpeed) {
        const double pixels = std::ceil(double(pauseTime_ - clock_.now()) * options_.speed / double(clock_.period()));
        const double at = std::max(pixels - double(pendingPixels_) + 1, double(pixelMeter.count) + 1);
        if (at < double(pixelMeter.limit)) pixelMeter.limit = std::uint32_t(at);
    }
}

void Machine::settlePixels() {
    pixelsWritten_ += pixelMeter.count;
    pendingPixels_ += pixelMeter.count;
    pixelMeter.count = 0;
    if (options_.speed != unlimitedSpeed && pendingPixels_ > 0) {
        auto dt = RetraceClock::Nanos(double(pendingPixels_) * clock_.period() / options_.speed);
        pendingPixels_ = 0;
        advanceTo(clock_.now() + dt);
    }
    pendingPixels_ = 0;
    updateMeterLimit();
}

RetraceClock::Nanos Machine::pixelTime() const {
    if (options_.speed == unlimitedSpeed) return clock_.now();
    // When the write begins: the pixels before it have been paid for.
    const std::uint64_t pixels = pendingPixels_ + pixelMeter.count - 1;
    return clock_.now() + RetraceClock::Nanos(double(pixels) * clock_.period() / options_.speed);
}

void Machine::pixelsDone(std::uint16_t lastOffset, std::uint8_t value) {
    // A pause point at this write stops the machine before it is made.
    if (!pausePoints_.empty() && !paused_ && pausePointReached(pixelTime(), true)) holdWhilePaused();
    if (pauseBeforeWrite_ && !paused_) {
        pauseBeforeWrite_ = false;
        pause();
        holdWhilePaused();
    }
    // A step that ended with a colour register holds before the next pixel.
    if (paused_ && stepBudget_ == 0 && stepEndedAtRegister_) holdWhilePaused();
    stepEndedAtRegister_ = false;
    const std::uint8_t before = memory_[lastOffset];
    memory_[lastOffset] = value;
    if (writeLog_) record(WriteEvent::Pixel, lastOffset, value);
    if (!writeWatchers_.empty() || paused_) {
        WriteState& w = last_;
        w.kind = WriteState::Pixel;
        w.write = pixelWrites();
        w.offset = lastOffset;
        w.x = lastOffset < 64000 ? lastOffset % 320 : -1;
        w.y = lastOffset < 64000 ? lastOffset / 320 : -1;
        w.index = value;
        w.port = w.value = -1;
        w.colourRegister = value;
        w.colour = regs_[value];
        w.routines = routinesAtWork();
        callNumbers_.number(w.routines);
        if (!writeWatchers_.empty()) {
            const RetraceClock::Nanos at = pixelTime();
            for (MachineObserver* o : writeWatchers_) o->wrote(*this, w, at);
        }
        if (paused_) history_.add({w, before, {}, {}, {}, {}});
    }
    if (tracing_ || paused_) {
        if (lastWrites_.size() == 64) lastWrites_.erase(lastWrites_.begin());
        lastWrites_.push_back(lastOffset);
    }
    if (paused_) {
        if (stepBudget_ > 0) --stepBudget_;
        holdWhilePaused();
    }
    pixelsWritten_ += pixelMeter.count;
    pendingPixels_ += pixelMeter.count;
    pixelMeter.count = 0;
    if (options_.speed != unlimitedSpeed && pendingPixels_ >= options_.speed) settlePixels();
    updateMeterLimit();
}

RetraceClock::Nanos Machine::now() {
    if (pixelMeter.count || pendingPixels_) settlePixels();
    return clock_.now();
}

void Machine::setSpeed(std::uint32_t speed) {
    settlePixels();
    options_.speed = speed;
    updateMeterLimit();
}

void Machine::advanceTo(RetraceClock::Nanos t) {
    advancingTo_ = t;
    const bool real = front_->realTime();
    if (!real && !paused_ && frames_ > 0 &&
        std::none_of(observers_.begin(), observers_.end(), [](MachineObserver* o) { return o->watchesEveryFrame(); })) {
        // Off the wall clock, a long wait (a script's wait of a day) costs
        // nothing: the frames in between, which nobody sees and no input
        // reaches, are counted, not run; the last ones, and a pause at a
        // moment on the way, run as ever.
        const RetraceClock::Nanos until = pauseTime_ > clock_.now() ? std::min(t, pauseTime_) : t;
        const std::int64_t from = clock_.frameAt(clock_.now()), to = clock_.frameAt(until);
        if (to - from > 3) {
            frames_ += std::uint64_t(to - from - 3);
            clock_.setNow(clock_.frameStart(to - 2) - 1);
        }
    }
    while (true) {
        RetraceClock::Nanos next = clock_.nextFrameStart(clock_.now());
        RetraceClock::Nanos stop = next <= t ? next : t;
        // A pause at a moment stops the clock there.
        if (pauseTime_ > clock_.now() && pauseTime_ < stop && !paused_) stop = pauseTime_;
        if (real && fastForward_) {
            machineBase_ = stop;  // when it ends, real time carries on from here
            realBase_ = std::chrono::steady_clock::now();
        } else if (real) {
            auto wall = realBase_ + std::chrono::nanoseconds(stop - machineBase_);
            auto wallNow = std::chrono::steady_clock::now();
            if (wall + std::chrono::milliseconds(250) < wallNow) {
                // The host fell behind (a slow machine, a suspended process):
                // carry on from here rather than racing to catch up.
                machineBase_ = stop;
                realBase_ = wallNow;
            } else if (wall > wallNow && stop == next) {
                // Only a frame start is shown, so only there need the machine
                // wait for the wall clock: within a frame it may run ahead,
                // and a program polling the keyboard and the retrace wakes
                // the host once a frame, not at every poll.
                front_->sleepUntil(*this, wall);
            }
        }
        clock_.setNow(stop);
        if (stop == next) frameBegins();
        if (!pausePoints_.empty() && !paused_) pausePointReached(stop, false);
        // Held after the frame has begun, not before: a frame step from here
        // then runs the program through the frame's work to the next start,
        // instead of only starting a frame that shows what was already shown.
        if (paused_) holdWhilePaused();
        if (stop >= t) break;
    }
    takeInput();
}

void Machine::catchUpTo(RetraceClock::Nanos t) {
    untimedBefore_ = t;
    advanceTo(t);
    untimedBefore_ = 0;
}

void Machine::frameBegins() {
    ++frames_;
    if (frames_ == 1 && !front_->showsAtOpen()) passed(Milestone::FirstFrame);
    if (onFrameBegan && front_->realTime() && clock_.now() >= untimedBefore_)
        onFrameBegan(std::chrono::steady_clock::now() - realBase_ -
                     std::chrono::nanoseconds(clock_.now() - machineBase_));
    if (paused_ && stepToFrame_) {
        stepToFrame_ = false;
        stepBudget_ = 0;
    }
    for (MachineObserver* o : observers_) o->frameBegan(*this);
    front_->present(*this);
    takeInput();
}

void Machine::passed(Milestone milestone) {
    if (milestone == Milestone::FirstNumberRead) {
        if (firstNumberRead_) return;
        firstNumberRead_ = true;
    }
    if (onMilestone) onMilestone(*this, milestone);
}

// ---- keyboard and console ----

std::uint8_t Machine::takeKey() {
    takeInput();
    if (keys_.empty()) fastForward_ = false;
    while (keys_.empty())
        if (!front_->awaitInput(*this)) endOfInput();
    return keys_.pop();
}

int Machine::getch() {
    keyWaitBegins();
    const int key = takeKey();
    ++keyWaits_;
    return key;
}

void Machine::keyWaitBegins() {
    for (MachineObserver* o : observers_) o->waitsForKey(*this);
}

bool Machine::kbhit() {
    advanceBy(kbhitCost);
    if (keys_.empty() && front_->inputEnded(*this)) endOfInput();
    if (keys_.empty()) fastForward_ = false;
    return !keys_.empty();
}

void Machine::consoleWrite(std::string_view s) {
    for (char c : s) text_.put(std::uint8_t(c));
    front_->consoleText(s);
    // A copy of a huge or endless file to the screen never waits for input
    // nor lets time pass: the user's way out (the window's close button, its
    // Ctrl+C) is looked at all the same, now and then.
    consoleSincePump_ += s.size();
    if (consoleSincePump_ >= 4096 && front_->realTime()) {
        consoleSincePump_ = 0;
        takeInput();
    }
}

// The generator of the C library of the old platform: a linear congruence
// whose bits 16..30 are the result.
int Machine::rand() {
    randState_ = randState_ * 1103515245u + 12345u;
    return int((randState_ >> 16) & 0x7FFF);
}

// ---- watchers, the end ----

void Machine::watch(MachineObserver& observer, bool writes) {
    settlePixels();
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
    std::erase(writeWatchers_, &observer);
    if (writes) writeWatchers_.push_back(&observer);
    updateMeterLimit();
}

void Machine::unwatch(MachineObserver& observer) {
    settlePixels();
    std::erase(observers_, &observer);
    std::erase(writeWatchers_, &observer);
    updateMeterLimit();
}

void Machine::attach(std::unique_ptr<MachineObserver> observer, bool writes) {
    watch(*observer, writes);
    owned_.push_back(std::move(observer));
}

void Machine::setWriteLog(WriteLog* log) {
    settlePixels();
    writeLog_ = log;
    updateMeterLimit();
}

void Machine::record(WriteEvent::Kind kind, std::uint16_t where, std::uint8_t value) {
    writeLog_->push_back({kind, where, value});
}

void Machine::end(int status) {
    if (onEnd) onEnd(status);
    throw RunEnded{status};
}

void Machine::endOfInput() {
    if (onEnd) onEnd(0);
    throw InputEnded{};
}

void Machine::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // The host display first: what the outputs' last words say must not go
    // to a terminal screen that is about to be erased.
    front_->close(*this);
    const std::vector<MachineObserver*> told = observers_;  // one may leave as it is told
    for (MachineObserver* o : told) o->ended(*this);
}

}  // namespace velmora
