#include <gif_lib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/run_command.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/wait_until.hpp"
#include <thread>

namespace {

namespace fs = std::filesystem;

using velmora::testing::CommandResult;
using velmora::testing::runCommand;
using velmora::testing::ScratchFolder;

// What the program says on standard error; its transcript is not wanted.
CommandResult run(const std::string& command) { return runCommand(command + " >/dev/null"); }

TEST(Faults, StandardOutputClosed) {
    // The transcript cannot be written: the program says so once and goes on.
    const CommandResult r =
        runCommand("printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max '" EXAMPLES_PROGRAM "' >&-");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("standard output is closed"), std::string::npos) << r.err;
}

// Output the user asked for that cannot be written: said once, in words,
// after the program (no libpng chatter), the run fails, no partial file stays.
// A full disk is a file size limit (with SIGXFSZ ignored, writes fail EFBIG);
// /proc takes no new files, even from root.
struct LostOutput {
    const char* name;
    const char* setting;  // the setting that asks for the output; @ is the scratch folder
    const char* limit;    // shell words run first
    const char* said;
};

void PrintTo(const LostOutput& l, std::ostream* os) { *os << l.name; }

class LostOutputIsNeverSuccess : public ::testing::TestWithParam<LostOutput> {};

TEST_P(LostOutputIsNeverSuccess, SaysSoOnceFailsAndLeavesNoPartialFile) {
    const LostOutput& l = GetParam();
    const ScratchFolder dir(std::string("fault-") + l.name);
    std::string setting = l.setting;
    if (auto at = setting.find('@'); at != std::string::npos) setting.replace(at, 1, dir.string());
    CommandResult r = run(std::string("trap '' XFSZ; ") + l.limit + "; printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max " +
                   setting + " '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 1) << r.err;
    const auto at = r.err.find(l.said);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(l.said, at + 1), std::string::npos) << "said more than once: " << r.err;
    EXPECT_EQ(r.err.find("libpng"), std::string::npos) << r.err;
    for (const auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << "left behind: " << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LostOutputIsNeverSuccess,
    ::testing::Values(LostOutput{"SnapshotsOnAFullDisk", "VELMORA_SNAPSHOTS=@", "ulimit -f 0", "snapshot lost"},
                      LostOutput{"SnapshotsInAFolderThatTakesNoFiles", "VELMORA_SNAPSHOTS=/proc", ":", "snapshot lost"},
                      LostOutput{"RecordingOnAFullDisk", "VELMORA_RECORD=@/r.gif", "ulimit -f 4",
                                 "recording lost"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Faults, TranscriptOnAFullDeviceFails) {
    const CommandResult r =
        runCommand("printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max '" EXAMPLES_PROGRAM "' >/dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("transcript lost: cannot write to standard output: No space left on device"), std::string::npos)
        << r.err;
}

// Snapshots go where they are meant to: a link in the way is replaced, the
// file it points at stays as it was.
TEST(Faults, SnapshotsNeverWriteThroughALink) {
    const ScratchFolder dir("links"), victims("victims");
    for (const char* e : {".png", ".txt"}) {
        std::ofstream(victims / (std::string("victim") + e)) << "precious";
        fs::create_symlink(victims / (std::string("victim") + e), dir / (std::string("0001") + e));
    }
    CommandResult r = run("printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max VELMORA_SNAPSHOTS='" + dir.string() +
                   "' '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* e : {".png", ".txt"}) {
        std::ifstream victim(victims / (std::string("victim") + e));
        std::string text((std::istreambuf_iterator<char>(victim)), {});
        EXPECT_EQ(text, "precious") << e;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / (std::string("0001") + e)))) << e;
        EXPECT_GT(fs::file_size(dir / (std::string("0001") + e)), 0u) << e;
    }
}

// An input script's bytes in an error message: shown, never obeyed.
TEST(Faults, ScriptErrorsShowControlBytesAsGlyphs) {
    const ScratchFolder dir("script");
    std::ofstream(dir / "bad.txt") << "keys 1\nkeys <\x1b]2;owned\x07\x1b[2J>\n";
    CommandResult r = run("VELMORA_DISPLAY=headless VELMORA_INPUT='" + (dir / "bad.txt").string() + "' '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
}

TEST(Faults, UnusableSnapshotFolderIsRefusedAtStart) {
    CommandResult r = run("printf '10\\n' | VELMORA_DISPLAY=headless VELMORA_SNAPSHOTS=/dev/null '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
}

TEST(Faults, SigtermEndsAWaitingHeadlessProgram) {
    // Waiting at the menu on an open pipe: SIGTERM ends it at once.
    int fds[2], out[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[0], 0);
        ::close(fds[1]);
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::setenv("VELMORA_DISPLAY", "headless", 1);
        ::setenv("VELMORA_SPEED", "max", 1);
        ::execl(EXAMPLES_PROGRAM, EXAMPLES_PROGRAM, (char*)nullptr);
        ::_exit(127);
    }
    ::close(fds[0]);
    ::close(out[1]);
    // The transcript reaches the menu's prompt once the program waits for a key.
    std::string transcript;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (transcript.find("What is your choice?") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        transcript.append(buf, std::size_t(n));
    }
    EXPECT_NE(transcript.find("What is your choice?"), std::string::npos) << transcript;
    ::kill(pid, SIGTERM);
    int st = 0;
    velmora::testing::waitUntil([&] { return ::waitpid(pid, &st, WNOHANG) != 0; }, std::chrono::seconds(5),
                                std::chrono::milliseconds(50));
    ::close(fds[1]);
    ::close(out[0]);
    bool ended = WIFSIGNALED(st) || WIFEXITED(st);
    if (!ended) ::kill(pid, SIGKILL), ::waitpid(pid, &st, 0);
    EXPECT_TRUE(ended);
}

// A recording under way when the program is ended by a signal: the file is
// a whole GIF (its trailer written), and the user is told so.
class RecordingEndedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(RecordingEndedBySignal, IsClosedWithItsTrailer) {
    const int sig = GetParam();
    const ScratchFolder dir("rescue-" + std::to_string(sig));
    const fs::path gif = dir / "r.gif";
    int in[2], out[2], err[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0), ::dup2(out[1], 1), ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        ::setenv("VELMORA_DISPLAY", "headless", 1);
        ::setenv("VELMORA_SPEED", "max", 1);
        ::setenv("VELMORA_RECORD", gif.c_str(), 1);
        ::execl(EXAMPLES_PROGRAM, EXAMPLES_PROGRAM, (char*)nullptr);
        ::_exit(127);
    }
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    // At the menu, waiting for a choice on a pipe that stays open.
    std::string transcript;
    char buf[4096];
    ssize_t n;
    while (transcript.find("What is your choice?") == std::string::npos && (n = ::read(out[0], buf, sizeof buf)) > 0)
        transcript.append(buf, std::size_t(n));
    ::kill(pid, sig);
    std::string said;
    while ((n = ::read(err[0], buf, sizeof buf)) > 0) said.append(buf, std::size_t(n));
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(in[1]), ::close(out[0]), ::close(err[0]);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
    EXPECT_NE(said.find("the recording " + gif.string() + " was closed after "), std::string::npos) << said;

    int error = 0;
    GifFileType* g = DGifOpenFileName(gif.c_str(), &error);
    ASSERT_NE(g, nullptr) << GifErrorString(error);
    EXPECT_EQ(DGifSlurp(g), GIF_OK) << GifErrorString(g->Error);
    EXPECT_GT(g->ImageCount, 0);
    DGifCloseFile(g, &error);
    EXPECT_FALSE(fs::exists(gif.string() + ".redo"));
    std::ifstream f(gif, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), ';') << "no trailer";
}

INSTANTIATE_TEST_SUITE_P(Faults, RecordingEndedBySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGPIPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
