// Making the machine from the environment: VELMORA_DISPLAY, VELMORA_SPEED,
// VELMORA_INPUT and VELMORA_SNAPSHOTS.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "velmora/pc/front_ends.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

void restoreHostStreams();

namespace {

// Owns the machine through a plain pointer: null until install is first called, and after that
// replaced only there.
Machine* currentMachine = nullptr;

// _Exit ends the process at once with status 2, running neither the atexit handlers nor
// destructors. Being noreturn, it lets callers go on as if the value were good.
[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    std::_Exit(2);
}

// Treats a variable set to nothing as unset, so callers test only for null.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::uint32_t speedFromEnvironment() {
    const char* v = env("VELMORA_SPEED");
    if (!v) return Machine::defaultSpeed;
    if (std::strcmp(v, "max") == 0) return Machine::unlimitedSpeed;
    char* end = nullptr;
    errno = 0;
    unsigned long n = std::strtoul(v, &end, 10);
    // strtoul stops at the first character it cannot use, so 12k leaves end at the k and is
    // refused. It also accepts a minus sign and wraps the value, hence the test for one, while
    // errno catches overflow. The upper limit keeps the cast to 32 bits exact.
    if (errno || *end || n == 0 || n > 100'000'000 || *v == '-')
        refuse(std::string("VELMORA_SPEED must be a number of pixel writes per frame (1..100000000) or 'max', not '") +
               v + "'");
    return std::uint32_t(n);
}

// Returns only a script that parsed in full; an unreadable file or a bad line ends the process.
InputScript scriptFromFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) refuse(std::string("cannot read the input script ") + path + ": " + std::strerror(errno));
    std::stringstream text;
    text << f.rdbuf();
    InputScript script;
    ScriptError error;
    if (!parseInputScript(text.str(), script, error))
        refuse(std::string(path) + ", line " + std::to_string(error.line) + ": " + error.message);
    return script;
}

std::string snapshotDirFromEnvironment() {
    const char* dir = env("VELMORA_SNAPSHOTS");
    if (!dir) return {};
    struct stat st;
    // mkdir makes one level only, so the parent folder must exist.
    if (::stat(dir, &st) != 0 && ::mkdir(dir, 0777) != 0)
        refuse(std::string("cannot make the snapshot folder ") + dir + ": " + std::strerror(errno));
    // The second stat catches a plain file of that name, which passes the test above.
    if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) refuse(std::string(dir) + " is not a folder for snapshots");
    return dir;
}

// A display asked for by name is binding: if it cannot open, the process ends with the reason.
// Without one, a script means headless; otherwise a window, then a terminal, is tried, and a
// failure just moves on to the next, down to headless on standard input.
std::unique_ptr<FrontEnd> frontFromEnvironment() {
    const char* display = env("VELMORA_DISPLAY");
    const char* input = env("VELMORA_INPUT");
    std::string why;
#ifdef __EMSCRIPTEN__
    // In a browser the page is the only display; standard input would be a
    // prompt box.
    if (!display || std::string(display) == "browser")
        return makeBrowser(input ? makeHeadless(scriptFromFile(input)) : nullptr);
#endif
    if (display) {
        std::string d = display;
        if (d == "headless") return input ? makeHeadless(scriptFromFile(input)) : makeHeadlessFromStdin();
        if (d == "window") {
            if (auto w = makeWindow(&why)) return w;
            refuse("no window: " + why);
        }
        if (d == "terminal") {
            if (auto t = makeTerminal(&why)) return t;
            refuse("no terminal: " + why);
        }
        refuse("VELMORA_DISPLAY must be window, terminal or headless, not '" + d + "'");
    }
    // A script drives the headless machine.
    if (input) return makeHeadless(scriptFromFile(input));
    if (windowBuilt() && (env("DISPLAY") || env("WAYLAND_DISPLAY")))
        if (auto w = makeWindow(&why)) return w;
    // Both standard input and output must be terminals, so a run with either one redirected goes
    // headless.
    if (::isatty(0) && ::isatty(1))
        if (auto t = makeTerminal(&why)) return t;
    return makeHeadlessFromStdin();
}

// The machine shuts down before the host streams are restored, and the flush comes last so that
// buffered output goes to the restored stream. The machine is not deleted here.
void shutdownAtExit() {
    if (currentMachine) currentMachine->shutdown();
    restoreHostStreams();
    std::fflush(stdout);
}

}  // namespace

// Makes the machine on first use. Speed and snapshot folder are checked before the front end is
// made, so a bad value is refused before a window or terminal opens.
Machine& Machine::current() {
    if (!currentMachine) {
        Options options;
        options.speed = speedFromEnvironment();
        options.snapshotDir = snapshotDirFromEnvironment();
        auto front = frontFromEnvironment();
        install(std::make_unique<Machine>(std::move(front), std::move(options)));
        if (const char* record = env("VELMORA_RECORD")) {
            // VELMORA_RECORD_SPAN=FROM-TO: only those seconds of machine time.
            double from = 0, to = 1e12;
            if (const char* span = env("VELMORA_RECORD_SPAN")) {
                char* end = nullptr;
                from = std::strtod(span, &end);
                // For 2-5, strtod reads 2 and stops at the dash, and the next call reads 5 from
                // just after it. Written as !(from >= 0), the test turns down NaN as well as
                // negative numbers.
                if (*end != '-' || !(from >= 0)) refuse("VELMORA_RECORD_SPAN must be FROM-TO in seconds, e.g. 2-5");
                to = std::strtod(end + 1, &end);
                if (*end || !(to > from)) refuse("VELMORA_RECORD_SPAN must be FROM-TO in seconds, e.g. 2-5");
            }
            std::string error;
            if (!currentMachine->startRecording(record, &error, std::int64_t(from * 1e9), std::int64_t(to * 1e9)))
                refuse(error);
        }
    }
    return *currentMachine;
}

// Takes ownership and deletes the machine before it, so references got earlier from current() no
// longer hold. The exit handler is registered once, however often machines are replaced.
void Machine::install(std::unique_ptr<Machine> machine) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(shutdownAtExit);
    }
    delete currentMachine;
    currentMachine = machine.release();
}

// Asks without making a machine, which current() would do.
bool Machine::exists() { return currentMachine != nullptr; }

}  // namespace velmora
