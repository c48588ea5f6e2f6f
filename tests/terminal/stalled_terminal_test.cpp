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

TEST(StalledTerminal, TheTitlePlaysInRealTimeAndTheMenuIsShownWhenItReadsAgain) {
    const std::filesystem::path err =
        std::filesystem::temp_directory_path() / ("velmora-stalled-" + std::to_string(::getpid()) + ".txt");
    winsize size{40, 120, 0, 0};
    Program program;
    const pid_t child = program.pid = ::forkpty(&program.master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    const int master = program.master;
    if (child == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::setenv("VELMORA_DISPLAY", "terminal", 1);
        ::setenv("VELMORA_TIMING", "1", 1);
        ::unsetenv("VELMORA_INPUT");
        ::execl(EXAMPLES_PROGRAM, EXAMPLES_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // Nobody reads: a machine that waited for the terminal would stop at the
    // first frame that does not fit in its buffer and never reach the menu.
    std::string said;
    for (auto end = std::chrono::steady_clock::now() + 90s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(100ms)) {
        said = fileText(err);
        if (said.find("first number read") != std::string::npos) break;
    }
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
    for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(100ms))
        if (::waitpid(child, &status, WNOHANG) == child) {
            program.pid = -1;
            break;
        }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::filesystem::remove(err);
}

}  // namespace
