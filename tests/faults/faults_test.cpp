#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string err;
};

Result run(const std::string& command) {
    Result r;
    FILE* p = ::popen((command + " 2>&1 >/dev/null").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.err.append(buf, n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

fs::path scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("velmora-fault-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(Faults, StandardOutputClosed) {
    // The transcript cannot be written: the program says so once and goes on.
    FILE* p = ::popen("printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max '" EXAMPLES_PROGRAM "' 2>&1 >&-", "r");
    std::string err;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) err.append(buf, n);
    int st = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_NE(err.find("standard output is closed"), std::string::npos) << err;
}

TEST(Faults, FullDiskForSnapshots) {
    fs::path dir = scratch("full");
    // Every snapshot file leads to a device that is always full.
    for (int i = 1; i <= 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", i);
        fs::create_symlink("/dev/full", dir / (std::string(name) + ".png"));
        fs::create_symlink("/dev/full", dir / (std::string(name) + ".txt"));
    }
    Result r = run("printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max VELMORA_SNAPSHOTS='" + dir.string() +
                   "' '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("snapshot failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("snapshot failed", r.err.find("snapshot failed") + 1), std::string::npos);  // said once
    fs::remove_all(dir);
}

TEST(Faults, UnusableSnapshotFolderIsRefusedAtStart) {
    Result r = run("printf '10\\n' | VELMORA_DISPLAY=headless VELMORA_SNAPSHOTS=/dev/null '" EXAMPLES_PROGRAM "'");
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
    for (int i = 0; i < 100 && ::waitpid(pid, &st, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::close(fds[1]);
    ::close(out[0]);
    bool ended = WIFSIGNALED(st) || WIFEXITED(st);
    if (!ended) ::kill(pid, SIGKILL), ::waitpid(pid, &st, 0);
    EXPECT_TRUE(ended);
}

}  // namespace
