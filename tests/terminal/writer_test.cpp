// The terminal writer never blocks the machine: a frame larger than the
// terminal takes at once is kept and goes out whole, in order, as the
// terminal makes room. A pipe of one page stands in for a slow terminal.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "platform/front/terminal/terminal_writer.hpp"

namespace {

using velmora::terminal::TerminalWriter;

// Whether the screen the frames are for still stands (the terminal's own
// check asks whether it is ours and not resized).
bool standing = true;
bool screenStands() { return standing; }

struct SlowTerminal : ::testing::Test {
    int fds[2] = {-1, -1};
    TerminalWriter writer;
    void SetUp() override {
        ASSERT_EQ(::pipe(fds), 0);
        ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        writer.openFd(fds[1], screenStands);
    }
    void TearDown() override {
        standing = true;
        writer.close(0);
        ::close(fds[0]);
    }
    std::string readAll() {
        std::string got;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) got.append(buf, std::size_t(n));
        return got;
    }
};

std::string frameOf(char c, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += char(c + i % 7);
    return s;
}

TEST_F(SlowTerminal, AFrameLargerThanItTakesGoesOutWholeAsItMakesRoom) {
    const std::string frame = frameOf('a', 100000);
    writer.send(frame);  // returns with most of it kept: a blocking write would hang here
    EXPECT_TRUE(writer.busy());
    EXPECT_EQ(writer.waitFd(), fds[1]);
    std::string got = readAll();
    for (int rounds = 0; writer.busy() && rounds < 1000; ++rounds) {
        writer.flush();
        got += readAll();
    }
    EXPECT_FALSE(writer.busy());
    EXPECT_EQ(writer.waitFd(), -1);
    EXPECT_EQ(got, frame);

    // The next frame follows the first, never mixed into it.
    writer.send("next");
    EXPECT_EQ(readAll(), "next");
}

TEST_F(SlowTerminal, ATerminalThatGoesAwayEndsTheFrameInsteadOfHanging) {
    writer.send(frameOf('a', 100000));
    ASSERT_TRUE(writer.busy());
    auto previous = std::signal(SIGPIPE, SIG_IGN);  // a pipe says so by a signal; a terminal by EIO
    ::close(fds[0]);
    fds[0] = ::open("/dev/null", O_RDONLY);
    writer.flush();
    EXPECT_FALSE(writer.busy());
    std::signal(SIGPIPE, previous);
}

// Ctrl-Z, or a resize, while a frame is going out: the rest of it belongs
// to a screen that is gone and is never written, nor is any frame until the
// screen stands again.
TEST_F(SlowTerminal, WhenTheScreenIsGoneTheRestOfTheFrameIsDroppedAndNoFrameGoesOut) {
    const std::string frame = frameOf('a', 100000);
    writer.send(frame);
    ASSERT_TRUE(writer.busy());
    const std::string before = readAll();
    standing = false;
    writer.flush();
    EXPECT_FALSE(writer.busy());
    writer.send("a frame for nobody");
    EXPECT_FALSE(writer.busy());
    EXPECT_EQ(readAll(), "");
    EXPECT_EQ(before, frame.substr(0, before.size()));

    standing = true;
    writer.send("next");
    EXPECT_EQ(readAll(), "next");
}

}  // namespace
