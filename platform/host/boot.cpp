// The composition root: the machine of a program's run made from the
// settings (read and checked first), its outputs, then the front end they
// choose, then the machine itself; and the end of the run, which only the
// host decides (the words said, the status, the process ended).
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "velmora/front/front_ends.hpp"
#include "velmora/host/signal_cleanups.hpp"
#include "velmora/outputs/gif_recorder.hpp"
#include "velmora/outputs/lost_output.hpp"
#include "velmora/outputs/row_file.hpp"
#include "velmora/outputs/recording_rescue.hpp"
#include "velmora/outputs/run_outputs.hpp"
#include "velmora/outputs/step_table.hpp"
#include "velmora/outputs/write_all.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/pc/run_end.hpp"
#include "velmora/present/pacing_report.hpp"
#include "velmora/pc/terminal_text.hpp"
#include "velmora/present/settings.hpp"
#include "velmora/seam.hpp"

namespace velmora {

void restoreHostStreams();

namespace {

// A folder this run has made, taken away again if the run is refused.
std::string madeShotsFolder;

[[noreturn]] void refuse(const std::string& message) {
    if (!madeShotsFolder.empty()) ::rmdir(madeShotsFolder.c_str());
    // The message quotes settings, paths and script lines: none of their
    // bytes may work the terminal.
    std::fprintf(stderr, "velmora: %s\n", oneLine(message).c_str());
    std::_Exit(2);
}

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A script given to headless is its input; what is left in `s.input`
// afterwards plays beside a window's or a terminal's.
std::unique_ptr<FrontEnd> headless(Settings& s) {
    if (!s.input) return makeHeadlessFromStdin();
    auto front = makeHeadless(std::move(*s.input));
    s.input.reset();
    return front;
}

std::unique_ptr<FrontEnd> chooseFrontEnd(Settings& s) {
    std::string why;
    switch (s.display) {
    case Settings::Display::Browser:
        // A script drives the page as it drives the headless machine.
        if (auto b = makeBrowser(std::exchange(s.input, std::nullopt), &why)) return b;
        refuse("no browser page: " + why);
    case Settings::Display::Headless: return headless(s);
    case Settings::Display::Window:
        if (auto w = makeWindow(&why)) return w;
        refuse("no window: " + why);
    case Settings::Display::Terminal:
        if (auto t = makeTerminal(&why)) return t;
        refuse("no terminal: " + why);
    case Settings::Display::Choose: break;
    }
    // A script drives the headless machine.
    if (s.input) return headless(s);
    if (windowBuilt() && (env("DISPLAY") || env("WAYLAND_DISPLAY")))
        if (auto w = makeWindow(&why)) return w;
    if (::isatty(0) && ::isatty(1))
        if (auto t = makeTerminal(&why)) return t;
    return headless(s);
}

// The reason in "cannot write PATH: REASON".
std::string afterPath(const std::string& error, const std::string& path) {
    const std::string lead = "cannot write " + path + ": ";
    return error.rfind(lead, 0) == 0 ? error.substr(lead.size()) : error;
}

// A recording that could not be written is said with the other lost output,
// once the display is given back (lost_output).
void sayRecordingStopped(const std::string& path, int frames, bool written) {
    const std::string shown = oneLine(path);
    if (!written) return;
    if (frames == 0)
        std::fprintf(stderr, "velmora: nothing recorded: no frame was shown, so %s was not written\n", shown.c_str());
    else std::fprintf(stderr, "velmora: recorded %d frame%s to %s\n", frames, frames == 1 ? "" : "s", shown.c_str());
}

void sayStepTableStopped(const std::string& path, std::uint64_t rows, bool written) {
    if (written)
        std::fprintf(stderr, "velmora: %llu row%s in the step table %s\n", (unsigned long long)rows,
                     rows == 1 ? "" : "s", oneLine(path).c_str());
}

void sayCallTableStopped(const std::string& path, std::uint64_t rows, bool written) {
    if (written)
        std::fprintf(stderr, "velmora: %llu row%s in the calls table %s\n", (unsigned long long)rows,
                     rows == 1 ? "" : "s", oneLine(path).c_str());
}

// The moment the program started (near enough: before main), for the
// start-up figures that VELMORA_TIMING reports.
const auto processStarted = std::chrono::steady_clock::now();

void sayTiming(Machine& machine, Milestone milestone) {
    const auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - processStarted).count();
    if (milestone == Milestone::FirstFrame)
        std::fprintf(stderr, "velmora: %s front end: first frame %.1f ms after start\n", machine.front().name(),
                     wall * 1000);
    else {
        std::fprintf(stderr,
                     "velmora: %s front end: first number read at %.3f s of machine time, %.3f s of wall time\n",
                     machine.front().name(), double(machine.now()) / 1e9, wall);
        PacingReport::get().print(stderr, machine.front().name());
    }
}

// The last of the signal cleanups: what was lost, on the shell's screen,
// where it stays; the process is about to die of the signal.
void sayLostOutputNow() {
    const std::string_view words = takeLostOutputWords();
    writeAll(2, words.data(), words.size());
}

void shutdownAtExit() {
    if (Machine::exists()) Machine::current().shutdown();
    restoreHostStreams();
    std::fflush(stdout);
    // Output the user asked for and did not get: the run has failed.
    bool mustFail = false;
    for (const std::string& line : takeLostOutput(mustFail)) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (mustFail) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

}  // namespace

void endRun(int status) {
    if (Machine::exists() && Machine::current().onEnd) Machine::current().end(status);
    std::exit(status);
}

std::unique_ptr<Machine> makeMachineForRun() {
    Settings settings;
    std::string error;
    // On a web page the settings are in the page's address.
    auto tell = [](const std::string& line) { std::fprintf(stderr, "velmora: %s\n", oneLine(line).c_str()); };
    if (!readSettings(browserBuilt() ? SettingLookup(pageSetting) : SettingLookup(env), settings, error, tell))
        refuse(error);
    if (settings.shotsDirMade) madeShotsFolder = settings.shotsDir;
    // Every message about a file names it whole.
    for (std::string* path : {&settings.snapshotDir, &settings.recordPath, &settings.tracePath, &settings.callsPath})
        if (!path->empty()) *path = wholePath(path->c_str());
    Machine::Options options;
    options.speed = settings.speed;
    options.shotsDir = settings.shotsDir;
    options.nativeShots = settings.nativeShots;
    // Every setting has been checked. Then the front end, and only then the
    // outputs: a run refused before it starts leaves every file and folder
    // as it was (a plain file is written beside its name and takes it only
    // when whole; a FIFO with no reader is refused at once).
    auto front = chooseFrontEnd(settings);
    // Before the front end takes the display and the outputs are opened: from then on every way out
    // gives it back, the outputs are closed and the losses said, in that order.
    if (FrontEnd::SignalSafeRestore restore = front->restoreOnSignal())
        addSignalCleanup(CleanupStage::GiveDisplayBack, restore);
    addSignalCleanup(CleanupStage::CloseOutputs, closeRecordingNow);
    addSignalCleanup(CleanupStage::CloseOutputs, closeRowFileNow);
    addSignalCleanup(CleanupStage::SayWhatWasLost, sayLostOutputNow);
    std::unique_ptr<StepTable> stepTable;
    std::unique_ptr<CallTable> callTable;
    std::unique_ptr<GifRecorder> recording;
    auto refuseWithOutputs = [&](const std::string& why) {
        if (stepTable) stepTable->abandon();
        if (callTable) callTable->abandon();
        recording.reset();
        front.reset();
        refuse(why);
    };
    if (!settings.tracePath.empty()) {
        stepTable = StepTable::open(settings.tracePath, &error, settings.traceFrom, settings.traceTo);
        if (!stepTable) refuseWithOutputs(error);
    }
    if (!settings.callsPath.empty()) {
        callTable = CallTable::open(settings.callsPath, &error);
        if (!callTable) refuseWithOutputs(error);
    }
    if (!settings.recordPath.empty()) {
        recording = GifRecorder::open(settings.recordPath, &error);
        if (!recording)
            refuseWithOutputs("cannot record to " + settings.recordPath + ": " + afterPath(error, settings.recordPath));
    }
    if (!settings.snapshotDir.empty() && !makeSnapshotFolder(settings.snapshotDir, error)) refuseWithOutputs(error);
    auto machine = std::make_unique<Machine>(std::move(front), std::move(options));
    madeShotsFolder.clear();
    Machine& m = *machine;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(shutdownAtExit);
    }
    // The end of the run, whoever asks for it (the input used up, the
    // window closed, Ctrl+C in the terminal): the exit handlers give the
    // display back, close the outputs and say what was lost.
    m.onEnd = [](int status) { std::exit(status); };
    RunOutputs& outputs = RunOutputs::of(m);
    outputs.takeSnapshotsIn(settings.snapshotDir);
    outputs.onRecordingStopped = sayRecordingStopped;
    outputs.onStepTableStopped = sayStepTableStopped;
    outputs.onCallTableStopped = sayCallTableStopped;
    if (stepTable) {
        std::fprintf(stderr, "velmora: writing the step table to %s\n", oneLine(stepTable->path()).c_str());
        outputs.attachStepTable(std::move(stepTable));
    }
    if (callTable) {
        std::fprintf(stderr, "velmora: writing the calls table to %s\n", oneLine(callTable->path()).c_str());
        outputs.attachCallTable(std::move(callTable));
    }
    if (settings.input) m.playScript(std::move(*settings.input));
    if (!settings.pauseAt.empty()) m.pauseAt(std::move(settings.pauseAt));
    if (settings.timing) {
        m.onMilestone = sayTiming;
        m.onFrameBegan = [](std::chrono::nanoseconds late) { PacingReport::get().frameBegan(late); };
    }
    if (m.front().showsAtOpen()) m.passed(Milestone::FirstFrame);
    if (recording) {
        outputs.attachRecording(std::move(recording), settings.recordFrom, settings.recordTo);
        std::fprintf(stderr, "velmora: recording the screen to %s\n", oneLine(settings.recordPath).c_str());
    }
    return machine;
}

}  // namespace velmora
