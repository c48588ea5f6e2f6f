#include "velmora/present/settings.hpp"
#include "velmora/outputs/optional_parts.hpp"
#include "velmora/present/shots_folder.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace velmora {

namespace {

// A setting as the user gave it: on the page it is a parameter of the page's
// address (speed=), elsewhere a variable of the environment.
std::string named(const char* setting) {
#ifdef __EMSCRIPTEN__
    std::string name(setting + std::strlen("VELMORA_"));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name + "=";
#else
    return setting;
#endif
}

// Seconds as nanoseconds, clamped where int64 ends (some 292 years).
std::int64_t nanoseconds(double seconds) {
    const double ns = seconds * 1e9;
    return ns >= 9.2e18 ? INT64_MAX : std::int64_t(ns);
}

// A number of seconds: digits with an optional fraction, nothing else.
bool seconds(std::string_view text, double& out) {
    if (text.empty() || text.size() > 32) return false;
    const std::string s(text);
    for (char c : s)
        if (!(c >= '0' && c <= '9') && c != '.') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == 0 && std::isfinite(out);
}

bool speedFrom(const char* v, std::uint32_t& speed) {
    if (std::strcmp(v, "max") == 0) {
        speed = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long n = std::strtoul(v, &end, 10);
    if (errno || *end || n == 0 || n > 100'000'000 || !(*v >= '0' && *v <= '9')) return false;
    speed = std::uint32_t(n);
    return true;
}

constexpr std::size_t mostScriptBytes = 16u << 20;

bool parsed(const char* path, const std::string& text, InputScript& script, std::string& error) {
    ScriptError e;
    if (parseInputScript(text, script, e)) return true;
    error = wholePath(path) + ", line " + std::to_string(e.line) + ": " + e.message;
    return false;
}

// An input script that is a FIFO: read to its end, as a file is. With nobody
// writing to it yet, the wait for a writer is said first, once (Ctrl-C ends
// it). False with errno set when it cannot be read.
bool fifoText(const char* path, std::string& text, const std::function<void(const std::string&)>& tell) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[1 << 16];
    // Opened without waiting, a FIFO with no writer reads as ended, one
    // with a writer and nothing written yet as "try again".
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) {
        ::close(fd);
        if (tell) tell("waits for a program to write the input script " + std::string(path) + " (Ctrl-C ends the wait)");
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        n = -1, errno = EAGAIN;
    }
    if (n < 0 && errno != EAGAIN) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    if (n > 0) text.append(chunk, std::size_t(n));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    while (text.size() <= mostScriptBytes && (n = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(chunk, std::size_t(n));
    }
    const int e = errno;
    ::close(fd);
    errno = e;
    return n >= 0;
}

bool scriptFrom(const char* path, InputScript& script, std::string& error,
                const std::function<void(const std::string&)>& tell) {
    std::string text;
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISFIFO(st.st_mode)) {
        if (!fifoText(path, text, tell)) {
            error = "cannot read the input script " + wholePath(path) + ": " + std::strerror(errno);
            return false;
        }
        if (text.size() > mostScriptBytes) {
            error = "cannot read the input script " + wholePath(path) + ": more than 16 MB";
            return false;
        }
        return parsed(path, text, script, error);
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        const int why = errno;
        error = "cannot read the input script " + wholePath(path) + ": " + std::strerror(why);
        return false;
    }
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot read the input script " + wholePath(path) + ": it is a folder";
        return false;
    }
    // Read with a bound, so an endless source (/dev/zero) is refused, not
    // read until memory runs out; a pipe still serves.
    constexpr std::size_t mostBytes = mostScriptBytes;
    char chunk[1 << 16];
    while (f.read(chunk, sizeof chunk) || f.gcount() > 0) {
        text.append(chunk, std::size_t(f.gcount()));
        if (text.size() > mostBytes) {
            error = "cannot read the input script " + wholePath(path) + ": more than 16 MB";
            return false;
        }
    }
    return parsed(path, text, script, error);
}

// Checked only: a missing folder is made once the run has really begun
// (makeSnapshotFolder), so that a refused run leaves nothing behind.
bool snapshotFolder(const char* dir, std::string& error) {
    struct stat st;
    if (::stat(dir, &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            error = wholePath(dir) + " is not a folder for snapshots";
            return false;
        }
        if (::access(dir, W_OK | X_OK) != 0) {
            const int why = errno;
            error = "cannot write snapshots in " + wholePath(dir) + ": " + std::strerror(why);
            return false;
        }
        return true;
    }
    if (errno != ENOENT) {
        const int why = errno;
        error = "cannot use the snapshot folder " + wholePath(dir) + ": " + std::strerror(why);
        return false;
    }
    std::filesystem::path parent = std::filesystem::path(dir).lexically_normal().parent_path();
    if (parent.empty()) parent = ".";
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(parent.c_str(), W_OK | X_OK) != 0) {
        const int why = errno ? errno : ENOTDIR;
        error = "cannot make the snapshot folder " + wholePath(dir) + ": " + std::strerror(why);
        return false;
    }
    return true;
}

// The value of a setting that is a word or a number: blanks around it are
// no part of it; nullptr when nothing is left.
const char* wordOf(const char* v, std::string& kept) {
    if (!v) return nullptr;
    std::string_view t = v;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (t.empty()) return nullptr;
    kept = std::string(t);
    return kept.c_str();
}

// A setting that is on or off; unset or empty is off.
bool switchFrom(const char* v, bool& on) {
    if (!v) {
        on = false;
        return true;
    }
    std::string s = v;
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (s == "1" || s == "yes" || s == "on" || s == "true") on = true;
    else if (s == "0" || s == "no" || s == "off" || s == "false") on = false;
    else return false;
    return true;
}

// The recording and the step table are made only once the machine runs;
// their folder is checked now.
bool writableFolder(const char* path, const char* what, std::string& error) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = std::string(what) + wholePath(path) + ": no folder " + wholePath(folder.c_str());
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        const int why = errno;
        error = std::string(what) + wholePath(path) + ": " + std::strerror(why);
        return false;
    }
    return true;
}

}  // namespace

std::string wholePath(const char* given, const std::filesystem::path& from) {
    std::filesystem::path p(given);
    if (p.is_relative()) {
        std::error_code ignored;
        p = (from.empty() ? std::filesystem::current_path(ignored) : from) / p;
    }
    return p.lexically_normal().string();
}

bool makeSnapshotFolder(const std::string& dir, std::string& error) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot make the snapshot folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + " is not a folder for snapshots";
        return false;
    }
    return true;
}

bool parseRecordSpan(std::string_view text, std::int64_t& fromNs, std::int64_t& toNs) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return false;
    double from = 0, to = 0;
    if (!seconds(text.substr(0, dash), from)) return false;
    const std::string_view rest = text.substr(dash + 1);
    if (rest.empty() || rest == "inf") {
        fromNs = nanoseconds(from), toNs = INT64_MAX;
        return true;
    }
    if (!seconds(rest, to) || !(to > from)) return false;
    fromNs = nanoseconds(from), toNs = nanoseconds(to);
    return fromNs < toNs;
}

bool readSettings(const SettingLookup& lookup, Settings& s, std::string& error,
                  const std::function<void(const std::string&)>& tell) {
    // Paths are taken as they are; words and numbers without the blanks
    // around them (each kept until the next is read).
    auto get = [&](const char* name) -> const char* {
        const char* v = lookup(name);
        return v && *v ? v : nullptr;
    };
    std::string kept;
    auto word = [&](const char* name) { return wordOf(get(name), kept); };
    // A launcher may start the program in a folder of its own (the lesson
    // browser inside its lessons); the paths the user gives are still taken
    // from the folder the user started it in, which the launcher names.
    const char* launchedFrom = get("VELMORA_LAUNCHED_FROM");
    std::error_code ignored;
    const std::filesystem::path current = launchedFrom ? launchedFrom : std::filesystem::current_path(ignored);
    std::string resolved;
    auto userPath = [&](const char* given) -> const char* {
        if (!given) return nullptr;
        resolved = launchedFrom ? wholePath(given, current) : std::string(given);
        return resolved.c_str();
    };
    s = Settings{};
    if (const char* d = word("VELMORA_DISPLAY")) {
        const std::string_view v = d;
        if (v == "window") s.display = Settings::Display::Window;
        else if (v == "terminal") s.display = Settings::Display::Terminal;
        else if (v == "headless") s.display = Settings::Display::Headless;
        else if (v == "browser") s.display = Settings::Display::Browser;
        else {
            error = named("VELMORA_DISPLAY") + " must be window, terminal or headless, not '" + std::string(v) + "'";
            return false;
        }
    }
    if (const char* v = word("VELMORA_SPEED"); v && !speedFrom(v, s.speed)) {
        error = named("VELMORA_SPEED") + std::string(" must be a number of pixel writes per frame (1..100000000) or 'max', not '") +
                v + "'";
        return false;
    }
    if (const char* path = userPath(get("VELMORA_INPUT"))) {
        InputScript script;
        if (!scriptFrom(path, script, error, tell)) return false;
        s.input = std::move(script);
    }
    if (const char* dir = userPath(get("VELMORA_SNAPSHOTS"))) {
        if (!snapshotsBuilt()) {
            error = named("VELMORA_SNAPSHOTS") + ": this build of Velmora has no snapshots (it was built without libpng)";
            return false;
        }
        if (!snapshotFolder(dir, error)) return false;
        s.snapshotDir = dir;
    }
    {
        std::filesystem::path shots;
        if (!shotsFolder(lookup, current, shots, error, false)) return false;
        s.shotsDir = std::filesystem::absolute(shots, ignored).lexically_normal().string();
    }
    if (const char* v = word("VELMORA_SHOT_SIZE")) {
        if (std::string_view(v) != "4:3" && std::string_view(v) != "native") {
            error = named("VELMORA_SHOT_SIZE") + std::string(" must be 4:3 (640x480, the default) or native (the mode's own size), not '") +
                    v + "'";
            return false;
        }
        s.nativeShots = std::string_view(v) == "native";
    }
    const std::string shotsSetting = get("VELMORA_SHOTS") ? wholePath(get("VELMORA_SHOTS"), current) : "";
    if (const char* path = userPath(get("VELMORA_RECORD"))) {
        if (!recordingBuilt()) {
            error = named("VELMORA_RECORD") + ": this build of Velmora cannot record (it was built without giflib)";
            return false;
        }
        if (!writableFolder(path, "cannot record to ", error)) return false;
        s.recordPath = path;
    }
    if (const char* span = word("VELMORA_RECORD_SPAN")) {
        if (!parseRecordSpan(span, s.recordFrom, s.recordTo)) {
            error = named("VELMORA_RECORD_SPAN") + std::string(" must be FROM-TO in seconds, e.g. 2-5 or 2- (no end), not '") +
                    span + "'";
            return false;
        }
    }
    if (const char* path = userPath(get("VELMORA_TRACE"))) {
        if (!writableFolder(path, "cannot write the step table ", error)) return false;
        s.tracePath = path;
    }
    if (const char* span = word("VELMORA_TRACE_SPAN")) {
        if (!parseRecordSpan(span, s.traceFrom, s.traceTo)) {
            error = named("VELMORA_TRACE_SPAN") + std::string(" must be FROM-TO in seconds, e.g. 2-5 or 2- (no end), not '") +
                    span + "'";
            return false;
        }
    }
    if (const char* points = get("VELMORA_PAUSE_AT")) {
        std::string why;
        if (!parsePausePoints(points, s.pauseAt, why)) {
            error = named("VELMORA_PAUSE_AT") +
                    " must be routine names (_gLineBres), write N or machine times (12.5s), separated by commas: " + why;
            return false;
        }
    }
    if (const char* path = get("VELMORA_TRACE_CALLS")) {
        if (!writableFolder(path, "cannot write the calls table ", error)) return false;
        s.callsPath = path;
    }
    if (!switchFrom(word("VELMORA_TIMING"), s.timing)) {
        error = named("VELMORA_TIMING") + std::string(" must be 1, yes, on or true (or 0, no, off, false: off), not '") +
                get("VELMORA_TIMING") + "'";
        return false;
    }
    // The one folder made here, and only once nothing above has refused.
    struct stat st;
    if (!shotsSetting.empty() && ::stat(shotsSetting.c_str(), &st) != 0) {
        std::filesystem::path shots;
        if (!shotsFolder(lookup, current, shots, error)) return false;
        s.shotsDirMade = true;
    }
    return true;
}

}  // namespace velmora
