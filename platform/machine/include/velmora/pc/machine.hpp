// The virtual PC: display memory, colour registers, text screen, the 640x480
// 16-colour screen, keyboard, mouse and clock, shown by one front end. It
// signals what happens to whoever watches (MachineObserver); what is made of
// it (files, words on a screen, the end of the process) is decided above.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/pc/colour_registers.hpp"
#include "velmora/pc/front_end.hpp"
#include "velmora/pc/input_script.hpp"
#include "velmora/pc/key_queue.hpp"
#include "velmora/pc/mouse_driver.hpp"
#include "velmora/pc/pause_points.hpp"
#include "velmora/pc/retrace_clock.hpp"
#include "velmora/pc/routine_state.hpp"
#include "velmora/pc/screen_label.hpp"
#include "velmora/pc/text_screen.hpp"
#include "velmora/pc/write_history.hpp"

namespace velmora {

class ScriptPlayer;
class Machine;

enum class VideoMode { Text80x25, Mode13h, Vga640x480 };

// A log of what the kit did to the machine, in order (for tests and teaching).
struct WriteEvent {
    enum Kind : std::uint8_t { Pixel, Port } kind;
    std::uint16_t where;  // window offset, or port number
    std::uint8_t value;
    bool operator==(const WriteEvent&) const = default;
};
using WriteLog = std::vector<WriteEvent>;

// The display memory of mode 13h. There is one PC, so one window: its address
// is fixed for the whole run, whichever machine object drives it.
std::array<std::uint8_t, 65536>& displayMemory();

// What one pixel of the screen holds, for the inspector.
struct PixelInfo {
    int x = 0, y = 0;
    int offset = -1;       // in the video window (mode 13h), else -1
    int index = 0;         // colour index (or, in text mode, the character code)
    int attribute = -1;    // text mode: the cell's attribute, else -1
    Rgb6 colour;           // what the colour register makes of it
};

// The graphics library's drawing state: the program's, as it was on the old
// PC, kept with the machine it draws on; initgraph puts it back to these.
struct GraphicsLibraryState {
    int color = 15;
    int font = 0;       // DEFAULT_FONT
    int direction = 0;  // HORIZ_DIR
    int charsize = 1;
};

// Moments of a run that the settings may ask to hear of (VELMORA_TIMING).
enum class Milestone { FirstFrame, FirstNumberRead };

// Thrown when a machine that no host ends (a test's) runs out of input.
struct InputEnded {};
// Thrown when such a machine is asked to end with a status (a window closed).
struct RunEnded {
    int status;
};

// What the machine tells those who watch it (the outputs, the teaching
// aids). It only signals: what follows is theirs to decide.
class MachineObserver {
public:
    virtual ~MachineObserver() = default;
    virtual void frameBegan(Machine&) {}
    // Whether each frame must begin for it even while nobody looks (a
    // recording): else a long wait off the wall clock skips the frames.
    virtual bool watchesEveryFrame() const { return false; }
    // A pixel or colour-register write was made, with what the routines at
    // work showed then (watchers of writes only: each costs the meter).
    virtual void wrote(Machine&, const WriteState&, std::int64_t /*atNs*/) {}
    // The program asks for a key (getch, a cin read), before it waits.
    virtual void waitsForKey(Machine&) {}
    // A mode switch is about to clear the screen.
    virtual void modeChanging(Machine&) {}
    // Paused: the program stands still from now, and runs on after `held`.
    virtual void holdBegins(Machine&) {}
    // Paused, at each turn of the hold before the picture is shown again:
    // after each step forward or back the writes in effect are others. A
    // watcher may resume or step the machine here (the playground's view
    // and its own keys).
    virtual void standing(Machine&) {}
    virtual void holdEnded(Machine&, std::chrono::nanoseconds held) { (void)held; }
    // The program has ended; the front end has given the display back.
    virtual void ended(Machine&) {}
};

class Machine {
public:
    static constexpr std::uint32_t unlimitedSpeed = 0;
    static constexpr std::uint32_t defaultSpeed = 6100;  // a circle-animation pass takes about 1 s
    static constexpr RetraceClock::Nanos kbhitCost = 1'000'000;  // 1 ms

    struct Options {
        std::uint32_t speed = defaultSpeed;  // pixel writes per frame; 0 = no cost
        std::string shotsDir = ".";          // where the teaching aids' screenshots and recordings go
        bool nativeShots = false;            // screenshots at the mode's own size rather than 640x480
    };

    Machine(std::unique_ptr<FrontEnd> front, Options options);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the seam talks to: made by the host on first use
    // (makeMachineForRun), unless one has been installed.
    static Machine& current();
    static void install(std::unique_ptr<Machine> machine);
    static bool exists();
    static bool starting();  // current() is making the machine now

    // ---- devices ----
    std::array<std::uint8_t, 65536>& displayMemory() { return memory_; }
    const std::array<std::uint8_t, 65536>& displayMemory() const { return memory_; }
    ColourRegisters& registers() { return regs_; }
    const ColourRegisters& registers() const { return regs_; }
    TextScreen& text() { return text_; }
    const TextScreen& text() const { return text_; }
    // The 640x480 screen's colour indices 0..15. Whoever writes notes the
    // rows first (this accessor notes them all), so that a picture of it
    // looks again only at rows written since it last looked.
    std::vector<std::uint8_t>& vga640() {
        noteVga640Rows(0, 480);
        return vga640_;
    }
    const std::vector<std::uint8_t>& vga640() const { return vga640_; }
    std::uint8_t* vga640Rows(int first, int end) {
        noteVga640Rows(first, end);
        return vga640_.data();
    }
    // For a writer that notes the rows it changed itself, after writing.
    std::uint8_t* vga640Unnoted() { return vga640_.data(); }
    // When row `row` was last noted: a count shared by every machine, rising
    // with each note, so that a count seen once tells what came after it.
    std::uint64_t vga640RowNoted(int row) const { return std::max(vga640Noted_[std::size_t(row)], vga640AllNoted_); }
    static std::uint64_t vga640NotesSoFar();
    const std::array<Rgb6, 16>& palette16() const { return palette16_; }
    KeyQueue& keys() { return keys_; }
    // An input script that plays on machine time beside the front end's own
    // input (headless front ends play theirs themselves).
    void playScript(InputScript script);
    MouseDriver& mouse() { return mouse_; }
    const MouseDriver& mouse() const { return mouse_; }
    RetraceClock& clock() { return clock_; }
    FrontEnd& front() { return *front_; }
    GraphicsLibraryState& graphicsState() { return graphics_; }

    VideoMode mode() const { return mode_; }
    void setMode(VideoMode mode);  // clears that mode's memory, loads its default colours
    // Words the program lays over its graphics screen (screen_label.hpp);
    // a mode switch clears them.
    void setScreenLabels(std::vector<ScreenLabel> labels) { labels_ = std::move(labels); }
    const std::vector<ScreenLabel>& screenLabels() const { return labels_; }
    int width() const;
    int height() const;

    // ---- ports and interrupts ----
    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);
    void interrupt(std::uint8_t number, std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx,
                   std::uint16_t& dx);

    // ---- time ----
    RetraceClock::Nanos now();  // settles the pixels drawn so far first
    void advanceTo(RetraceClock::Nanos t);
    void advanceBy(RetraceClock::Nanos dt) { advanceTo(now() + dt); }
    // advanceTo for a front end that slept through the frames before `t` on
    // purpose (a key wait): they begin at once, and are not timed as late.
    void catchUpTo(RetraceClock::Nanos t);
    // A front end slept through the frames beginning before `t` on purpose
    // (a still picture): they begin late, one after another, and are not
    // timed as late.
    void sleptThrough(RetraceClock::Nanos t) { untimedBefore_ = std::max(untimedBefore_, t); }
    // While time passes (advanceTo): the machine time at which the program
    // runs again. Until then nothing it shows can change by its doing.
    RetraceClock::Nanos runsAgainAt() const { return advancingTo_; }
    void waitMilliseconds(std::uint16_t ms) { advanceBy(RetraceClock::Nanos(ms) * 1'000'000); }
    std::uint32_t speed() const { return options_.speed; }
    void setSpeed(std::uint32_t speed);
    // The pixel meter's slow path: the pixel at `offset` is to hold `value`
    // (the machine stores it, the kit's store follows).
    void pixelsDone(std::uint16_t offset, std::uint8_t value);
    std::uint64_t pixelWrites() const { return pixelsWritten_ + pixelMeter.count; }  // in this run
    std::uint64_t framesShown() const { return frames_; }
    std::uint64_t retraceWaits() const { return retraceWaits_; }

    // ---- keyboard and console ----
    int getch();        // waits for a key and takes it
    std::uint64_t keyWaits() const { return keyWaits_; }  // getch waits passed in this run
    bool kbhit();       // a key is waiting (costs a little machine time)
    std::uint8_t takeKey();  // waits for a key, takes it, no snapshot
    void consoleWrite(std::string_view text);
    void clearText() { text_.clear(); }
    int rand();

    // ---- pause and single-step (teaching aids of the front ends) ----
    // While paused, the program stops at its next pixel write, register write
    // or frame: its clock, drawing and palette changes stop, the picture stays.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Pause by itself at these points (VELMORA_PAUSE_AT), each once: just
    // before the write (the routine's first, or write N) or at the moment.
    void pauseAt(std::vector<PausePoint> points);
    // Pause by itself just before the program's next pixel write (a program
    // that opens a figure at its first write); false takes that back.
    void pauseBeforeNextWrite(bool on = true);
    // What the program says the pause stands at (its routine and the step
    // now last), said by the status line in place of the write's pixel;
    // empty: the pixel as the machine holds it.
    void setPauseCaption(std::string caption) { pauseCaption_ = std::move(caption); }
    const std::string& pauseCaption() const { return pauseCaption_; }
    // A step is one write a student can name: a pixel write, or one whole
    // colour register (its index and three data writes).
    void stepPixels(int n = 1);  // let n steps through, then stop again
    void stepFrame();            // run on to the start of the next frame
    // A step asked for by a key (F6, Del, F7): applied now if the machine
    // stands, else queued and applied in order, each once the one before
    // has taken effect; none is lost however fast they come.
    enum class Step : std::uint8_t { Forward, Back, Frame };
    enum class StepResult : std::uint8_t { Done, Queued, Refused };
    StepResult requestStep(Step step);
    // A step is under way (or queued): the next line of a script waits.
    bool stepPending() const { return paused_ && (stepBudget_ > 0 || !queuedSteps_.empty()); }
    // Why stepping back stops where the history begins, and how many steps
    // back were refused so far (queued ones included).
    enum class HistoryStart : std::uint8_t { Pause, ModeSet, Fill, Capacity };
    HistoryStart historyStart() const { return history_.full() ? HistoryStart::Capacity : historyStart_; }
    std::uint64_t stepsBackRefused() const { return stepsBackRefused_; }
    // An input script's clock: machine time and the time held while paused
    // (the script goes on while the machine stands).
    RetraceClock::Nanos scriptTime() const { return clock_.now() + scriptHeld_; }
    void holdScriptFor(RetraceClock::Nanos ns) { scriptHeld_ += ns > 0 ? ns : 0; }
    // Machine time runs as fast as the host allows until the program next
    // waits for input (a key wait, or a kbhit that finds none).
    void fastForward();
    bool fastForwarding() const { return fastForward_; }
    // Called while the machine is held; the front end's input can resume or
    // step it. Tests replace it to drive the machine.
    std::function<void(Machine&)> onHold;
    // The last pixel writes (offsets, newest last), kept while tracing is on.
    void setTracing(bool on);
    const std::vector<std::uint16_t>& lastWrites() const { return lastWrites_; }
    PixelInfo inspect(int x, int y) const;
    // Stepping back, while paused: the last pixel or colour-register write
    // is taken back (display memory and registers as they were before it),
    // as far as the start of the pause, a mode change or screen fill, or the
    // history's capacity. Stepping forward (stepPixels, stepFrame, resume)
    // first puts back what was taken back, without running the program.
    bool stepBack();
    std::size_t writesToStepBack() const { return history_.undoable(); }
    std::size_t writesToReplay() const { return history_.redoable(); }
    // The write now last in effect while paused, with the routines at work
    // (kind None when there is none).
    WriteState lastState() const;
    // A bulk write the history does not see (a screen fill, a copy of the
    // off-screen picture): stepping back stops here.
    void screenRewritten();

    // ---- watchers ----
    // Told of what happens from now on; `writes`: of every write too (asked
    // again, only that changes). The observer is not owned; unwatch it
    // before it goes.
    void watch(MachineObserver& observer, bool writes = false);
    void unwatch(MachineObserver& observer);
    // An observer that lives as long as the machine (the run's outputs).
    void attach(std::unique_ptr<MachineObserver> observer, bool writes = false);
    template <class T>
    T* attached() const {
        for (const auto& o : owned_)
            if (auto* t = dynamic_cast<T*>(o.get())) return t;
        return nullptr;
    }
    // The program asks for a key: its watchers are told (a snapshot).
    void keyWaitBegins();

    // ---- the end ----
    void setWriteLog(WriteLog* log);
    const Options& options() const { return options_; }
    // Told of each milestone once, the first time it is passed.
    std::function<void(Machine&, Milestone)> onMilestone;
    void passed(Milestone milestone);
    // Told as each frame of a real-time front end begins, how long after its
    // wall-clock moment (VELMORA_TIMING's pacing); unset, nothing is timed.
    std::function<void(std::chrono::nanoseconds late)> onFrameBegan;
    // The run is to end with `status` (the input is used up, the window was
    // closed, Ctrl+C): whoever made the machine ends it (onEnd, which must
    // not return); a machine nobody ends throws RunEnded (InputEnded).
    [[noreturn]] void end(int status);
    [[noreturn]] void endOfInput();
    std::function<void(int status)> onEnd;
    void shutdown();  // restores the host display, tells the watchers; idempotent

private:
    void frameBegins();
    void updateMeterLimit();
    void settlePixels();
    void record(WriteEvent::Kind kind, std::uint16_t where, std::uint8_t value);

    std::unique_ptr<FrontEnd> front_;
    Options options_;
    std::array<std::uint8_t, 65536>& memory_;  // the one display memory (velmora::displayMemory())
    ColourRegisters regs_;
    TextScreen text_;
    std::uint64_t keyWaits_ = 0;
    std::vector<std::uint8_t> vga640_;
    std::array<std::uint64_t, 480> vga640Noted_{};
    std::uint64_t vga640AllNoted_ = 0;  // the last note of the whole screen
    void noteVga640Rows(int first, int end);
    std::array<Rgb6, 16> palette16_;
    KeyQueue keys_;
    MouseDriver mouse_;
    RetraceClock clock_;
    VideoMode mode_ = VideoMode::Text80x25;

    std::uint64_t pendingPixels_ = 0;
    std::uint64_t frames_ = 0, retraceWaits_ = 0;
    RetraceClock::Nanos lastStatusRead_ = -1;
    std::uint8_t lastStatus_ = 0xFF;
    std::uint32_t randState_ = 1;
    WriteLog* writeLog_ = nullptr;
    std::vector<MachineObserver*> observers_, writeWatchers_;
    std::vector<std::unique_ptr<MachineObserver>> owned_;
    bool paused_ = false, stepToFrame_ = false, tracing_ = false, fastForward_ = false;
    int stepBudget_ = 0;
    std::vector<std::uint16_t> lastWrites_;
    void holdWhilePaused();
    void replayAll();
    bool redoWrite();  // one write taken back put back
    RetraceClock::Nanos pixelTime() const;
    std::uint64_t pixelsWritten_ = 0;  // settled pixel writes of the run
    WriteHistory history_;
    WriteState last_;           // the newest write while watched
    WriteState beforeHistory_;  // the one before the history's first
    CallNumbers callNumbers_;   // each routine's calls, as their pixel writes are seen
    std::vector<PausePoint> pausePoints_;  // not reached yet
    std::deque<Step> queuedSteps_;
    bool stepEndedAtRegister_ = false;  // the last step was a register: hold before the next pixel
    HistoryStart historyStart_ = HistoryStart::Pause;
    std::uint64_t stepsBackRefused_ = 0;
    RetraceClock::Nanos scriptHeld_ = 0;
    bool applyQueuedStep();  // false when none was queued
    bool pauseForRoutine_ = false;          // one of them is a routine's first write
    bool pauseBeforeWrite_ = false;         // pauseBeforeNextWrite
    std::string pauseCaption_;
    std::vector<ScreenLabel> labels_;
    std::uint64_t pauseWrite_ = 0;          // the nearest write among them, or 0
    std::int64_t pauseTime_ = INT64_MAX;    // the nearest moment among them
    void notePausePoints();
    // At a pixel write (before it is made) or as the clock moves: pauses, and
    // consumes the points reached; holding is for the caller.
    bool pausePointReached(RetraceClock::Nanos now, bool atWrite);
    void takeInput();  // the front end's input, and the script's that is due
    std::unique_ptr<ScriptPlayer> script_;
    // Real-time front ends: machine time `machineBase_` is wall-clock `realBase_`.
    RetraceClock::Nanos machineBase_ = 0;
    FrontEnd::RealTime realBase_{};
    RetraceClock::Nanos untimedBefore_ = 0;  // frames beginning before this are caught up, not timed
    RetraceClock::Nanos advancingTo_ = 0;    // the time advanceTo runs to
    bool shutDown_ = false;
    bool firstNumberRead_ = false;
    GraphicsLibraryState graphics_;
    std::size_t consoleSincePump_ = 0;  // characters written since input was last looked at
};

// The machine of a program's run, made on the kit's first call: by the host,
// the composition root, from the settings (defined there, not here).
std::unique_ptr<Machine> makeMachineForRun();

}  // namespace velmora
