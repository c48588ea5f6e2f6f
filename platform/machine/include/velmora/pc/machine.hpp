// The virtual PC: display memory, colour registers, text screen, the 640x480
// 16-colour screen, keyboard, mouse and clock, shown by one front end.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/pc/colour_registers.hpp"
#include "velmora/pc/front_end.hpp"
#include "velmora/pc/input_script.hpp"
#include "velmora/pc/key_queue.hpp"
#include "velmora/pc/mouse_driver.hpp"
#include "velmora/pc/retrace_clock.hpp"
#include "velmora/pc/routine_state.hpp"
#include "velmora/pc/text_screen.hpp"
#include "velmora/pc/write_history.hpp"

namespace velmora {

class GifRecorder;
class StepTable;
class ScriptPlayer;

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

// Thrown instead of ending the process when a test machine runs out of input.
struct InputEnded {};

class Machine {
public:
    static constexpr std::uint32_t unlimitedSpeed = 0;
    static constexpr std::uint32_t defaultSpeed = 6100;  // a circle-animation pass takes about 1 s
    static constexpr RetraceClock::Nanos kbhitCost = 1'000'000;  // 1 ms

    struct Options {
        std::uint32_t speed = defaultSpeed;  // pixel writes per frame; 0 = no cost
        std::string snapshotDir;             // empty: no snapshots
        std::string shotsDir = ".";          // where the teaching aids' screenshots and recordings go
        bool throwOnInputEnd = false;        // tests: throw InputEnded instead of exit(0)
    };

    Machine(std::unique_ptr<FrontEnd> front, Options options);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the seam talks to: made from the environment on first use,
    // unless one has been installed.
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
    void stepPixels(int n = 1);  // let n pixel writes through, then stop again
    void stepFrame();            // run on to the start of the next frame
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

    // ---- the step table (VELMORA_TRACE) ----
    bool startStepTable(const std::string& path, std::string* error = nullptr, std::int64_t fromNs = 0,
                        std::int64_t toNs = INT64_MAX);
    void attachStepTable(std::unique_ptr<StepTable> table);
    void stopStepTable();

    // ---- snapshots, recording, the end ----
    void snapshot();
    int snapshotsTaken() const { return snapshotCount_; }
    void setWriteLog(WriteLog* log);
    // The screen as an animated GIF from now on. With a span, only the
    // frames from `fromNs` to `toNs` of machine time.
    // `takenForUs`: a name just made for it (takeFreeName), written in place.
    bool startRecording(const std::string& path, std::string* error = nullptr, std::int64_t fromNs = 0,
                        std::int64_t toNs = INT64_MAX, bool takenForUs = false);
    // The frames written; 0 when none was shown (and no file was left); -1
    // when writing failed (the file is removed, and the loss said at the end).
    int stopRecording();
    // A recording opened already (GifRecorder::open), from now on.
    void attachRecording(std::unique_ptr<GifRecorder> recording, std::int64_t fromNs = 0, std::int64_t toNs = INT64_MAX);
    bool recording() const { return gif_ != nullptr; }
    // Told when a recording ends (by the span, stopRecording or the end of the run).
    std::function<void(const std::string& path, int frames, bool written)> onRecordingStopped;
    const Options& options() const { return options_; }
    // Told of each milestone once, the first time it is passed.
    std::function<void(Machine&, Milestone)> onMilestone;
    void passed(Milestone milestone);
    // Told as each frame of a real-time front end begins, how long after its
    // wall-clock moment (VELMORA_TIMING's pacing); unset, nothing is timed.
    std::function<void(std::chrono::nanoseconds late)> onFrameBegan;
    [[noreturn]] void endOfInput();
    void shutdown();  // restores the host display; idempotent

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
    int snapshotCount_ = 0;
    WriteLog* writeLog_ = nullptr;
    std::unique_ptr<GifRecorder> gif_;
    std::int64_t recordFrom_ = 0, recordTo_ = INT64_MAX;
    // A recording's clock: machine time, plus the time held while paused,
    // so that each step taken while paused is a frame of its own.
    std::int64_t recordingHeld_ = 0;
    std::int64_t recordingTime() const { return clock_.now() + recordingHeld_; }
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
    std::unique_ptr<StepTable> stepTable_;
    void takeInput();  // the front end's input, and the script's that is due
    std::unique_ptr<ScriptPlayer> script_;
    // Real-time front ends: machine time `machineBase_` is wall-clock `realBase_`.
    RetraceClock::Nanos machineBase_ = 0;
    FrontEnd::RealTime realBase_{};
    RetraceClock::Nanos untimedBefore_ = 0;  // frames beginning before this are caught up, not timed
    bool shutDown_ = false;
    bool firstNumberRead_ = false;
    GraphicsLibraryState graphics_;
    std::size_t consoleSincePump_ = 0;  // characters written since input was last looked at
};

}  // namespace velmora
