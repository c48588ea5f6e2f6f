// The examples program end to end: the menu, bad input, and every
// demonstration's texts and keys.
#include <gtest/gtest.h>

#include "tests/examples/expected_screens.hpp"
#include "tests/support/run_program.hpp"

namespace velmora::testing {
namespace {

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The screen at a number read: the first line has scrolled away and the
// prompt stands on the bottom row.
std::string menuScreen() { return screenOf(menuStrings); }

TEST(ExamplesMenu, InvalidChoicesAndTheEnd) {
    ProgramRun run = runHeadless(EXAMPLES_PROGRAM, "keys 0\\n11\\nabc\\n99999\\n10\\n\n", EXAMPLES_VARIANT "-menu",
                          "", {"VELMORA_SPEED=max"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(occurrences(run.transcript, "**************************EXAMPLES************************"), 5);
    EXPECT_EQ(occurrences(run.transcript, " \n\n\nInvalid choice!!!"), 4);
    // Snapshots 1 and 2 are the switches into and out of the title; then one
    // at each of the five number reads, and one at the end.
    ASSERT_EQ(run.count(), 8);
    for (int n = 3; n <= 7; ++n) EXPECT_EQ(run.text(n), menuScreen()) << "snapshot " << n;
    std::string last = run.text(8);
    EXPECT_NE(last.find("What is your choice?        :    10"), std::string::npos) << last;
}

TEST(ExamplesMenu, SeveralNumbersOnOneLineAndBlankLines) {
    // "5 10" runs the flat shading and then ends, without another line typed.
    ProgramRun run = runHeadless(EXAMPLES_PROGRAM, "keys \\n\\n5 10\\n\nkeys abc\n", EXAMPLES_VARIANT "-oneline", "",
                          {"VELMORA_SPEED=max"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(occurrences(run.transcript, "'Flat Shading'"), 1);
    EXPECT_EQ(occurrences(run.transcript, "What is your choice?"), 2);  // blank lines ask again for nothing
}

TEST(ExamplesMenu, EndOfInputEndsCleanly) {
    ProgramRun run = runHeadless(EXAMPLES_PROGRAM, "keys 4\\n\n", EXAMPLES_VARIANT "-eof", "", {"VELMORA_SPEED=max"});
    EXPECT_EQ(run.status, 0);
}

TEST(ExamplesDemonstrations, TextsAndKeys) {
    for (const DemoTexts& d : demoTexts) {
        SCOPED_TRACE(d.name);
        std::string script = "keys " + std::to_string(d.choice) + "\\n" + std::string(d.keys, 'x') + "10\\n\n";
        ProgramRun run = runHeadless(EXAMPLES_PROGRAM, script, std::string(EXAMPLES_VARIANT "-") + d.name, "",
                              {"VELMORA_SPEED=max"});
        EXPECT_EQ(run.status, 0);
        // Exactly its keys: one fewer leaves a key in the menu's number, one
        // more eats the menu's "10".
        EXPECT_EQ(occurrences(run.transcript, "Invalid choice"), 0);
        EXPECT_EQ(occurrences(run.transcript, "What is your choice?"), 2);
        EXPECT_EQ(run.text(4), screenOf(d.intro));
        EXPECT_EQ(run.text(d.keys + 5), screenOf(d.closing));
        EXPECT_EQ(run.text(d.keys + 6), menuScreen());
    }
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// Standard output and standard error together, as a user sees them.
std::string shell(const std::string& command, int& status) {
    CommandResult r = runCommand(command + " 2>&1");
    status = r.status;
    return r.out;
}

TEST(ExamplesMenu, StandardInputIsTheKeyboardHeadless) {
    int status = 0;
    std::string out = shell("printf '0\\n11\\nabc\\n99999\\n10\\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max '" EXAMPLES_PROGRAM "'", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(occurrences(out, "Invalid choice!!!"), 4);
    EXPECT_EQ(occurrences(out, "What is your choice?"), 5);
}

TEST(InputScripts, AMalformedLineIsRefusedBeforeTheProgramStarts) {
    const ScratchFolder dir("bad-script");
    const std::string path = (dir / "script").string();
    std::ofstream(path) << "keys 1\\n\nwait soon\n";
    int status = 0;
    std::string out = shell("VELMORA_INPUT='" + path + "' '" EXAMPLES_PROGRAM "'", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(path + ", line 2: wait needs"), std::string::npos) << out;
    EXPECT_EQ(out.find("EXAMPLES"), std::string::npos);  // nothing ran
}

}  // namespace
}  // namespace velmora::testing
