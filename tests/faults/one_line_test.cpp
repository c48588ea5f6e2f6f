// Every message is one line: a newline or a control byte in a setting's
// value or in a path is shown, never obeyed; the same setting means the
// same thing however it is spaced.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind: its standard error and its exit code, or 128 plus the
// signal number if a signal ended it.
struct Said {
    int status = -1;
    std::string err;
};

// The program with one setting; `input` on standard input.
Said runWith(const std::string& name, const std::string& value, const std::string& input = "10\n") {
    Said r;
    int err[2];
    EXPECT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        FILE* in = ::tmpfile();
        std::fputs(input.c_str(), in);
        // Rewinding flushes the buffered text and moves the offset, which descriptor 0 will share,
        // back to the start; without it the program would find end of file at once.
        std::rewind(in);
        ::dup2(::fileno(in), 0);
        ::dup2(err[1], 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(err[0]);
        ::setenv("VELMORA_DISPLAY", "headless", 1);
        ::setenv("VELMORA_SPEED", "max", 1);
        ::setenv(name.c_str(), value.c_str(), 1);
        ::execl(EXAMPLES_PROGRAM, EXAMPLES_PROGRAM, (char*)nullptr);
        ::_exit(127);
    }
    ::close(err[1]);
    // The pipe is drained before waiting, because a child with more to say than the pipe holds
    // would block and never exit. Reading ends only because the parent has closed its own write
    // end.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, std::size_t(n));
    ::close(err[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A child killed by signal 11 gives 139, which none of the tests accepts.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

// Each line the program wrote to standard error is one of its messages.
void expectWholeLines(const std::string& err) {
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = err.find('\n', start);
        // For a last line without a newline the count is huge, and substr cuts it to what remains.
        const std::string line = err.substr(start, end - start);
        // Searching backwards from position 0 can match only at the very start of the line. A
        // newline let through from a value would begin a line without this prefix.
        EXPECT_EQ(line.rfind("velmora: ", 0), 0u) << "a line that is not a message: '" << line << "' in\n" << err;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

TEST(OneLine, ANewlineInAnySettingStaysInsideItsMessage) {
    // The process id keeps the directories of test programs running side by side apart.
    const fs::path dir = fs::temp_directory_path() / ("velmora-one-line-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string odd = (dir / "new\nline\r\tname").string();
    const char* settings[] = {"VELMORA_DISPLAY",     "VELMORA_SPEED",    "VELMORA_INPUT",      "VELMORA_SHOTS",
                              "VELMORA_SNAPSHOTS",   "VELMORA_RECORD",   "VELMORA_RECORD_SPAN", "VELMORA_TRACE",
                              "VELMORA_TRACE_SPAN",  "VELMORA_TIMING",   "VELMORA_LAUNCHED_FROM"};
    for (const char* name : settings)
        for (const std::string& value : {std::string("bad\nvalue"), odd, std::string("/nonexistent/a\nb")}) {
            SCOPED_TRACE(std::string(name) + "=" + value);
            const Said r = runWith(name, value);
            EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << r.status;
            if (r.status == 2) {
                EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "a refusal of more than one line:\n" << r.err;
            }
            expectWholeLines(r.err);
            // The directory is made anew, so that nothing one run leaves in it can affect the
            // next.
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
    fs::remove_all(dir);
}

TEST(OneLine, BlanksAroundAWordAreNoPartOfItAndOffMeansOff) {
    struct Case {
        const char* name;
        const char* value;
        int status;
        // Whether standard error must mention the first number read.
        bool timingSaid;
    } cases[] = {
        {"VELMORA_SPEED", " 5", 0, false},      {"VELMORA_SPEED", "\t5", 0, false},
        {"VELMORA_SPEED", "5 ", 0, false},      {"VELMORA_SPEED", "5 5", 2, false},
        {"VELMORA_SPEED", "+5", 2, false},      {"VELMORA_DISPLAY", " headless\t", 0, false},
        {"VELMORA_TIMING", "0", 0, false},      {"VELMORA_TIMING", "no", 0, false},
        {"VELMORA_TIMING", "off", 0, false},    {"VELMORA_TIMING", "", 0, false},
        {"VELMORA_TIMING", " OFF ", 0, false},  {"VELMORA_TIMING", "1", 0, true},
        {"VELMORA_TIMING", "yes", 0, true},     {"VELMORA_TIMING", "maybe", 2, false},
        {"VELMORA_TRACE_SPAN", " 1-2 ", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "='" + c.value + "'");
        // A number read ends the program at once: the timing line is said there.
        const Said r = runWith(c.name, c.value, "0\n10\n");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find("first number read") != std::string::npos, c.timingSaid) << r.err;
        expectWholeLines(r.err);
    }
}

TEST(OneLine, AnUnknownArgumentIsShownCleaned) {
    // The doubled backslashes leave \n and \x1b for the shell's quoting to turn into real bytes.
    // Standard error is folded into the pipe, as popen reads only standard output.
    const std::string command = "'" EXAMPLES_PROGRAM "' $'--bad\\n\\x1b[2Jarg' 2>&1 </dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(st), 2);
    // The first newline is also the last byte, so the answer is a single line.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    // Here the text sought is a backslash followed by the letter n: the newline must be spelled
    // out, not dropped.
    EXPECT_NE(out.find("--bad\\n"), std::string::npos) << out;
}

}  // namespace
