// The teaching aids, the same in every front end: pause and resume, a pixel
// write or a frame at a time, fast-forward to the next key wait, slower and
// faster, recording, screenshots, the magnifier with its inspector, and help.
// One key table names the host keys that work them; a front end turns its
// own key events into ExtendedKey, asks commandFor(), and passes a command
// here instead of to the program. What the aids have to say comes back as one
// Overlay: a status line, lines of detail under it, and the help panel.
//
// The keys are function keys that terminals deliver (F1 and F10 are often
// kept by desktop terminals for help and the menu; some keep F11, slower,
// for full screen), and Delete to step back; the programs read digits,
// letters, Enter, Backspace and "any key" (which a student may well answer
// with Page Down), never these.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "velmora/pc/key_queue.hpp"

namespace velmora {

class Machine;

enum class Command : std::uint8_t {
    None,
    Help,
    Magnifier,
    Screenshot,
    PauseOrResume,
    StepPixel,
    StepBack,
    StepFrame,
    FastForward,
    Record,
    Slower,
    Faster,
};

struct KeyBinding {
    ExtendedKey key;
    Command command;
    const char* keyName;  // as the help panel and the README write it
    const char* what;     // whatItDoes() adds the file a key saves
};

// The one key table, in the order the help panel lists it.
std::span<const KeyBinding> keyTable();
// The command a host key works; None for the program's keys.
Command commandFor(ExtendedKey key);
const char* keyNameOf(Command command);

// What a front end's help says in its own way: how the program is ended
// there, and the files its screenshots and recordings become.
struct HelpFacts {
    const char* ending = "Ctrl+C ends the program";
    const char* screenshotFile = "velmora-NNNN.png";
    const char* recordingFile = "velmora-NNNN.gif";
};

// What a key of the table does, with the file it saves named as `facts` say.
std::string whatItDoes(const KeyBinding& binding, const HelpFacts& facts = {});

// The help: one line a key of the table (its name padded to `keyWidth`, then
// what it does), and the way out last. The on-screen help, a page's and
// --help are all made here.
std::vector<std::string> keyHelp(const HelpFacts& facts = {}, int keyWidth = 5);

// Said for the first seconds of a run.
std::string startHint();

// While paused (shown with the magnifier): the write last in effect and what
// the routines at work showed then (Machine::lastState()), as detail lines.
void addStatePanel(const Machine& m, std::vector<std::string>& lines);

// What a front end draws over (or beside) the picture.
struct Overlay {
    std::string status;                  // what the machine is doing; empty: nothing to say
    std::vector<std::string> inspector;  // with the magnifier on: what the pixel under the pointer holds
    std::vector<std::string> details;    // the state panel, then lines from other aids (addDetails), in order
    std::vector<std::string> help;       // the key table, while help is open
    bool operator==(const Overlay&) const = default;
};

class TeachingAids {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto noticeTime = std::chrono::seconds(4);
    // Slower from unlimited lands here, and faster from here is unlimited:
    // at this speed (the default's 1024 times) a whole picture appears
    // within a frame or two.
    static constexpr std::uint32_t fastestFiniteSpeed = 6100u << 10;

    // Screenshots and recordings go into `folder`; by default into the
    // machine's (Machine::Options::shotsDir).
    explicit TeachingAids(std::filesystem::path folder = {});

    // Says `text` in the status line until `now` + noticeTime.
    void notice(std::string text, Clock::time_point now);
    void press(Command command, Machine& m, Clock::time_point now);

    bool helpOn() const { return help_; }
    bool magnifierOn() const { return magnifier_; }
    // The mode pixel under the host's pointer, for the inspector.
    void pointAt(int x, int y) { pointX_ = x, pointY_ = y; }
    bool pointed() const { return pointX_ >= 0; }
    int pointX() const { return pointX_; }
    int pointY() const { return pointY_; }

    // Other aids add lines under the status line through this.
    using DetailSource = std::function<void(const Machine&, std::vector<std::string>&)>;
    void addDetails(DetailSource source) { sources_.push_back(std::move(source)); }

    Overlay overlay(const Machine& m, Clock::time_point now) const;
    // The status line made to fit `width` characters as far as it can.
    std::string statusLine(const Machine& m, Clock::time_point now, int width) const;

    // What this front end's help says in its own way.
    HelpFacts help;

    // Where the lines a front end does not show on its picture go (standard error by default).
    std::function<void(const std::string&)> report;

    // A front end that saves pictures itself (a web page, with the browser's
    // own encoders, as downloads) sets these; each start returns the file's
    // name. Unset, screenshots and recordings are files in the folder.
    struct HostSaving {
        std::function<std::string()> screenshot;
        std::function<std::string()> startRecording;
        std::function<void()> stopRecording;
    };
    void saveThroughHost(HostSaving saving) { host_ = std::move(saving); }

    // The first velmora-NNNN with none of `extensions` in the folder; empty when all are taken.
    std::filesystem::path nextFreePath(std::initializer_list<const char*> extensions) const {
        return nextFreePath(folder_.empty() ? "." : folder_, extensions);
    }

private:
    static std::filesystem::path nextFreePath(const std::filesystem::path& folder,
                                              std::initializer_list<const char*> extensions);
    std::filesystem::path folderFor(const Machine& m) const;
    void stop(Machine& m);
    void record(Machine& m, Clock::time_point now);
    void screenshot(const Machine& m, Clock::time_point now);
    void recordOnHost(Clock::time_point now);
    bool recording(const Machine& m) const;
    std::string pausedLine(const Machine& m, int width) const;

    std::filesystem::path folder_;
    // Mutable: a queued step back refused meanwhile is said when the status is next made.
    mutable std::string notice_;
    mutable Clock::time_point noticeUntil_{};
    mutable std::uint64_t refusalsSeen_ = 0;
    static std::string whyNoEarlierWrite(const Machine& m);
    std::string recordingName_;
    bool help_ = false, magnifier_ = false, speedChanged_ = false, hostRecording_ = false;
    int pointX_ = -1, pointY_ = -1;
    std::vector<DetailSource> sources_;
    HostSaving host_;
};

}  // namespace velmora
