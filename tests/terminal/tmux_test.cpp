// The terminal front end in a real terminal: the examples program in a tmux
// pane of 100x40, started by a shell script that notes the terminal's modes
// before and after and prints how the program ended. Each way out must leave
// the pane as the shell had it: the main screen, the cursor, no mouse
// reporting, wrapping on, the same termios modes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/run_command.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/wait_until.hpp"

#ifndef EXAMPLES_PROGRAM
#error "EXAMPLES_PROGRAM must name the examples program"
#endif

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* shellLine = "the shell's own screen";
constexpr const char* menuLine = "What is your choice?";

bool haveTmux() { return runCommand("tmux -V").status == 0; }

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

class TmuxPane {
public:
    // `settings`: more of the environment, as shell words ("VELMORA_RECORD=x.gif").
    explicit TmuxPane(const std::string& name, const std::string& program = EXAMPLES_PROGRAM,
                      const std::string& workDir = ".", const std::string& settings = "")
        : dir_("tmux-" + name) {
        std::ofstream(dir_ / "run.sh")
            << "cd '" << workDir << "'\n"
               "ulimit -c 0\n"
               "unset VELMORA_INPUT VELMORA_SNAPSHOTS VELMORA_RECORD VELMORA_TIMING\n"
               // A sanitizer's report of the crash goes to a file, not over the
               // shell's screen that the test reads back.
               "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=" << (dir_ / "sanitizer").string() << "\"\n"
               // Ctrl-C, Ctrl-\ and Ctrl-Z reach the whole foreground group,
               // this shell too: it stays to report, as an interactive shell
               // would (the program gets the signals' default actions).
               "trap : INT QUIT TSTP\n"
               "before=$(stty -g)\n"
               "echo \"" << shellLine << "\"\n"
               "sh -c 'echo $$ > \"$1\"; exec env VELMORA_DISPLAY=terminal VELMORA_SPEED=max " << settings << " \"$2\"' sh '"
            << (dir_ / "pid").string() << "' '" << program << "'\n"
               "status=$?\n"
               "if [ \"$(stty -g)\" = \"$before\" ]; then modes=same; else modes=changed; fi\n"
               "echo \"ended status=$status modes=$modes\"\n"
               "exec sleep 600\n";
        tmux("new-session -d -s t -x 100 -y 40 -c '" + fs::current_path().string() + "' \"sh '" +
             (dir_ / "run.sh").string() + "'\"");
    }

    ~TmuxPane() {
        if (int pid = programPid(); pid > 0) ::kill(pid, SIGKILL);
        tmux("kill-server");
    }

    std::string tmux(const std::string& args) {
        // A socket in our own folder: removed with it, whatever tmux leaves.
        return runCommand("env -u TMUX tmux -S '" + (dir_ / "socket").string() + "' -f /dev/null " + args + " 2>&1").out;
    }

    std::string screen() { return tmux("capture-pane -p -t t"); }
    std::string format(const std::string& f) { return trimmed(tmux("display -p -t t '" + f + "'")); }
    bool showing(const std::string& text) { return screen().find(text) != std::string::npos; }

    // Polls until `ok`, for at most `seconds`.
    bool waitFor(const std::function<bool()>& ok, int seconds) {
        return waitUntil(ok, std::chrono::seconds(seconds), std::chrono::milliseconds(100));
    }

    int programPid() {
        std::ifstream f(dir_ / "pid");
        int pid = 0;
        f >> pid;
        return pid;
    }

    // How the program ended, as the script said it ("" while it runs).
    std::string ending() {
        const std::string s = screen();
        const auto at = s.find("ended ");
        return at == std::string::npos ? "" : s.substr(at, s.find('\n', at) - at);
    }

    // The pane is as the shell left it before the program.
    void expectGivenBack(int status) {
        ASSERT_TRUE(waitFor([&] { return !ending().empty(); }, 60)) << screen();
        EXPECT_EQ(ending(), "ended status=" + std::to_string(status) + " modes=same");
        EXPECT_EQ(format("#{alternate_on}"), "0") << "still on the alternate screen";
        EXPECT_TRUE(showing(shellLine)) << screen();
        EXPECT_EQ(format("#{cursor_flag} #{wrap_flag}"), "1 1") << "cursor shown, wrapping on";
        EXPECT_EQ(format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}"), "0000")
            << "mouse reporting left on";
    }

private:
    ScratchFolder dir_;
};

TEST(TerminalInTmux, TheMenuTakesNumbersAndTheEndGivesTheTerminalBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane("menu");
    // The title plays first, paced by the retrace in real time (about 28 s).
    ASSERT_TRUE(pane.waitFor([&] { return pane.showing(menuLine) || !pane.ending().empty(); }, 400)) << pane.screen();
    ASSERT_TRUE(pane.showing(menuLine)) << pane.screen();
    EXPECT_EQ(pane.format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag}"), "1 1 1");

    // The machine's cursor stands after the prompt, in the 80x25 screen
    // centred in 100x40.
    {
        const std::string s = pane.screen();
        int row = 0;
        for (std::size_t at = 0; at < s.find(menuLine); ++at) row += s[at] == '\n';
        const std::size_t lineStart = s.rfind('\n', s.find(menuLine)) + 1;
        const std::size_t colon = s.find(':', s.find(menuLine)) - lineStart;
        EXPECT_EQ(pane.format("#{cursor_flag} #{cursor_x} #{cursor_y}"),
                  "1 " + std::to_string(colon + 5) + " " + std::to_string(row));
    }

    // Too small for the text screen, it says so; enlarged again, the menu is back.
    pane.tmux("resize-window -t t -x 60 -y 20");
    EXPECT_TRUE(pane.waitFor([&] { return pane.showing("Make the terminal at least 80x25"); }, 20)) << pane.screen();
    pane.tmux("resize-window -t t -x 100 -y 40");
    EXPECT_TRUE(pane.waitFor([&] { return pane.showing(menuLine) && pane.showing("EXAMPLES"); }, 20))
        << pane.screen();
    // Far too small even for the message: nothing breaks, and it comes back.
    pane.tmux("resize-window -t t -x 10 -y 5");
    EXPECT_TRUE(pane.waitFor([&] { return !pane.showing(menuLine); }, 20)) << pane.screen();
    pane.tmux("resize-window -t t -x 100 -y 40");
    EXPECT_TRUE(pane.waitFor([&] { return pane.showing(menuLine) && pane.showing("EXAMPLES"); }, 20))
        << pane.screen();

    // A choice that is not on the menu: typed with echo, then the menu again.
    pane.tmux("send-keys -t t 11");
    ASSERT_TRUE(pane.waitFor([&] { return pane.showing(":    11"); }, 20)) << pane.screen();
    pane.tmux("send-keys -t t Enter");
    EXPECT_TRUE(pane.waitFor([&] { return pane.showing(menuLine) && !pane.showing(":    11"); }, 20))
        << pane.screen();
    EXPECT_TRUE(pane.ending().empty()) << pane.screen();

    // Keys as the terminal sends them: the Up key's sequence (an extended
    // key, which the number reader passes over), a 1 taken back by the
    // Backspace key (DEL), and 10 to leave. Were any of it misread, the line
    // would not be 10 and the menu would stay.
    pane.tmux("send-keys -t t -H 1b 5b 41");
    pane.tmux("send-keys -t t 1");
    pane.tmux("send-keys -t t -H 7f");
    pane.tmux("send-keys -t t 10 Enter");
    pane.expectGivenBack(0);
}

// F5 during the title stops the machine: the status line says so on the
// bottom row, and the picture stands still, though the title's palette turns
// every frame while it runs. F7 lets one frame through and stops again; F8
// runs on as fast as it can to the menu, far sooner than the title's 28 s.
TEST(TerminalInTmux, F5PausesTheTitleF7StepsOneFrameAndF8FastForwardsToTheMenu) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane("pause");
    auto picture = [&] { return pane.tmux("capture-pane -p -e -t t"); };
    auto bottomRow = [&] {
        const std::string s = trimmed(pane.screen());
        return s.substr(s.rfind('\n') + 1);
    };
    // Two looks a second apart that agree: nothing moved in between.
    std::string still;
    auto standsStill = [&] {
        const std::string a = picture();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        still = picture();
        return a == still;
    };
    ASSERT_TRUE(pane.waitFor([&] { return picture().find("48;2;") != std::string::npos; }, 60)) << pane.screen();
    pane.tmux("send-keys -t t F5");
    ASSERT_TRUE(pane.waitFor([&] { return bottomRow().find("PAUSED") != std::string::npos; }, 20)) << pane.screen();
    EXPECT_NE(bottomRow().find("F5 resume"), std::string::npos) << bottomRow();
    ASSERT_TRUE(pane.waitFor(standsStill, 20)) << "the paused picture kept changing";
    const std::string paused = still;

    pane.tmux("send-keys -t t F7");
    EXPECT_TRUE(pane.waitFor([&] { return picture() != paused; }, 20)) << "a frame step changed nothing";
    EXPECT_TRUE(pane.waitFor(standsStill, 20)) << "the machine ran on after one frame";
    EXPECT_NE(bottomRow().find("PAUSED"), std::string::npos) << bottomRow();

    // Help lists the keys over the picture, and goes again.
    pane.tmux("send-keys -t t F2");
    EXPECT_TRUE(pane.waitFor([&] { return pane.showing("fast-forward to the next key wait"); }, 20)) << pane.screen();
    pane.tmux("send-keys -t t F2");
    EXPECT_TRUE(pane.waitFor([&] { return !pane.showing("fast-forward to the next key wait"); }, 20)) << pane.screen();

    pane.tmux("send-keys -t t F8");
    EXPECT_TRUE(pane.waitFor([&] { return !pane.showing("PAUSED"); }, 20)) << pane.screen();
    ASSERT_TRUE(pane.waitFor([&] { return pane.showing(menuLine) || !pane.ending().empty(); }, 15)) << pane.screen();
    pane.tmux("send-keys -t t 10 Enter");
    pane.expectGivenBack(0);
}

#ifdef LESSONS_PROGRAM
// The mouse, through SGR reports typed into the pane: the lesson browser's
// menu (640x480, drawn at 100x75 dots from row 1) lights the row under the
// pointer, and a click on "Bye Bye..." (pixels 150.., 336..374) ends it.
// Cell 40,29 is pixel 256,358: a wrong mapping clicks another row, which
// opens a topic instead of ending.
TEST(TerminalInTmux, TheMouseHoversAndClicks) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane("mouse", LESSONS_PROGRAM, LESSONS_TEXT);
    auto picture = [&] { return pane.tmux("capture-pane -p -e -t t"); };
    ASSERT_TRUE(pane.waitFor([&] { return picture().find("48;2;") != std::string::npos; }, 60)) << pane.screen();
    // The menu drawn and standing: two looks in a row that agree.
    std::string before;
    ASSERT_TRUE(pane.waitFor(
        [&] {
            const std::string now = picture();
            const bool standing = now == before;
            before = now;
            return standing;
        },
        20))
        << pane.screen();
    pane.tmux("send-keys -t t -H 1b 5b 3c 33 35 3b 34 31 3b 33 30 4d");  // ESC [ < 35;41;30 M: motion, no button
    EXPECT_TRUE(pane.waitFor([&] { return picture() != before; }, 20)) << "the hover changed nothing";
    EXPECT_TRUE(pane.ending().empty());
    pane.tmux("send-keys -t t -H 1b 5b 3c 30 3b 34 31 3b 33 30 4d");  // ESC [ < 0;41;30 M: left press
    pane.expectGivenBack(0);
}

// Ctrl-C while the lesson reader is stuck: copying an endless file, or
// blocked opening a FIFO that nobody writes. It is the terminal's own
// SIGINT, so it ends the program whatever it is doing.
struct StuckReader {
    const char* name;
    bool fifo;  // else a link to /dev/zero
};

void PrintTo(const StuckReader& s, std::ostream* os) { *os << s.name; }

class CtrlCWhileStuck : public ::testing::TestWithParam<StuckReader> {};

TEST_P(CtrlCWhileStuck, EndsTheProgramAndGivesTheTerminalBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const StuckReader& stuck = GetParam();
    const ScratchFolder text(std::string("stuck-") + stuck.name);
    for (const auto& f : fs::directory_iterator(LESSONS_TEXT)) fs::copy_file(f.path(), text / f.path().filename());
    fs::remove(text / "shad1.dat");
    if (stuck.fifo) ASSERT_EQ(::mkfifo((text / "shad1.dat").c_str(), 0600), 0);
    else fs::create_symlink("/dev/zero", text / "shad1.dat");
    {
        TmuxPane pane(stuck.name, LESSONS_PROGRAM, text.string());
        ASSERT_TRUE(pane.waitFor([&] { return pane.tmux("capture-pane -p -e -t t").find("48;2;") != std::string::npos; }, 60));
        // The left button held on "Shading" (pixel 256,205 is cell 41,17).
        pane.tmux("send-keys -t t -H 1b 5b 3c 30 3b 34 31 3b 31 37 4d");
        auto inTheReader = [&] {
            const std::string proc = "/proc/" + std::to_string(pane.programPid());
            std::error_code e;
            if (stuck.fifo) {
                std::ifstream sc(proc + "/syscall");
                std::string number;
                sc >> number;
                return number == std::to_string(SYS_openat) || number == std::to_string(SYS_open);
            }
            for (const auto& fd : fs::directory_iterator(proc + "/fd", e))
                if (fs::read_symlink(fd.path(), e) == "/dev/zero") return true;
            return false;
        };
        ASSERT_TRUE(pane.waitFor(inTheReader, 60)) << pane.screen();
        pane.tmux("send-keys -t t C-c");
        pane.expectGivenBack(130);
    }
}

INSTANTIATE_TEST_SUITE_P(LessonReader, CtrlCWhileStuck,
                         ::testing::Values(StuckReader{"EndlessFile", false}, StuckReader{"Fifo", true}),
                         [](const auto& info) { return std::string(info.param.name); });
// A tap: the press and the release arrive in one write, so the program's
// next look at the buttons comes after both. It still sees the click, on
// "Bye Bye...".
#ifdef PLAYGROUND_PROGRAM
// The playground's small print would be a smudge of half-blocks: its board,
// its table and its keys are the terminal's own characters, and the table
// follows F6 row by row.
TEST(TerminalInTmux, ThePlaygroundsBoardAndTableAreWordsOfTheTerminal) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane("playground", PLAYGROUND_PROGRAM);
    ASSERT_TRUE(pane.waitFor([&] { return pane.showing("dx = 10  dy = 8  x-major"); }, 60)) << pane.screen();
    EXPECT_TRUE(pane.showing("2dy = 16  2(dy-dx) = -4")) << pane.screen();
    EXPECT_TRUE(pane.showing("p0 = 2dy - dx = 6")) << pane.screen();
    EXPECT_TRUE(pane.showing("0 so far")) << pane.screen();
    pane.tmux("send-keys -t t F6 F6");
    EXPECT_TRUE(pane.waitFor([&] { return pane.showing("2 (21,11)") && pane.showing("2 so far"); }, 20))
        << pane.screen();
    EXPECT_TRUE(pane.showing("1 (20,10)")) << pane.screen();
    pane.tmux("send-keys -t t Escape");
    pane.expectGivenBack(0);
}
#endif

TEST(TerminalInTmux, ATapWithPressAndReleaseInOneReadIsAClick) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane("tap", LESSONS_PROGRAM, LESSONS_TEXT);
    auto picture = [&] { return pane.tmux("capture-pane -p -e -t t"); };
    ASSERT_TRUE(pane.waitFor([&] { return picture().find("48;2;") != std::string::npos; }, 60)) << pane.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu's first frames
    // ESC [ < 0;41;30 M and ESC [ < 0;41;30 m: left press and release
    pane.tmux("send-keys -t t -H 1b 5b 3c 30 3b 34 31 3b 33 30 4d 1b 5b 3c 30 3b 34 31 3b 33 30 6d");
    pane.expectGivenBack(0);
}
#endif

// An input script drives the terminal for a class: its keys reach the
// program on the machine's clock, beside the user's own. The script types
// the 1 of "10" at the start; the user skips the title with F8 and types the
// 0 and Enter at the menu.
TEST(TerminalInTmux, AScriptPlaysBesideTheUsersKeys) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const ScratchFolder dir("script");
    const fs::path script = dir / "script";
    std::ofstream(script) << "keys 1\n";
    TmuxPane pane("script", EXAMPLES_PROGRAM, ".", "VELMORA_INPUT=" + script.string());
    auto picture = [&] { return pane.tmux("capture-pane -p -e -t t"); };
    ASSERT_TRUE(pane.waitFor([&] { return picture().find("48;2;") != std::string::npos; }, 60)) << pane.screen();
    pane.tmux("send-keys -t t F8");
    ASSERT_TRUE(pane.waitFor([&] { return pane.showing(":    1"); }, 20)) << "the script's key is not at the menu\n"
                                                                          << pane.screen();
    pane.tmux("send-keys -t t 0 Enter");
    pane.expectGivenBack(0);
}

// Ctrl-Z stops the program and gives the shell its terminal as it was:
// cooked, echoing, the main screen, no mouse reports, the cursor on. On
// continuing (fg) the program takes it again and draws the whole screen.
TEST(TerminalInTmux, CtrlZGivesTheTerminalBackAndContinuingTakesItAgain) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane("stop");
    auto picture = [&] { return pane.tmux("capture-pane -p -e -t t"); };
    auto modes = [&] {
        const std::string tty = pane.format("#{pane_tty}");
        return runCommand("stty -a < '" + tty + "' 2>&1").out;
    };
    auto has = [](const std::string& modes, const std::string& flag) {
        std::istringstream words(modes);
        for (std::string w; words >> w;)
            if (w == flag) return true;
        return false;
    };
    ASSERT_TRUE(pane.waitFor([&] { return picture().find("48;2;") != std::string::npos; }, 60)) << pane.screen();
    const int pid = pane.programPid();
    ASSERT_GT(pid, 0);
    const pid_t group = ::getpgid(pid);

    pane.tmux("send-keys -t t C-z");
    ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{alternate_on}") == "0"; }, 20)) << "still on the alternate screen";
    EXPECT_EQ(pane.format("#{cursor_flag} #{wrap_flag}"), "1 1");
    EXPECT_EQ(pane.format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}"), "0000");
    std::string m = modes();
    EXPECT_TRUE(has(m, "icanon") && has(m, "echo")) << m;
    EXPECT_TRUE(pane.showing(shellLine)) << pane.screen();

    // The shell around it has no job control: the whole group was stopped.
    ::kill(-group, SIGCONT);
    ASSERT_TRUE(pane.waitFor([&] { return pane.format("#{alternate_on}") == "1"; }, 20)) << pane.screen();
    EXPECT_TRUE(pane.waitFor([&] { return picture().find("48;2;") != std::string::npos; }, 20)) << "not redrawn";
    EXPECT_EQ(pane.format("#{mouse_any_flag} #{mouse_sgr_flag}"), "1 1");
    m = modes();
    EXPECT_TRUE(has(m, "-icanon") && has(m, "-echo")) << m;

    pane.tmux("send-keys -t t C-c");
    pane.expectGivenBack(130);
}

// What the machine says at the end (a recording closed by a signal, a
// snapshot lost) stands on the shell's screen afterwards, not on the
// alternate screen that goes with the program.
TEST(TerminalInTmux, WhatIsSaidAtTheEndIsSeenAfterIt) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const ScratchFolder dir("said");
    const fs::path gif = dir / "said.gif";
    {
        TmuxPane pane("recorded", EXAMPLES_PROGRAM, ".", "VELMORA_RECORD=" + gif.string());
        ASSERT_TRUE(pane.waitFor([&] { return pane.tmux("capture-pane -p -e -t t").find("48;2;") != std::string::npos; }, 60));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few frames of the title
        ::kill(pane.programPid(), SIGTERM);
        pane.expectGivenBack(128 + SIGTERM);
        EXPECT_TRUE(pane.showing("the recording " + gif.string() + " was closed after")) << pane.screen();
    }
    {
        TmuxPane pane("lost", EXAMPLES_PROGRAM, ".", "VELMORA_SNAPSHOTS=/proc");
        ASSERT_TRUE(pane.waitFor([&] { return pane.showing(menuLine) || !pane.ending().empty(); }, 400)) << pane.screen();
        pane.tmux("send-keys -t t 10 Enter");
        pane.expectGivenBack(1);
        EXPECT_TRUE(pane.showing("velmora: snapshot lost: cannot write /proc/0001")) << pane.screen();
    }
    {
        // Ended by Ctrl-C (a signal) during the title: said all the same.
        TmuxPane pane("lostbysignal", EXAMPLES_PROGRAM, ".", "VELMORA_SNAPSHOTS=/proc");
        ASSERT_TRUE(pane.waitFor([&] { return pane.tmux("capture-pane -p -e -t t").find("48;2;") != std::string::npos; }, 60));
        pane.tmux("send-keys -t t C-c");
        pane.expectGivenBack(130);
        EXPECT_TRUE(pane.showing("velmora: snapshot lost: cannot write /proc/0001")) << pane.screen();
    }
}

// A bad setting is refused in one line with status 2 before the terminal is
// touched: echo and canonical mode, the main screen, the cursor, no mouse
// reporting, all as the shell had them.
TEST(TerminalInTmux, ABadSettingLeavesTheTerminalAsItWas) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const ScratchFolder dir("malformed");
    const fs::path malformed = dir / "script";
    std::ofstream(malformed) << "keys 1\nclick here\n";
    const std::pair<const char*, std::string> cases[] = {
        {"record", "VELMORA_RECORD=/nonexistent/x.gif"},
        {"span", "VELMORA_RECORD=x.gif VELMORA_RECORD_SPAN=5-2"},
        {"spanword", "VELMORA_RECORD=x.gif VELMORA_RECORD_SPAN=abc"},
        {"speed", "VELMORA_SPEED=fast"},
        {"input", "VELMORA_INPUT=/nonexistent/script"},
        {"script", "VELMORA_INPUT=" + malformed.string()},
        {"snapshots", "VELMORA_SNAPSHOTS=/proc/version"},
        {"trace", "VELMORA_TRACE=/nonexistent/steps.csv"},
        {"shots", "VELMORA_SHOTS=/proc/version"},
    };
    for (const auto& [name, settings] : cases) {
        SCOPED_TRACE(settings);
        TmuxPane pane(std::string("bad-") + name, EXAMPLES_PROGRAM, dir.string(), settings);
        pane.expectGivenBack(2);
        EXPECT_TRUE(pane.showing("velmora: ")) << pane.screen();
        EXPECT_EQ(pane.format("#{pane_in_mode}"), "0");
    }
}

TEST(TerminalFrontEnd, SaysWhyWhenNotInATerminal) {
    const CommandResult r = runCommand(std::string("env VELMORA_DISPLAY=terminal '") + EXAMPLES_PROGRAM + "' >/dev/null");
    EXPECT_EQ(trimmed(r.err), "velmora: no terminal: standard input is not a terminal");
    EXPECT_EQ(r.status, 2);
}

// A crash dies of its signal (128 + 11), unless a sanitizer's handler was
// there before ours: ours gives the terminal back and passes the signal on,
// and the sanitizer reports and exits 1.
#if defined(__SANITIZE_ADDRESS__)
constexpr int crashStatus = 1;
#else
constexpr int crashStatus = 128 + SIGSEGV;
#endif

// Ways out while the title is on the screen in the 320x200 mode.
struct WayOut {
    const char* name;
    const char* keys;  // sent to the pane, or else
    int signal;        // sent to the program
    int status;        // as the shell reports it
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class TerminalWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalWayOut, GivesTheTerminalBack) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const WayOut& w = GetParam();
    TmuxPane pane(w.name);
    ASSERT_TRUE(pane.waitFor(
        [&] {
            return pane.format("#{alternate_on}") == "1" && pane.programPid() > 0 &&
                   pane.tmux("capture-pane -p -e -t t").find("48;2;") != std::string::npos;
        },
        60))
        << "no picture: " << pane.screen();
    if (w.keys) pane.tmux(std::string("send-keys -t t ") + w.keys);
    else ::kill(pane.programPid(), w.signal);
    pane.expectGivenBack(w.status);
}

INSTANTIATE_TEST_SUITE_P(DuringTheTitle, TerminalWayOut,
                         ::testing::Values(WayOut{"CtrlC", "C-c", 0, 130}, WayOut{"Sigint", nullptr, SIGINT, 130},
                                           WayOut{"Sigterm", nullptr, SIGTERM, 143},
                                           WayOut{"Sighup", nullptr, SIGHUP, 129},
                                           WayOut{"Crash", nullptr, SIGSEGV, crashStatus},
                                           WayOut{"CtrlBackslash", "C-\\\\", 0, 128 + SIGQUIT},
                                           WayOut{"Sigusr1", nullptr, SIGUSR1, 128 + SIGUSR1},
                                           WayOut{"Sigusr2", nullptr, SIGUSR2, 128 + SIGUSR2},
                                           WayOut{"Sigalrm", nullptr, SIGALRM, 128 + SIGALRM},
                                           WayOut{"Sigpipe", nullptr, SIGPIPE, 128 + SIGPIPE},
                                           WayOut{"Sigxfsz", nullptr, SIGXFSZ, 128 + SIGXFSZ},
                                           WayOut{"Sigxcpu", nullptr, SIGXCPU, 128 + SIGXCPU},
                                           WayOut{"Sigvtalrm", nullptr, SIGVTALRM, 128 + SIGVTALRM},
                                           WayOut{"Sigprof", nullptr, SIGPROF, 128 + SIGPROF}),
                         [](const auto& info) { return std::string(info.param.name); });

// The step table under way in the terminal when a signal ends the program:
// the terminal is given back, the table ends on its last whole row, and the
// rows kept are said on the shell's screen.
class StepTableInTheTerminal : public ::testing::TestWithParam<int> {};

TEST_P(StepTableInTheTerminal, EndsOnAWholeRowWhenASignalEndsTheProgram) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    const int sig = GetParam();
    const ScratchFolder dir("trace-tmux");
    const fs::path table = dir / "t.csv";
    TmuxPane pane(std::string("trace-") + sigabbrev_np(sig), EXAMPLES_PROGRAM, ".", "VELMORA_TRACE=" + table.string());
    ASSERT_TRUE(pane.waitFor([&] { return pane.tmux("capture-pane -p -e -t t").find("48;2;") != std::string::npos; }, 60));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // rows of the title's fan
    ::kill(pane.programPid(), sig);
    pane.expectGivenBack(sig == SIGSEGV ? crashStatus : 128 + sig);
    std::ifstream f(table, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(f)), {});
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "ends mid-row";
    EXPECT_TRUE(pane.showing("velmora: the program was ended: the step table ")) << pane.screen();
}

INSTANTIATE_TEST_SUITE_P(TerminalInTmux, StepTableInTheTerminal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGXFSZ, SIGSEGV),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace velmora::testing
