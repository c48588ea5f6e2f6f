// A terminal that stops reading does not stop the machine: the examples
// program in a pseudo-terminal nobody reads plays its whole title in real
// time, and once the terminal reads again it is shown the newest picture,
// the menu, not the frames it missed.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/scratch_folder.hpp"
#include "tests/support/wait_until.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads what the terminal holds for `patience` or until `until` shows.
std::string readTerminal(int master, std::chrono::milliseconds patience, const std::string& until) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end && got.find(until) == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[65536];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, std::size_t(n));
    }
    return got;
}

// Ends the program and its terminal however the test ends.
struct Program {
    pid_t pid = -1;
    int master = -1;
    ~Program() {
        int status;
        if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0) ::kill(pid, SIGKILL), ::waitpid(pid, &status, 0);
        if (master >= 0) ::close(master);
    }
};

// The examples program in a 120x40 pseudo-terminal, standard error to `err`.
void start(Program& program, const std::filesystem::path& err) {
    winsize size{40, 120, 0, 0};
    program.pid = ::forkpty(&program.master, nullptr, nullptr, &size);
    ASSERT_GE(program.pid, 0);
    if (program.pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::setenv("VELMORA_DISPLAY", "terminal", 1);
        ::setenv("VELMORA_TIMING", "1", 1);
        ::unsetenv("VELMORA_INPUT");
        ::execl(EXAMPLES_PROGRAM, EXAMPLES_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

// Where the program's standard error goes: a file in the test's own folder.
struct ErrorFile {
    explicit ErrorFile(const char* name) : dir(name) {}
    velmora::testing::ScratchFolder dir;
    const std::filesystem::path path = dir / "stderr.txt";
    operator const std::filesystem::path&() const { return path; }
};

TEST(StalledTerminal, TheTitlePlaysInRealTimeAndTheMenuIsShownWhenItReadsAgain) {
    const ErrorFile err("stalled");
    Program program;
    ASSERT_NO_FATAL_FAILURE(start(program, err));
    const pid_t child = program.pid;
    const int master = program.master;

    // Nobody reads: a machine that waited for the terminal would stop at the
    // first frame that does not fit in its buffer and never reach the menu.
    std::string said;
    velmora::testing::waitUntil(
        [&] {
            said = fileText(err);
            return said.find("first number read") != std::string::npos;
        },
        90s, 100ms);
    double machine = 0, wall = 0;
    const auto at = said.find("first number read at ");
    ASSERT_NE(at, std::string::npos) << said;
    ASSERT_EQ(std::sscanf(said.c_str() + at, "first number read at %lf s of machine time, %lf s of wall time", &machine,
                          &wall),
              2)
        << said;
    EXPECT_GT(machine, 20.0);
    // Machine time kept up with the wall clock the whole way (a loaded host
    // may fall behind a little, never by the title's length).
    EXPECT_LT(wall - machine, 5.0) << said;

    // Reading again, the terminal is brought to the menu.
    const std::string shown = readTerminal(master, 20000ms, "EXAMPLES");
    EXPECT_NE(shown.find("EXAMPLES"), std::string::npos);

    const char bye[] = "10\r";
    ASSERT_EQ(::write(master, bye, sizeof bye - 1), ssize_t(sizeof bye - 1));
    readTerminal(master, 10000ms, "\x1b[?1049l");
    int status = -1;
    if (velmora::testing::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10s, 100ms))
        program.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Waits until the title's frames fill what the terminal holds for its
// reader (some 4 KB waiting at this end): from then on the writer keeps a
// frame it could not write yet.
void waitUntilFull(int master, const std::filesystem::path& err) {
    int waiting = 0;
    velmora::testing::waitUntil([&] { return ::ioctl(master, FIONREAD, &waiting) == 0 && waiting >= 4000; }, 30s, 20ms);
    ASSERT_GE(waiting, 4000) << fileText(err);
}

// A signal that ends the program while a frame is still going out to a
// terminal nobody reads: the rest of the frame is never written, and once the
// terminal reads again it gets the sequence that gives it back, last.
TEST(StalledTerminal, ASignalMidFrameGivesTheTerminalBackAndDropsTheRestOfTheFrame) {
    const ErrorFile err("stalled-signal");
    Program program;
    ASSERT_NO_FATAL_FAILURE(start(program, err));
    const pid_t child = program.pid;
    const int master = program.master;

    ASSERT_NO_FATAL_FAILURE(waitUntilFull(master, err));
    ASSERT_EQ(::kill(child, SIGTERM), 0);

    // Everything the terminal gets, to the end (the pty says EIO then).
    std::string shown;
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[65536];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, std::size_t(n));
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    program.pid = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    const std::string giveBack = "\x1b[?1049l";
    const auto at = shown.rfind(giveBack);
    ASSERT_NE(at, std::string::npos) << shown.size() << " bytes";
    EXPECT_EQ(shown.size(), at + giveBack.size()) << "after the terminal was given back: " << shown.substr(at);
}

// Ctrl-Z while a frame is still going out: the shell's screen gets the
// sequence that gives the terminal back and nothing of the frame after it;
// continuing, the program takes the terminal again and draws the screen
// whole, never the rest of the old frame. (Here the stop itself does not
// happen, the program having no parent in its session to continue it, which
// also shows that nothing is written while the terminal is not ours.)
TEST(StalledTerminal, AStopMidFrameGivesTheTerminalBackAndContinuingDrawsTheScreenWhole) {
    const ErrorFile err("stalled-stop");
    Program program;
    ASSERT_NO_FATAL_FAILURE(start(program, err));
    const pid_t child = program.pid;
    const int master = program.master;
    ASSERT_NO_FATAL_FAILURE(waitUntilFull(master, err));

    const std::string giveBack = "\x1b[?1049l", take = "\x1b[?1049h";
    ASSERT_EQ(::kill(child, SIGTSTP), 0);
    std::string shown = readTerminal(master, 20000ms, giveBack);
    const auto given = shown.find(giveBack);
    ASSERT_NE(given, std::string::npos) << shown.size() << " bytes";
    // A while of the title's frames, none of which may come out.
    shown += readTerminal(master, 500ms, "\x1b");
    EXPECT_EQ(shown.size(), given + giveBack.size()) << "written while the terminal was the shell's: "
                                                     << shown.substr(given + giveBack.size(), 200);

    ASSERT_EQ(::kill(child, SIGCONT), 0);
    shown += readTerminal(master, 20000ms, "\x1b[?2026l");
    const auto taken = shown.find(take, given);
    ASSERT_NE(taken, std::string::npos) << shown.substr(given);
    // The takeover's modes, then a frame that clears and draws every cell:
    // between them no colour and no half block of the old frame.
    const std::string after = shown.substr(taken);
    const auto frame = after.find("\x1b[?2026h");
    ASSERT_NE(frame, std::string::npos) << after.substr(0, 200);
    const std::string between = after.substr(0, frame);
    EXPECT_EQ(between.find(";2;"), std::string::npos) << between;
    EXPECT_EQ(between.find("\xe2"), std::string::npos) << between;
    EXPECT_NE(after.substr(frame, 24).find("\x1b[0m\x1b[2J"), std::string::npos) << after.substr(frame, 24);
}

}  // namespace
