/*
 * Turns the machine's keys into commands on a Machine and composes the text shown with its
 * picture. One table ties each key to its command and help text: commandFor looks a key up, press
 * carries the command out, and statusLine and overlay read the resulting state for display. A
 * notice stands in for the status line until its time runs out. Screenshots and recordings go
 * through the host's callbacks where these are set, and otherwise to files whose names are taken
 * before anything is written.
 */
#include "velmora/present/teaching_aids.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "velmora/outputs/lost_output.hpp"
#include "velmora/outputs/signals_held.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/outputs/run_outputs.hpp"
#include "velmora/outputs/safe_files.hpp"
#include "velmora/outputs/snapshot.hpp"
#include "velmora/pc/terminal_text.hpp"
#include "velmora/present/inspector.hpp"

namespace velmora {

namespace {

using enum Command;

// The single source for key lookup, key names in messages and the help text, so a key changed here
// changes everywhere. Row order is the order of the help lines. The array size must match the
// number of rows: too small does not compile, and too large leaves blank rows that keyHelp would
// list as well.
constexpr std::array<KeyBinding, 11> bindings{{
    {ExtendedKey::F2, Help, "F2", "this help on / off"},
    {ExtendedKey::F5, PauseOrResume, "F5", "pause / resume"},
    {ExtendedKey::F6, StepPixel, "F6", "step one write: a pixel or a colour register (pauses first)"},
    {ExtendedKey::Delete, StepBack, "Del", "step back one write: a pixel or a colour register"},
    {ExtendedKey::F7, StepFrame, "F7", "step one frame (pauses first)"},
    {ExtendedKey::F8, FastForward, "F8", "fast-forward to the next key wait"},
    // Not Page Up / Down: a student paging a text presses those for the program.
    {ExtendedKey::F11, Slower, "F11", "slower (half the pixels a frame)"},
    {ExtendedKey::F12, Faster, "F12", "faster (twice the pixels a frame)"},
    {ExtendedKey::F3, Magnifier, "F3", "magnifier, inspector and state panel on / off"},
    {ExtendedKey::F4, Screenshot, "F4", "take a screenshot"},
    {ExtendedKey::F9, Record, "F9", "record start / stop"},
}};

// Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx. An
// accented letter stored in two bytes counts once, where size() would count it twice and make a
// line seem too wide.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (std::uint8_t(c) & 0xC0) != 0x80;
    return n;
}

// Ten doublings of the default speed land exactly on the fastest finite speed. From the default,
// ten presses of the faster key reach it and the eleventh goes to unlimited.
static_assert(TeachingAids::fastestFiniteSpeed == Machine::defaultSpeed << 10);

// Unlimited is a marker and not a number to halve, so the way down from it starts at the fastest
// finite speed. Halving rounds down and stops at 1: 5 gives 2, then 1, then stays at 1.
std::uint32_t slower(std::uint32_t speed) {
    if (speed == Machine::unlimitedSpeed) return TeachingAids::fastestFiniteSpeed;
    return speed > 1 ? speed / 2 : 1;
}

// The top is tested before doubling, so the speed passes to the unlimited marker and cannot
// overflow by repeated presses.
std::uint32_t faster(std::uint32_t speed) {
    if (speed == Machine::unlimitedSpeed || speed >= TeachingAids::fastestFiniteSpeed) return Machine::unlimitedSpeed;
    return speed * 2;
}

std::string speedText(std::uint32_t speed) {
    return speed == Machine::unlimitedSpeed ? "speed unlimited" : "speed " + std::to_string(speed) + " pixels/frame";
}

}  // namespace

std::span<const KeyBinding> keyTable() { return bindings; }

// None tells the caller that the key is not in the table.
Command commandFor(ExtendedKey key) {
    for (const KeyBinding& b : bindings)
        if (b.key == key) return b.command;
    return None;
}

// A command without a key gives an empty string and not null, so callers can join the result into
// text untested.
const char* keyNameOf(Command command) {
    for (const KeyBinding& b : bindings)
        if (b.command == command) return b.keyName;
    return "";
}

std::string whatItDoes(const KeyBinding& b, const HelpFacts& facts) {
    if (b.command == Screenshot) return std::string(b.what) + " (" + facts.screenshotFile + ")";
    if (b.command == Record) return std::string(b.what) + " (" + facts.recordingFile + ")";
    return b.what;
}

// Pads each key name to keyWidth and one space more, so the descriptions line up. With keyWidth 3,
// F2 and Del both fill four columns. A name longer than keyWidth still gets one space after it,
// and that row alone shifts right.
std::vector<std::string> keyHelp(const HelpFacts& facts, int keyWidth) {
    std::vector<std::string> lines;
    for (const KeyBinding& b : bindings) {
        std::string line = b.keyName;
        line.resize(std::max(line.size() + 1, std::size_t(keyWidth) + 1), ' ');
        lines.push_back(line + whatItDoes(b, facts));
    }
    lines.push_back(facts.ending);
    return lines;
}

std::string startHint() { return std::string(keyNameOf(Help)) + " shows the keys that pause, step and record"; }

// An empty folder is allowed: folderFor then goes by the machine's own options.
TeachingAids::TeachingAids(std::filesystem::path folder) : folder_(std::move(folder)) {
    // Paths in these lines come from folder names: shown safe on a terminal.
    report = [](const std::string& line) { std::fprintf(stderr, "velmora: %s\n", oneLine(line).c_str()); };
}

// Holds one notice at a time: a new one replaces the old and starts the time afresh.
void TeachingAids::notice(std::string text, Clock::time_point now) {
    notice_ = std::move(text);
    noticeUntil_ = now + noticeTime;
}

// Does nothing on a paused machine, so the step commands can call it first whether or not the
// machine is running.
void TeachingAids::stop(Machine& m) {
    if (m.paused()) return;
    m.pause();
    m.setTracing(true);  // so that the status line and the magnifier can say which pixels came last
}

// The notice is cleared before the switch, so one set by the command itself survives. Record and
// Screenshot are left out because they set a notice of their own, whether they succeed or fail.
// Tracing has to follow two states, the pause and the magnifier, so each case that changes either
// one sets it again.
void TeachingAids::press(Command command, Machine& m, Clock::time_point now) {
    // The newest thing said wins: a pause shows itself at once.
    if (command != Record && command != Screenshot) noticeUntil_ = {};
    switch (command) {
    case None: break;
    case Help: help_ = !help_; break;
    case Magnifier:
        magnifier_ = !magnifier_;
        // Switching the magnifier off during a pause must keep tracing on, since the paused status
        // line still needs it.
        m.setTracing(magnifier_ || m.paused());
        break;
    case PauseOrResume:
        if (!m.paused()) {
            stop(m);
        } else {
            m.resume();
            // The pause no longer needs tracing, so only the magnifier can keep it on.
            m.setTracing(magnifier_);
        }
        break;
    case StepPixel:
        // From a running machine: stop just after its next pixel or register.
        stop(m);
        m.requestStep(Machine::Step::Forward);
        break;
    case StepBack:
        // The history begins with the pause: from a running machine this
        // only stops it. A press while a step is under way waits its turn.
        if (!m.paused()) stop(m);
        else if (m.requestStep(Machine::Step::Back) == Machine::StepResult::Refused) notice(whyNoEarlierWrite(m), now);
        // Takes the present count as seen, so that statusLine speaks up only for a refusal that
        // comes after this press, such as that of a step still waiting its turn.
        refusalsSeen_ = m.stepsBackRefused();
        break;
    case StepFrame:
        stop(m);
        m.requestStep(Machine::Step::Frame);
        break;
    case FastForward:
        m.setTracing(magnifier_);
        m.fastForward();
        break;
    case Slower:
    case Faster:
        m.setSpeed(command == Slower ? slower(m.speed()) : faster(m.speed()));
        // From here on the status line shows the speed; until a speed key is pressed it says
        // nothing about it.
        speedChanged_ = true;
        break;
    case Screenshot:
        if (host_.screenshot) notice("screenshot " + host_.screenshot(), now);
        else screenshot(m, now);
        break;
    case Record:
        if (host_.startRecording) recordOnHost(now);
        else record(m, now);
        break;
    }
}

// The folder given to the constructor comes first, then the machine's shotsDir option, then the
// current folder, so the result is never empty.
std::filesystem::path TeachingAids::folderFor(const Machine& m) const {
    if (!folder_.empty()) return folder_;
    return m.options().shotsDir.empty() ? std::filesystem::path(".") : std::filesystem::path(m.options().shotsDir);
}

// Gives the first numbered stem that is free with all the extensions, so files of one shot share a
// number. If velmora-0001.txt exists alone, asking for .png and .txt gives velmora-0002. The stem
// comes back without an extension and nothing is created, so the name is not reserved. Empty when
// all 9999 are taken.
std::filesystem::path TeachingAids::nextFreePath(const std::filesystem::path& folder,
                                                 std::initializer_list<const char*> extensions) {
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "velmora-%04d", n);
        bool taken = false;
        std::error_code ignored;
        // A link, dangling or not, is a name taken.
        for (const char* e : extensions)
            taken = taken || std::filesystem::exists(std::filesystem::symlink_status(folder / (name + std::string(e)), ignored));
        if (!taken) return folder / name;
    }
    return {};
}

// The names are taken with exclusive creation (takeFreeName): a link or a
// file that appears meanwhile is never written through.
void TeachingAids::screenshot(const Machine& m, Clock::time_point now) {
    const SignalsHeld held;  // the picture is finished or never begun
    std::string error;
    // In text mode a .txt is written beside the picture, so both names have to be taken together,
    // and both removed on failure.
    const bool text = m.mode() == VideoMode::Text80x25;
    const std::string folder = folderFor(m).string();
    const std::filesystem::path stem =
        text ? takeFreeName(folder, {".png", ".txt"}, &error) : takeFreeName(folder, {".png"}, &error);
    if (!stem.empty() && writeScreenFiles(m, stem.string(), &error, !m.options().nativeShots)) {
        std::error_code ignored;
        const std::filesystem::path path = std::filesystem::absolute(stem.string() + ".png", ignored).lexically_normal();
        report("screenshot written to " + path.string());
        // Follows the same option as the scaling flag passed to writeScreenFiles, so that the size
        // in the notice is that of the file.
        const ModeSize size = m.options().nativeShots ? modeSize(m.mode()) : ModeSize{shotWidth, shotHeight};
        notice("screenshot " + path.filename().string() + " in " + path.parent_path().string() + " (" +
                   std::to_string(size.width) + "x" + std::to_string(size.height) + ")",
               now);
        return;
    }
    // An empty stem means that no name was taken, so there is nothing to remove. Otherwise the
    // placeholders must go, or they would stay behind as empty pictures and use up a number.
    if (!stem.empty()) {
        // The names it had taken, still empty.
        std::error_code ignored;
        std::filesystem::remove(stem.string() + ".png", ignored);
        if (text) std::filesystem::remove(stem.string() + ".txt", ignored);
    }
    report("no screenshot: " + error);
    notice("no screenshot: " + error, now);
    noteLostOutput("screenshot", error, true);
}

// One key both starts and stops, decided by whether the machine's outputs are recording now and
// not by a flag kept here. A recording begun elsewhere is therefore stopped too; recordingName_ is
// then empty and the notice gives no name.
void TeachingAids::record(Machine& m, Clock::time_point now) {
    RunOutputs& outputs = RunOutputs::of(m);
    if (outputs.recording()) {
        // The outputs tell whoever listens how many frames went where; a
        // recording that could not be written is also said at the end.
        const int frames = outputs.stopRecording();
        // stopRecording answers with a frame count: below zero the file could not be written, zero
        // means no frame was shown and there is no file, and above zero the recording is complete.
        notice(frames < 0               ? "recording " + recordingName_ + " failed: it could not be written"
               : frames == 0            ? "nothing recorded: no frame was shown, no file written"
               : recordingName_.empty() ? "recording stopped"
                                        : "recorded " + recordingName_,
               now);
        recordingName_.clear();
        return;
    }
    std::string error;
    const std::filesystem::path stem = takeFreeName(folderFor(m).string(), {".gif"}, &error);
    std::error_code ignored;
    const std::filesystem::path path = std::filesystem::absolute(stem.string() + ".gif", ignored).lexically_normal();
    // The stem is tested first because without one path would be a file called just .gif in the
    // current folder. The span from 0 to INT64_MAX sets no limit, so the recording runs until it
    // is stopped.
    if (!stem.empty() && outputs.startRecording(path.string(), &error, 0, INT64_MAX, true)) {
        recordingName_ = path.filename().string();
        report("recording the screen to " + path.string());
        notice("recording to " + recordingName_ + " - " + keyNameOf(Record) + " stops - in " +
                   path.parent_path().string(),
               now);
        return;
    }
    if (!stem.empty()) std::filesystem::remove(path, ignored);  // the name it had taken, still empty
    report("no recording: " + error);
    notice("no recording: " + error, now);
}

// True for a recording by the machine's outputs, whoever began it, or by the host. find may give
// null, which counts as not recording.
bool TeachingAids::recording(const Machine& m) const {
    const RunOutputs* outputs = RunOutputs::find(m);
    return (outputs && outputs->recording()) || hostRecording_;
}

// The host reports no state of its own here, so hostRecording_ remembers which half of the key's
// work comes next. startRecording returns the name that both notices show.
void TeachingAids::recordOnHost(Clock::time_point now) {
    if (hostRecording_) {
        host_.stopRecording();
        notice("recorded " + recordingName_, now);
        recordingName_.clear();
        hostRecording_ = false;
        return;
    }
    recordingName_ = host_.startRecording();
    hostRecording_ = true;
    notice("recording to " + recordingName_ + " - " + keyNameOf(Record) + " stops", now);
}

// Turns the reason why the history starts where it does into words. Pause leaves the switch for
// the general answer at the end.
std::string TeachingAids::whyNoEarlierWrite(const Machine& m) {
    switch (m.historyStart()) {
    case Machine::HistoryStart::Pause: break;
    case Machine::HistoryStart::ModeSet: return "no earlier write: the video mode was set here, which clears the screen";
    case Machine::HistoryStart::Fill:
        return "no earlier write: the screen was filled or copied here in one go, not a write at a time";
    case Machine::HistoryStart::Capacity:
        return "no earlier write kept: stepping back reaches the last " + std::to_string(WriteHistory::capacity) +
               " writes";
    }
    return "no earlier write: the pause began here";
}

// Builds the line from parts that are added only if they fit in width characters: first the pause
// mark, which is always there, then the caption, pixel or register, then the keys. A part that
// does not fit is left out whole and never cut.
std::string TeachingAids::pausedLine(const Machine& m, int width) const {
    std::string line = recording(m) ? " PAUSED (recording)" : " PAUSED";
    std::string pixel;
    // The write now last in effect, after every step forward or back: the
    // pixel the student just watched go down, or the colour register set.
    const WriteState w = m.lastState();
    if (!m.pauseCaption().empty()) {
        // The program's own words: its screen may not be the routine's pixels.
        pixel = "  " + m.pauseCaption();
    } else if (m.mode() == VideoMode::Mode13h && w.kind == WriteState::Pixel) {
        // Mode 13h has 320 bytes to a row, so offset 1610 is column 10 of row 5. Offsets from
        // 64000 on lie past the 200 visible rows and are marked as below the screen.
        const int offset = w.offset;
        const PixelInfo p = m.inspect(offset % 320, offset / 320);
        char s[112];
        std::snprintf(s, sizeof s, "  (%d,%d) offset %d%s  colour %d = R%d G%d B%d", p.x, p.y, offset,
                      offset >= 320 * 200 ? " (below the screen)" : "", p.index, p.colour.r, p.colour.g, p.colour.b);
        pixel = s;
    } else if (w.kind == WriteState::Register) {
        const Rgb6 c = m.registers()[w.colourRegister];
        char s[112];
        std::snprintf(s, sizeof s, "  colour register %d = R%d G%d B%d", w.colourRegister, c.r, c.g, c.b);
        pixel = s;
    }
    // line is captured by reference, so the key lists are measured with the pixel text already
    // added.
    auto fits = [&](const std::string& more) { return int(characters(line) + characters(more)) <= width; };
    if (fits(pixel)) line += pixel;
    const std::string resume = keyNameOf(PauseOrResume), step = keyNameOf(StepPixel), frame = keyNameOf(StepFrame);
    // Ordered from the fullest list to the barest, and the first that fits is taken. A narrow line
    // loses the back key first, then help, then the words beside the keys. If none fits, the line
    // ends without keys.
    for (const std::string& keys : {"   " + resume + " resume - " + step + " step - " + keyNameOf(StepBack) +
                                        " back - " + frame + " frame - " + keyNameOf(Help) + " help",
                                    "   " + resume + " resume - " + step + " step - " + frame + " frame - " +
                                        keyNameOf(Help) + " help",
                                    "   " + resume + " resume - " + step + " step - " + frame + " frame",
                                    "   " + resume + " " + step + " " + frame})
        if (fits(keys)) {
            line += keys;
            break;
        }
    return line;
}

// A live notice ranks first, then the paused line, then the states of a running machine joined one
// after another. width is applied only to the paused line; the other texts come back whole. The
// result is empty when the machine runs with nothing to report.
std::string TeachingAids::statusLine(const Machine& m, Clock::time_point now, int width) const {
    // A step back that waited its turn and found no earlier write says why.
    if (m.stepsBackRefused() != refusalsSeen_) {
        // The refusal must be marked as seen here, or every later call would renew the notice and
        // it would never run out.
        refusalsSeen_ = m.stepsBackRefused();
        notice_ = whyNoEarlierWrite(m);
        noticeUntil_ = now + noticeTime;
    }
    if (now < noticeUntil_) return " " + notice_;
    if (m.paused()) return pausedLine(m, width);
    std::string line;
    if (m.fastForwarding()) line += " FAST FORWARD to the next key wait";
    if (recording(m)) line += recordingName_.empty() ? " recording" : " recording to " + recordingName_;
    if (speedChanged_) {
        // Appended in two steps: GCC 12's -Wrestrict misfires on " " + a temporary at -O2.
        line += ' ';
        line += speedText(m.speed());
    }
    if (magnifier_) line += " magnifier";
    return line;
}

// Gathers the texts for display from the current state. The status gets a width so large that
// pausedLine drops nothing, which leaves fitting it to the display to the receiver.
Overlay TeachingAids::overlay(const Machine& m, Clock::time_point now) const {
    Overlay o;
    o.status = statusLine(m, now, 1 << 20);
    if (magnifier_ && pointed()) {
        const Inspector i = inspectorAt(m, pointX_, pointY_);
        o.inspector = {i.heading, i.values};
    }
    // With the magnifier, not with every pause: a paused picture stays the
    // program's own until the student asks to look closer.
    if (magnifier_) addStatePanel(m, o.details);
    // These sources add their lines after the state panel's, with the magnifier on or off.
    for (const DetailSource& source : sources_) source(m, o.details);
    if (help_) {
        o.help.push_back("Keys of the machine (the program never sees them)");
        for (std::string& line : keyHelp(help)) o.help.push_back(std::move(line));
    }
    return o;
}

}  // namespace velmora
