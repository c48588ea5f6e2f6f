// One key table for every front end: each key, as the terminal sends it and
// as the window gets it, works the same teaching aid (or reaches the program
// as the same codes) through the shared layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/front/terminal/deliver.hpp"
#include "tests/support/test_machine.hpp"
#include "velmora/present/presentation.hpp"
#ifdef VELMORA_TEST_WINDOW_KEYS
#include "platform/front/window/keys.hpp"
#include "tests/support/scratch_folder.hpp"
#include "velmora/outputs/run_outputs.hpp"
#endif

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using Clock = TeachingAids::Clock;

// What a key did: to the machine, to the aids, and to the program's queue.
struct Outcome {
    // The defaults mean that nothing happened, so an expected outcome names just what its key
    // changes, plus the speed the run starts from.
    bool paused = false, recording = false, fastForwarding = false, help = false, magnifier = false;
    std::uint32_t speed = 0;
    std::vector<int> keys;
    // Takes in every field, the order of the codes in `keys` included; a field added here is
    // compared without further work, but `run` has to fill it.
    bool operator==(const Outcome&) const = default;
};

// Lets a failed EXPECT_EQ print both outcomes in words instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Outcome& r) {
    o << "paused " << r.paused << " recording " << r.recording << " fast " << r.fastForwarding << " help " << r.help
      << " magnifier " << r.magnifier << " speed " << r.speed << " keys";
    for (int k : r.keys) o << ' ' << k;
    return o;
}

class KeyTable : public ::testing::Test {
protected:

    // A running machine in mode 13h at a finite speed, and the presentation
    // that a front end feeds; `press` delivers one key the way that front end does.
    template <class Press>
    Outcome run(Press press) {
        // The speed must be finite for F11 and F12 to show: from 6100 they go to 3050 and 12200.
        Machine& m = freshMachine("", 6100);
        m.setMode(VideoMode::Mode13h);
        // A new presentation for each key, so help or a magnifier switched on by one key is not
        // still on for the next.
        Presentation present{TeachingAids(dir_)};
        TeachingAids& aids = present.aids();
        aids.report = [](const std::string&) {};
        press(m, present);
        // The values stand in the order of Outcome's fields, with the empty braces for `keys`,
        // filled by the loop below. Reordering the fields means reordering this list.
        Outcome r{m.paused(), RunOutputs::of(m).recording(), m.fastForwarding(), aids.helpOn(), aids.magnifierOn(), m.speed(), {}};
        while (!m.keys().empty()) r.keys.push_back(m.keys().pop());
        // Comes after the outcome is taken, or F9 would read as not recording; it also ends the
        // recording before the presentation goes.
        if (RunOutputs::of(m).recording()) RunOutputs::of(m).stopRecording();
        return r;
    }

    // One folder for a whole test, shared by all its runs, which is why F4's screenshot can be
    // looked for after the loop.
    ScratchFolder dir_{"keys"};
};

struct Key {
    const char* name;
    // A \x escape takes in every hex digit that follows it. Here an O or a [ ends it; a letter
    // from a to f straight after \x1b would be swallowed.
    std::string terminalBytes;  // as xterm sends it
    int sdlKey;                 // SDL_Keycode
};

#ifdef VELMORA_TEST_WINDOW_KEYS
#define SDL_KEY(k) SDLK_##k
#else
// Without the window's keys the SDL names don't exist; the 0 keeps the table compiling and is not
// read.
#define SDL_KEY(k) 0
#endif

const Key keys[] = {
    {"F1", "\x1bOP", SDL_KEY(F1)},         {"F2", "\x1bOQ", SDL_KEY(F2)},         {"F3", "\x1bOR", SDL_KEY(F3)},
    {"F4", "\x1bOS", SDL_KEY(F4)},         {"F5", "\x1b[15~", SDL_KEY(F5)},       {"F6", "\x1b[17~", SDL_KEY(F6)},
    {"F7", "\x1b[18~", SDL_KEY(F7)},       {"F8", "\x1b[19~", SDL_KEY(F8)},       {"F9", "\x1b[20~", SDL_KEY(F9)},
    {"F10", "\x1b[21~", SDL_KEY(F10)},     {"F11", "\x1b[23~", SDL_KEY(F11)},     {"F12", "\x1b[24~", SDL_KEY(F12)},
    {"PgUp", "\x1b[5~", SDL_KEY(PAGEUP)},  {"PgDn", "\x1b[6~", SDL_KEY(PAGEDOWN)}, {"Home", "\x1b[H", SDL_KEY(HOME)},
    {"Up", "\x1b[A", SDL_KEY(UP)},         {"Enter", "\r", SDL_KEY(RETURN)},    {"Del", "\x1b[3~", SDL_KEY(DELETE)},
};

// Extended keys reach the program as two codes, 0 and then the scan code, so Up is 0, 72; Enter is
// the single code 13. A name without a branch is expected to change nothing, so a new row in
// `keys` that has an effect needs one here too.
Outcome expected(const char* name) {
    const std::string k = name;
    Outcome o;
    o.speed = 6100;
    if (k == "F2") o.help = true;
    else if (k == "F3") o.magnifier = true;
    else if (k == "F5" || k == "F6" || k == "F7" || k == "Del") o.paused = true;
    else if (k == "F8") o.fastForwarding = true;
    else if (k == "F9") o.recording = true;
    else if (k == "F12") o.speed = 12200;
    else if (k == "F11") o.speed = 3050;
    else if (k == "F1") o.keys = {0, 59};
    else if (k == "F10") o.keys = {0, 68};
    else if (k == "PgUp") o.keys = {0, 73};
    else if (k == "PgDn") o.keys = {0, 81};
    else if (k == "Home") o.keys = {0, 71};
    else if (k == "Up") o.keys = {0, 72};
    else if (k == "Enter") o.keys = {13};
    return o;  // F4: a screenshot, and nothing else changes
}

TEST_F(KeyTable, EachKeyDoesTheSameInTheTerminalAndTheWindow) {
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        const Outcome terminal = run([&](Machine& m, Presentation& present) {
            terminal::InputDecoder d;
            std::vector<terminal::InputEvent> events;
            d.feed(key.terminalBytes, events);
            // An escape sequence can look unfinished until more bytes come; flushing tells the
            // decoder that none will.
            d.flush(events);
            const terminal::Layout layout = terminal::layoutFor(m.mode(), 100, 40);
            for (const auto& e : events) EXPECT_TRUE(terminal::deliver(e, m, layout, present, Clock::now()));
        });
        EXPECT_EQ(terminal, expected(key.name));
#ifdef VELMORA_TEST_WINDOW_KEYS
        const Outcome window = run([&](Machine& m, Presentation& present) {
            // The window's path has two steps: the keycode becomes a meaning, and its kind picks
            // the call into the presentation. A kind with no branch here does nothing, so a key
            // that lost its meaning differs from the terminal's outcome.
            const window::KeyMeaning k = window::meaningOf(key.sdlKey, KMOD_NONE, false);
            if (k.kind == window::KeyMeaning::Aid) present.command(m, k.command, Clock::now());
            else if (k.kind == window::KeyMeaning::Extended) present.extendedKey(m, k.key, Clock::now());
            else if (k.kind == window::KeyMeaning::Code) present.key(m, k.code);
        });
        EXPECT_EQ(window, terminal);
#endif
    }
    // Outcome holds no trace of a screenshot, so the file is the evidence that F4 worked.
    EXPECT_TRUE(fs::exists(dir_ / "velmora-0001.png")) << "F4 wrote no screenshot";
}

TEST_F(KeyTable, EveryCommandHasOneKeyAndTheHelpListsThemAll) {
    std::vector<Command> seen;
    for (const KeyBinding& b : keyTable()) {
        EXPECT_EQ(commandFor(b.key), b.command) << b.keyName;
        // Counted before the command is added, so any earlier entry means a second key for it.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), b.command), 0) << b.keyName;
        seen.push_back(b.command);
        // Desktop terminals keep F1 and F10 for their help and menu; the
        // programs' texts are paged with Page Up / Down.
        for (ExtendedKey kept : {ExtendedKey::F1, ExtendedKey::F10, ExtendedKey::PageUp, ExtendedKey::PageDown})
            EXPECT_NE(b.key, kept);
    }
    // F2 to F9, F11, F12 and Del; a new command has to raise this number.
    EXPECT_EQ(seen.size(), 11u);
    Machine& m = freshMachine();
    TeachingAids aids(dir_);
    aids.press(Command::Help, m, Clock::now());
    const Overlay o = aids.overlay(m, Clock::now());
    for (const KeyBinding& b : keyTable()) {
        bool listed = false;
        // Name and explanation must stand on the same line, with the name at its start.
        for (const std::string& line : o.help) listed = listed || (line.rfind(b.keyName, 0) == 0 && line.find(b.what) != std::string::npos);
        EXPECT_TRUE(listed) << b.keyName;
    }
    EXPECT_NE(startHint().find(keyNameOf(Command::Help)), std::string::npos);
}

// The README's table of keys and the manual pages' list are the key table's.
TEST_F(KeyTable, TheReadmeAndTheManualPagesNameEachKeyAsTheTableDoes) {
    for (const char* file : {"README.md", "packaging/man/velmora-examples.1.in", "packaging/man/velmora-lessons.1.in",
                             "packaging/man/velmora-playground.1.in"}) {
        SCOPED_TRACE(file);
        std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / file);
        ASSERT_TRUE(in) << "cannot read it";
        std::vector<std::string> rows;
        // Read in full first, because each key searches the file from the top.
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        for (const KeyBinding& b : keyTable()) {
            // The mark after the name is part of the match: without it "F1" would also be found at
            // the start of a row for F11. The wording after the name is left free.
            const std::string readme = std::string("| ") + b.keyName + " |", man = std::string(b.keyName) + "\t";
            const bool found = std::any_of(rows.begin(), rows.end(), [&](const std::string& r) {
                return r.rfind(readme, 0) == 0 || r.rfind(man, 0) == 0;
            });
            EXPECT_TRUE(found) << b.keyName << " (" << b.what << ") is not in its table";
        }
    }
}

TEST_F(KeyTable, FastForwardEndsWhenTheProgramNextWaitsForAKey) {
    Machine& m = freshMachine("wait 5000\nkeys x", 6100);
    TeachingAids aids(dir_);
    // Paused first, so that fast-forward has a pause to lift.
    aids.press(Command::PauseOrResume, m, Clock::now());
    aids.press(Command::FastForward, m, Clock::now());
    EXPECT_FALSE(m.paused()) << "fast-forward runs a paused machine on";
    EXPECT_TRUE(m.fastForwarding());
    m.waitMilliseconds(100);
    EXPECT_TRUE(m.fastForwarding()) << "no input asked for yet";
    // The script holds x behind a wait, so getch has to wait for it; that request for input ends
    // fast-forward, where the plain delay before it did not.
    EXPECT_EQ(m.getch(), 'x');
    EXPECT_FALSE(m.fastForwarding());
}

}  // namespace
}  // namespace velmora::testing
