/*
 * Runs one program on a private Xvfb display and reads back what it shows and says. The
 * constructor must have obtained a display number before start can launch the program; window then
 * finds its X window, and screenshot, title, keys and closeWindow get the id through it. The
 * program's standard error comes down a non-blocking pipe into output_, which grows only while
 * waitForOutput, waitForExit or window is reading. Screenshots arrive as PPM bytes, and the text
 * readers match 8x16 cells of their pixels against the cp437 glyphs.
 */
#include "x_session.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "tests/support/run_command.hpp"
#include "tests/support/wait_until.hpp"
#include "velmora/fonts/cp437.hpp"

namespace velmora::xtest {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(int seconds) { return Clock::now() + std::chrono::seconds(seconds); }

// Kills and reaps, blocking until the process is gone. The pid is taken by reference and reset, so
// a second stop does nothing; the guard also matters because kill with -1 would signal every
// process it may.
void stop(int& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// A binary PPM (P6) as ImageMagick writes it: a header of four fields,
// perhaps with '#' comment lines, then the pixels.
bool parsePpm(const std::string& data, Screenshot& s) {
    std::size_t at = 0;
    // Skips blanks and comment lines, then returns the next word, or "" at the end of the data. It
    // leaves `at` on the character just after the word.
    auto field = [&] {
        while (at < data.size() && (std::isspace(std::uint8_t(data[at])) || data[at] == '#'))
            if (data[at] == '#') at = data.find('\n', at) == std::string::npos ? data.size() : data.find('\n', at);
            else ++at;
        std::size_t start = at;
        while (at < data.size() && !std::isspace(std::uint8_t(data[at]))) ++at;
        return data.substr(start, at - start);
    };
    if (field() != "P6") return false;
    s.width = std::atoi(field().c_str());
    s.height = std::atoi(field().c_str());
    if (field() != "255" || s.width <= 0 || s.height <= 0) return false;
    // Exactly one whitespace byte separates the header from the pixels, and a pixel byte may
    // itself look like whitespace, so no more is skipped. For "P6\n2 1\n255\n", `at` is 10, the
    // pixels start at 11 and 17 bytes are needed.
    std::size_t start = at + 1, n = std::size_t(s.width) * s.height;
    if (data.size() < start + 3 * n) return false;
    s.pixels.resize(n);
    auto* p = reinterpret_cast<const unsigned char*>(data.data() + start);
    // Bytes 255, 128, 0 become 0xFF8000.
    for (std::size_t i = 0; i < n; ++i, p += 3) s.pixels[i] = std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
    return true;
}

}  // namespace

std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string full = dir + "/" + name;
        // An empty PATH entry is skipped, not taken as the current directory. The first match
        // wins.
        if (!dir.empty() && ::access(full.c_str(), X_OK) == 0) return full;
    }
    return "";
}

// The command is wrapped in single quotes for sh, so it must not contain one itself. Pipes work,
// and the time limit covers the whole pipeline.
std::string run(const std::string& command, int seconds) {
    return testing::runCommand("timeout " + std::to_string(seconds) + " sh -c '" + command + "'").out;
}

namespace {

// The character whose glyph best matches the 16 rows of bits seen;
// printable ASCII first, so that a blank cell reads as a space.
char bestGlyph(const std::uint8_t (&seen)[16]) {
    int best = ' ', bestMiss = 1 << 30;
    for (int k = 0; k < 256; ++k) {
        // The codes are tried as 32 to 255, then 0 to 31. Only a strictly smaller miss replaces
        // the best, so on a tie the code tried earlier stays.
        int code = (k + 32) % 256, miss = 0;
        for (int y = 0; y < 16; ++y) miss += __builtin_popcount(seen[y] ^ fonts::cp437Glyphs[code][y]);
        if (miss < bestMiss) best = code, bestMiss = miss;
    }
    return char(best);
}

}  // namespace

std::string readText(const Screenshot& s, int x, int y, int columns, std::uint32_t fg) {
    std::string text;
    for (int col = 0; col < columns; ++col) {
        std::uint8_t seen[16] = {};
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 8; ++b) {
                const int px = x + col * 8 + b, py = y + r;
                // Points outside the screenshot count as background. The leftmost pixel of a cell
                // is the high bit, as the glyph rows are compared.
                if (px >= 0 && py >= 0 && px < s.width && py < s.height && s.at(px, py) == fg) seen[r] |= 0x80 >> b;
            }
        text += bestGlyph(seen);
    }
    // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Takes the window as a letterboxed 640x400 picture, so `row` runs from 0 to 24. The screenshot
// must hold pixels, since at() checks no bounds.
std::string readTextRow(const Screenshot& s, int row, std::uint32_t fg, std::uint32_t bg, int* off) {
    Picture pic{window::letterbox(s.width, s.height), 640, 400};
    std::string text;
    if (off) *off = 0;
    for (int col = 0; col < 80; ++col) {
        std::uint8_t seen[16] = {};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                // One window point is sampled for each picture pixel, whatever the scale: column
                // 2, x 3 in row 1, y 5 is picture pixel (19, 21).
                std::uint32_t p = s.at(pic.sx(col * 8 + x), pic.sy(row * 16 + y));
                if (p == fg) seen[y] |= 0x80 >> x;
                else if (p != bg && off) ++*off;
            }
        text += bestGlyph(seen);
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

XSession::XSession() {
    // Xvfb picks a free display itself and writes its number to -displayfd.
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfbPid_ = ::fork();
    if (xvfbPid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed outright leaves nothing behind
        ::close(fds[0]);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so only the newline proves it complete. If Xvfb exits early,
    // the pipe closes and read returns 0, which ends the loop.
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 15000) > 0) {
        char c[16];
        ssize_t n = ::read(fds[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, std::size_t(n));
    }
    ::close(fds[0]);
    // display_ stays -1 here, which start checks.
    if (number.find('\n') == std::string::npos) return;
    display_ = std::atoi(number.c_str());
    ::setenv("DISPLAY", (":" + std::to_string(display_)).c_str(), 1);
    // Typed text beyond ASCII (xdotool type, and the program's text input)
    // needs a UTF-8 locale, which a bare CI environment may not name.
    ::setenv("LC_ALL", "C.UTF-8", 1);
}

void XSession::killServer() { stop(xvfbPid_, SIGKILL); }

// The program goes first, while its display still exists. After killServer the last stop has
// nothing left to do.
XSession::~XSession() {
    stop(programPid_, SIGKILL);
    if (outputFd_ >= 0) ::close(outputFd_);
    stop(xvfbPid_, SIGTERM);
}

void XSession::start(const std::string& program, const std::string& dir, const std::vector<std::string>& env,
                     const std::vector<std::string>& args) {
    ASSERT_GE(display_, 0) << "Xvfb did not start";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    programPid_ = ::fork();
    if (programPid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        ::dup2(fds[1], 2);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        // Exit status 126 means the directory could not be entered, 127 that the program could not
        // be executed; waitForExit reports either like the program's own status.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("LSAN_OPTIONS", "suppressions=" VELMORA_LSAN_SUPPRESSIONS, 1);
        // putenv keeps the pointer rather than copying, which is fine because the child's copy of
        // `env` lives until execv.
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // Non-blocking, so that the loop in readOutput ends once the pipe is empty instead of hanging
    // on a program that is still running.
    outputFd_ = fds[0];
    ::fcntl(outputFd_, F_SETFL, O_NONBLOCK);
}

// Waits up to `ms` for the first bytes, then drains whatever is there.
void XSession::readOutput(int ms) {
    pollfd p{outputFd_, POLLIN, 0};
    if (outputFd_ < 0 || ::poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    for (ssize_t n; (n = ::read(outputFd_, buf, sizeof buf)) > 0;) output_.append(buf, std::size_t(n));
}

bool XSession::waitForOutput(const std::string& text, int seconds) {
    bool found = false;
    testing::waitUntil(
        [&] {
            readOutput(100);
            std::size_t at = output_.find(text, seen_);
            if (at != std::string::npos) {
                // The next search starts behind this match. With "ready\nready\n", the first wait
                // for "ready" leaves seen_ at 5 and the second finds the one at 6.
                seen_ = at + text.size();
                return found = true;
            }
            if (programPid_ > 0 && ::waitpid(programPid_, nullptr, WNOHANG) == programPid_) {
                programPid_ = -1;
                // The program may have written between the last read and its end, so the pipe is
                // drained once more before the final search.
                readOutput(0);
                found = output_.find(text, seen_) != std::string::npos;
                return true;  // it will say no more
            }
            return false;
        },
        std::chrono::seconds(seconds), std::chrono::milliseconds(0));
    return found;
}

void XSession::sendSignal(int signal) {
    if (programPid_ > 0) ::kill(programPid_, signal);
}

int XSession::waitForExit(int seconds) {
    int status = 0;
    const bool ended = testing::waitUntil(
        [&] {
            // Reading goes on during the wait, because a full pipe would block the program in its
            // write and keep it from ending.
            readOutput(50);
            return programPid_ > 0 && ::waitpid(programPid_, &status, WNOHANG) == programPid_;
        },
        std::chrono::seconds(seconds), std::chrono::milliseconds(0));
    if (!ended) return -1;
    programPid_ = -1;
    // Death by a signal is reported as a shell does: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The id is cached once found. On failure 0 is returned, and the next call searches again.
unsigned long XSession::window(int seconds) {
    if (window_) return window_;
    for (auto end = after(seconds); !window_ && Clock::now() < end;) {
        // With no match the command prints nothing and strtoul yields 0, which means not found
        // yet.
        window_ = std::strtoul(run("xdotool search --name Velmora | head -n 1").c_str(), nullptr, 10);
        if (window_) break;
        // What the program says meanwhile is kept, and a program that ended
        // will open no window: a failure then shows why it went.
        readOutput(200);
        // WNOWAIT leaves the ended program unreaped, so waitForExit can still collect its status.
        // With WNOHANG waitid also returns 0 when nothing has ended; the zeroed si_pid tells the
        // two apart.
        siginfo_t info{};
        if (programPid_ > 0 && ::waitid(P_PID, id_t(programPid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == programPid_) {
            readOutput(0);
            output_ += "[the program ended before its window appeared: " +
                       std::string(info.si_code == CLD_EXITED ? "status " : "signal ") + std::to_string(info.si_status) +
                       "]\n";
            break;
        }
    }
    if (window_) run("xdotool windowfocus " + std::to_string(window_));
    return window_;
}

Screenshot XSession::screenshot() {
    Screenshot s;
    std::string ppm = run("xwd -silent -id " + std::to_string(window()) + " | convert xwd:- ppm:-");
    // A failed capture marks the test as failed but does not stop it; the caller gets a Screenshot
    // whose pixels are empty.
    if (!parsePpm(ppm, s)) ADD_FAILURE() << "no screenshot of the window (xwd | convert gave " << ppm.size() << " bytes)";
    return s;
}

std::string XSession::title() {
    std::string t = run("xdotool getwindowname " + std::to_string(window()));
    return t.erase(t.find_last_not_of('\n') + 1);
}

void XSession::keys(const std::string& xdotoolKeys) {
    // The keys go unquoted into the shell command, so several can be given separated by spaces.
    // Focus is set first because the key events go to the focused window.
    run("xdotool windowfocus " + std::to_string(window()) + " key --delay 40 " + xdotoolKeys);
}

bool XSession::hostPointerShows() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    bool shows = false;
    if (XFixesCursorImage* c = XFixesGetCursorImage(d)) {
        // The cursor image is ARGB, so a nonzero top byte means a pixel that is at least partly
        // opaque.
        for (int i = 0; i < c->width * c->height; ++i) shows |= (c->pixels[i] >> 24) != 0;
        XFree(c);
    }
    XCloseDisplay(d);
    return shows;
}

void XSession::closeWindow() {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window();
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which decides itself whether to close.
    XSendEvent(d, window(), False, NoEventMask, &e);
    // Closing the connection also flushes the queued event; without a flush it might never leave
    // this process.
    XCloseDisplay(d);
}

}  // namespace velmora::xtest
