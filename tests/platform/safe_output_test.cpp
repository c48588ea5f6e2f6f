// Names taken for the user's files, and text from data shown on a terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "velmora/front/front_ends.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/outputs/safe_files.hpp"
#include "velmora/pc/terminal_text.hpp"
#include "tests/support/scratch_folder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;


TEST(TakeFreeName, PassesOverLinksAndTakenNamesAndMakesTheFiles) {
    const testing::ScratchFolder dir("names-free");
    // An existence test that follows links would call this name free, and a plain create would
    // then make the file "nowhere" through it.
    fs::create_symlink(dir / "nowhere", dir / "velmora-0001.gif");  // dangling: still taken
    std::ofstream(dir / "velmora-0002.txt") << "x";                  // one of the two is enough
    std::string error;
    const std::string stem = takeFreeName(dir.string(), {".png", ".txt"}, &error);
    EXPECT_EQ(stem, (dir / "velmora-0001").string()) << error;  // .gif is no concern of a screenshot
    const std::string gif = takeFreeName(dir.string(), {".gif"}, &error);
    EXPECT_EQ(gif, (dir / "velmora-0002").string()) << error;
    EXPECT_FALSE(fs::exists(dir / "nowhere")) << "written through the link";
    // symlink_status does not follow links, so this looks at the entry itself.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "velmora-0002.gif")));
    // Taken now: the next call goes on.
    EXPECT_EQ(takeFreeName(dir.string(), {".png", ".txt"}, &error), (dir / "velmora-0003").string());
    // Number 0002 has its .txt taken and its .png free, so a .png made while trying that number
    // has to be removed again before going on to 0003.
    EXPECT_FALSE(fs::exists(dir / "velmora-0002.png")) << "a half-taken name left behind";
}

TEST(TakeFreeName, RefusesWhenAllAreTakenOrTheFolderTakesNoFiles) {
    const testing::ScratchFolder dir("names-full");
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        // Each file is closed at once, or 9999 open descriptors could pass the process limit.
        std::snprintf(name, sizeof name, "velmora-%04d.gif", n);
        ::close(::open((dir / name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    std::string error;
    EXPECT_EQ(takeFreeName(dir.string(), {".gif"}, &error), "");
    EXPECT_EQ(error, "velmora-0001.gif to velmora-9999.gif are all taken");
    // The files were made empty, so a size of 0 shows the refused call wrote nothing into the last
    // one.
    EXPECT_EQ(fs::file_size(dir / "velmora-9999.gif"), 0u);
    // No files can be created in /proc, even by root, and the message must tell this apart from a
    // full folder.
    EXPECT_EQ(takeFreeName("/proc", {".gif"}, &error), "");
    EXPECT_NE(error.find("cannot write in /proc"), std::string::npos) << error;
}

// The callback writes "new" and then returns false to report failure. The old text survives only
// if those bytes went to some file other than a.txt.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const testing::ScratchFolder dir("names-replace");
    std::ofstream(dir / "a.txt") << "old";
    std::string error;
    EXPECT_FALSE(replaceFile((dir / "a.txt").string(), [](std::FILE* f) { std::fputs("new", f); return false; }, &error));
    std::ifstream in(dir / "a.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "old");
    // The one entry is a.txt itself; a temporary left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Newline and tab pass, while other control bytes turn into visible glyphs: ESC (0x1b) becomes
// U+2190 and BEL (0x07) becomes U+2022. The case with a NUL gives its length, as a C string would
// end there. Literals such as "\x9b" "2J" are split because the 2 would otherwise be read as part
// of the hex escape.
TEST(SafeForTerminal, ShowsControlBytesAsGlyphsAndKeepsText) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain text\n\twith tab", "plain text\n\twith tab"},
        {"\x1b]2;title\x07", "\u2190]2;title\u2022"},
        {"\x1b[2J", "\u2190[2J"},
        {std::string("\0\x01\r\x7f", 4), " \u263A\u266A\u2302"},
        {"caf\u00e9 \u2588", "caf\u00e9 \u2588"},                   // UTF-8 stays
        {"\xc2\x9b" "2J", "\uFFFD2J"},                              // a C1 control (CSI) as UTF-8
        {"\x9b" "2J \xff", "\uFFFD2J \uFFFD"},                      // not UTF-8 at all
    };
    for (const Case& c : cases) EXPECT_EQ(safeForTerminal(c.in), c.out) << c.in;
}

// The headless transcript of a lesson file's bytes: on a terminal none of
// its controls work the terminal; into a pipe it is exact.
std::string transcriptOf(const std::string& text, bool onATerminal) {
    int master = -1, slave = -1, fds[2] = {-1, -1};
    if (onATerminal) {
        // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        ::grantpt(master);
        ::unlockpt(master);
        // Opened and made raw before the fork, so the mode is in force before the child writes its
        // first byte.
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        struct termios t;
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);  // the bytes as written
        ::tcsetattr(slave, TCSANOW, &t);
    } else {
        EXPECT_EQ(::pipe(fds), 0);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(onATerminal ? slave : fds[1], 1);
        // Built only after dup2, so descriptor 1 is already the terminal or the pipe when the
        // machine starts.
        Machine m(makeHeadless({}), {});
        m.consoleWrite(text);
        // The child leaves by _exit, which runs no destructors and flushes no stdio buffers, so
        // the output has to be finished here.
        m.shutdown();
        ::_exit(0);
    }
    const int reader = onATerminal ? master : fds[0];
    // The parent drops its own copy of the writing end; while it stayed open, the read loop would
    // never see the end.
    if (onATerminal) ::close(slave);
    else ::close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(reader, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));  // EIO at the pty's end
    ::close(reader);
    ::waitpid(pid, nullptr, 0);
    return out;
}

TEST(HeadlessTranscript, ControlBytesFromDataNeverReachATerminal) {
    const std::string lesson = "Title\x1b]2;owned\x07\x1b[2J\n\tend\n";
    // Newline and tab come through unchanged, and raw mode keeps the terminal from turning \n into
    // \r\n.
    EXPECT_EQ(transcriptOf(lesson, true), "Title\u2190]2;owned\u2022\u2190[2J\n\tend\n");
    EXPECT_EQ(transcriptOf(lesson, false), lesson);
}

}  // namespace
}  // namespace velmora
