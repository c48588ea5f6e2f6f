#include "host_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "velmora/outputs/write_all.hpp"

namespace velmora::terminal {

namespace {

constexpr char takeSequence[] =
    "\x1b[?1049h"  // the alternate screen: the user's own screen is kept for afterwards
    "\x1b[?25l"    // no cursor: text mode shows the machine's own
    "\x1b[?7l"     // no wrapping: a character in the last column stays there
    "\x1b[3 q"     // a blinking underline cursor, as the VGA's
    // Mouse reports: presses, drags and any motion (the pointer follows a
    // hover), in SGR form (no limit of 223 columns).
    "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";

constexpr char giveBackSequence[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"
    "\x1b[?2026l"  // in case we die in the middle of an update
    "\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h"
    "\x1b[?1049l";

// The terminal's own palette back, after ours (the user's screen was drawn in it).
constexpr char paletteBackSequence[] = "\x1b]104\x1b\\";

volatile std::sig_atomic_t taken = 0;
volatile std::sig_atomic_t paletteSet = 0;
volatile std::sig_atomic_t stopped = 0;  // given back for a stop (Ctrl-Z), to be taken again
volatile std::sig_atomic_t handlersInstalled = 0;
volatile std::sig_atomic_t resized = 0;
struct termios found, raw;
struct sigaction previousWinch;
int resizePipe[2] = {-1, -1};

// Gives up when the terminal is gone or takes nothing for a second.
void writeAll(const char* p, std::size_t n) { velmora::writeAll(1, p, n); }

void onResize(int) {
    const int e = errno;
    resized = 1;
    if (resizePipe[1] >= 0) {
        char b = 1;
        (void)!::write(resizePipe[1], &b, 1);  // a full pipe already says it
    }
    errno = e;
}

void installHandlers() {
    if (resizePipe[0] >= 0) {
        // Made the first time and kept: a handler may write to it any time.
    } else if (::pipe(resizePipe) == 0) {
        for (int fd : resizePipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        resizePipe[0] = resizePipe[1] = -1;
    }
    struct sigaction winch{};
    winch.sa_handler = onResize;
    sigemptyset(&winch.sa_mask);
    winch.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &winch, &previousWinch);
    installJobControl();
    handlersInstalled = 1;
}

}  // namespace

bool usableTerminal(std::string* whyNot) {
    auto no = [&](std::string why) {
        if (whyNot) *whyNot = std::move(why);
        return false;
    };
    if (!::isatty(0)) return no("standard input is not a terminal");
    if (!::isatty(1)) return no("standard output is not a terminal");
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) return no("TERM is dumb: no colours, no cursor movement");
    struct termios t;
    if (::tcgetattr(0, &t) != 0) return no(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
    return true;
}

void takeTerminal() {
    if (taken || ::tcgetattr(0, &found) != 0) return;
    installHandlers();
    taken = 1;
    raw = found;
    // Every key reaches us as it is typed: no echo, no line editing. Ctrl-C
    // and Ctrl-Z stay signals, so that they work whatever the program is
    // doing, even blocked in a read or an open; the handlers give the
    // terminal back. Output processing stays, so that a message on stderr
    // still starts its lines at the left.
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSADRAIN, &raw);
    writeAll(takeSequence, sizeof takeSequence - 1);
}

void giveTerminalBack() {
    stopped = 0;
    if (taken) {
        taken = 0;
        if (paletteSet) writeAll(paletteBackSequence, sizeof paletteBackSequence - 1);
        writeAll(giveBackSequence, sizeof giveBackSequence - 1);
        // Flushing drops the input not yet read (mouse reports above all),
        // which the shell would otherwise take for typing.
        ::tcsetattr(0, TCSAFLUSH, &found);
    }
    if (handlersInstalled) {
        handlersInstalled = 0;
        ::sigaction(SIGWINCH, &previousWinch, nullptr);
        removeJobControl();
    }
}

void paletteWillChange() { paletteSet = 1; }

void terminalSize(int& cols, int& rows) {
    struct winsize ws{};
    if ((::ioctl(1, TIOCGWINSZ, &ws) == 0 || ::ioctl(0, TIOCGWINSZ, &ws) == 0) && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col, rows = ws.ws_row;
    } else {
        cols = 80, rows = 25;
    }
}

void giveBackForStop() {
    if (!taken) return;
    taken = 0;
    stopped = 1;
    if (paletteSet) writeAll(paletteBackSequence, sizeof paletteBackSequence - 1);
    writeAll(giveBackSequence, sizeof giveBackSequence - 1);
    ::tcsetattr(0, TCSAFLUSH, &found);
}

void takeAgainAfterStop() {
    // Run on after a stop: the shell has had the terminal meanwhile. Taken
    // again only in the foreground; a job sent on in the background gets it
    // when it is brought forward (another SIGCONT).
    if (!(stopped || taken) || ::tcgetpgrp(0) != ::getpgrp()) return;
    stopped = 0;
    taken = 1;
    ::tcsetattr(0, TCSADRAIN, &raw);
    writeAll(takeSequence, sizeof takeSequence - 1);
    onResize(SIGWINCH);  // the whole screen is drawn anew, as after a resize
}

int resizeSignalFd() { return resizePipe[0]; }

bool takeResize() {
    if (!resized) return false;
    resized = 0;
    if (resizePipe[0] >= 0) {
        char buf[64];
        while (::read(resizePipe[0], buf, sizeof buf) > 0) {
        }
    }
    return true;
}

bool screenStands() { return taken && !resized; }

void writeTerminal(std::string_view bytes) { writeAll(bytes.data(), bytes.size()); }

}  // namespace velmora::terminal
