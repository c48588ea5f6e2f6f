// Nothing lost, nothing stuck: a refused run leaves every file as it was;
// the step table ends on a whole row however the run ends; a FIFO with
// nobody at its other end is said at once, never a silent hang; a long
// wait in a script costs no time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/run_command.hpp"
#include "tests/support/scratch_folder.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Every name in `dir`, one a line, sorted: what a run left there.
std::string listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += n + "\n";
    return all;
}

// A refusal, and each output the run was asked for: whatever was there before
// is as it was, and nothing new is made (no output, no folder, no temporary).
struct Refusal {
    const char* name;
    const char* settings;  // shell words; @ is the scratch folder
};
struct Output {
    const char* name;
    const char* setting;
    const char* file;  // in the scratch folder
    bool folder;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
void PrintTo(const Output& o, std::ostream* os) { *os << o.name; }

const Refusal refusals[] = {
    {"NoWindow", "VELMORA_DISPLAY=window"},
    {"BadSpeed", "VELMORA_SPEED=fast"},
    {"BadScript", "VELMORA_INPUT=@/bad.script"},
    {"RecordingAFolder", "VELMORA_RECORD=@/folder"},
    {"StepTableFifoWithoutReader", "VELMORA_TRACE=@/fifo"},
    {"NoTerminal", "VELMORA_DISPLAY=terminal"},
};
const Output outputs[] = {
    {"StepTable", "VELMORA_TRACE", "keep.csv", false},
    {"Recording", "VELMORA_RECORD", "keep.gif", false},
    {"Snapshots", "VELMORA_SNAPSHOTS", "snaps", true},
    {"Shots", "VELMORA_SHOTS", "shots", true},
};

class RefusedRun : public ::testing::TestWithParam<std::tuple<Refusal, Output, bool>> {};

TEST_P(RefusedRun, TouchesNothing) {
    const auto& [refusal, output, existing] = GetParam();
    if (std::string(refusal.settings).find(output.setting) != std::string::npos) GTEST_SKIP() << "the same setting";
    ScratchFolder dir("refused");
    std::ofstream(dir / "bad.script") << "keys 1\nfly away\n";
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    if (existing && output.folder) {
        fs::create_directory(dir / output.file);
        std::ofstream(dir / output.file / "0001.png") << "a picture";
    } else if (existing) {
        std::ofstream(dir / output.file) << "precious data\n";
    }
    const std::string before = listing(dir.path());
    std::string settings = refusal.settings;
    for (auto at = settings.find('@'); at != std::string::npos; at = settings.find('@'))
        settings.replace(at, 1, dir.string());
    const CommandResult r = runCommand("cd '" + dir.string() + "' && timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY " +
                                       output.setting + "='" + (dir / output.file).string() + "' " + settings + " '" +
                                       EXAMPLES_PROGRAM "' </dev/null");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one refusal, one line:\n" << r.err;
    EXPECT_EQ(listing(dir.path()), before);
    if (existing && output.folder) {
        EXPECT_EQ(contents(dir / output.file / "0001.png"), "a picture");
    } else if (existing) {
        EXPECT_EQ(contents(dir / output.file), "precious data\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedRun,
                         ::testing::Combine(::testing::ValuesIn(refusals), ::testing::ValuesIn(outputs),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "_Existing" : "_New");
                         });

// A run that is not refused replaces an existing step table only when the
// new one is whole, and with the old one's permissions.
TEST(StepTableFile, ReplacesTheOldOneWholeAndKeepsItsPermissions) {
    ScratchFolder dir("replaced");
    const fs::path table = dir / "steps.csv";
    std::ofstream(table) << "the old table\n";
    fs::permissions(table, fs::perms::owner_read | fs::perms::owner_write);
    const CommandResult r = runCommand("printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max VELMORA_TRACE='" +
                                       table.string() + "' '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = contents(table);
    EXPECT_EQ(text.rfind("write,routine,", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(fs::status(table).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(listing(dir.path()), "steps.csv\n");
}

// The step table under way when an ending signal comes: it ends on its
// last whole row, in its place, and the rows kept are said in one line.
class StepTableEndedBySignal : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(StepTableEndedBySignal, EndsOnAWholeRowAndSaysSo) {
    const auto [sig, afterMs] = GetParam();
    ScratchFolder dir("trace-signal");
    const fs::path table = dir / "t.csv";
    int in[2], err[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0), ::dup2(err[1], 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        for (int fd : {in[0], in[1], err[0], err[1], null}) ::close(fd);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setenv("VELMORA_DISPLAY", "headless", 1);
        ::setenv("VELMORA_TRACE", table.c_str(), 1);
        // Built with the sanitizers, a SEGV would go on to their report and
        // end with status 1; the signal is to end the program as it does a
        // user's build.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "handle_segv=0";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        ::execl(EXAMPLES_PROGRAM, EXAMPLES_PROGRAM, (char*)nullptr);
        ::_exit(127);
    }
    ::close(in[0]), ::close(err[1]);
    // The lines demonstration after the title: rows are being written.
    ASSERT_EQ(::write(in[1], "1\n", 2), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    ::kill(pid, sig);
    std::string said;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(err[0], buf, sizeof buf)) > 0) said.append(buf, std::size_t(n));
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(in[1]), ::close(err[0]);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st << "\n" << said;
    const std::string text = contents(table);
    ASSERT_FALSE(text.empty()) << said;
    EXPECT_EQ(text.back(), '\n') << "ends mid-row";
    const auto rows = std::count(text.begin(), text.end(), '\n') - 1;
    EXPECT_NE(said.find("the step table " + table.string() + " ends on its last whole row, after " +
                        std::to_string(rows) + (rows == 1 ? " row\n" : " rows\n")),
              std::string::npos)
        << said;
    EXPECT_EQ(listing(dir.path()), "t.csv\n") << "a temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Faults, StepTableEndedBySignal,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                                              SIGALRM, SIGPIPE, SIGXFSZ, SIGSEGV),
                                            ::testing::Values(150, 600)),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(std::get<0>(info.param))) + "_after" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

// A full disk (a device that takes nothing) under the step table: the run
// fails and says so once, with the rows written.
TEST(StepTableFile, AFullDeviceFailsTheRunInOneLine) {
    const CommandResult r = runCommand(
        "printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max VELMORA_TRACE=/dev/full '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("velmora: step table lost: cannot write the step table /dev/full: No space left on device"),
              std::string::npos)
        << r.err;
}

// FIFOs, as outputs and as the input script, with and without a program at
// the other end: never a silent wait.
struct FifoCase {
    const char* name;
    const char* setting;
    bool output;      // the program writes it (else reads it)
    bool otherEnd;    // a reader (or writer) is there
    int status;       // or -SIG: ended by that signal
    const char* said;
};
void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.name; }

class Fifo : public ::testing::TestWithParam<FifoCase> {};

TEST_P(Fifo, IsUsedOrSaidAtOnce) {
    const FifoCase& c = GetParam();
    ScratchFolder dir("fifo");
    const fs::path fifo = dir / "f";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string other;
    // A reader is there before the program looks for one: the shell holds the
    // FIFO open on fd 4 until the program has ended, so however late `cat`
    // starts, the program finds a reader and `cat` still sees the end.
    if (c.otherEnd) other = c.output ? "exec 4<>'" + fifo.string() + "'; (cat '" + fifo.string() + "' | wc -c > '" +
                                           (dir / "got").string() + "') 4>&- & " :
                                       "(printf 'keys 0\\\\n10\\\\n\\n' > '" + fifo.string() + "') & ";
    // Without a writer, the waiting program is ended as a user would: Ctrl-C.
    const std::string ender = !c.output && !c.otherEnd ? "(sleep 1; kill -INT $p) & " : "";
    const CommandResult r = runCommand(other + "printf '0\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max " +
                                       c.setting + "='" + fifo.string() + "' timeout 300 '" EXAMPLES_PROGRAM "' 4>&- & p=$!; " +
                                       ender + "wait $p; s=$?; exec 4>&-; wait; exit $s");
    EXPECT_EQ(r.status, c.status < 0 ? 128 - c.status : c.status) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (!c.otherEnd) {
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, said once:\n" << r.err;
    }
    if (c.output && c.otherEnd) {
        EXPECT_GT(std::stoll("0" + contents(dir / "got")), 100) << "nothing reached the reader";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Fifo,
    ::testing::Values(
        FifoCase{"StepTableWithReader", "VELMORA_TRACE", true, true, 0, "rows in the step table"},
        FifoCase{"StepTableWithoutReader", "VELMORA_TRACE", true, false, 2, "nothing reads from it"},
        FifoCase{"RecordingWithReader", "VELMORA_RECORD", true, true, 0, "recorded "},
        FifoCase{"RecordingWithoutReader", "VELMORA_RECORD", true, false, 2, "nothing reads from it"},
        FifoCase{"ScriptWithWriter", "VELMORA_INPUT", false, true, 0, ""},
        FifoCase{"ScriptWithoutWriter", "VELMORA_INPUT", false, false, -SIGINT, "waits for a program to write"}),
    [](const auto& info) { return std::string(info.param.name); });

// Scripts that wait a day at a time run in no time headless; one whose
// waits add up past the machine's clock is refused at its line.
TEST(LongWaits, ADayAtATimeCostsNothingHeadless) {
    ScratchFolder dir("waits");
    {
        std::ofstream f(dir / "days.script");
        f << "keys 1\\n\n";
        for (int i = 0; i < 5000; ++i) f << "wait 86400000\n";  // 14 years in all
        f << "keys x\n";
    }
    const auto start = std::chrono::steady_clock::now();
    // Frame by frame each wait took a tenth of a second; 5000 of them, minutes.
    const CommandResult r = runCommand("VELMORA_SPEED=max VELMORA_INPUT='" + (dir / "days.script").string() +
                                       "' timeout 60 '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    {
        std::ofstream f(dir / "centuries.script");
        for (int i = 0; i < 40000; ++i) f << "wait 86400000\n";
    }
    const CommandResult refused =
        runCommand("VELMORA_INPUT='" + (dir / "centuries.script").string() + "' timeout 60 '" EXAMPLES_PROGRAM "'");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("line 36526: the script's waits add up to more than 100 years"), std::string::npos)
        << refused.err;
}

}  // namespace
}  // namespace velmora::testing
