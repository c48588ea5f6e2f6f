// VELMORA_TRACE: the examples program's step table from the start of a run,
// the same in every headless run, and a clear refusal of a path that cannot
// be written before anything is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.hpp"
#include "tests/support/scratch_folder.hpp"

namespace velmora::testing {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(StepTableOfAProgram, FromTheStartOfARunTheSameEveryRun) {
    const testing::ScratchFolder scratch("trace");
    const std::string path = (scratch / "steps.csv").string();
    std::string tables[2];
    for (std::string& table : tables) {
        ProgramRun run = runHeadless(EXAMPLES_PROGRAM, "keys 1\\nxxx10\\n\n", "trace", "",
                                     {"VELMORA_SPEED=max", "VELMORA_TRACE=" + path});
        EXPECT_EQ(run.status, 0);
        table = fileText(path);
    }
    EXPECT_EQ(tables[0], tables[1]);
    std::istringstream rows(tables[0]);
    std::string header, first;
    std::getline(rows, header);
    std::getline(rows, first);
    EXPECT_EQ(header.rfind("write,routine,within,pixel x,pixel y,index,x,y,p,step,", 0), 0u) << header;
    // The title's fan comes first: its lines inside _gFanStep.
    EXPECT_EQ(first.rfind("1,_gLineBres,_gFanStep,", 0), 0u) << first;
    EXPECT_NE(tables[0].find(",_gLineBres,,"), std::string::npos);  // the demonstration's own lines
}

TEST(StepTableOfAProgram, APathThatCannotBeWrittenIsRefusedBeforeTheProgramRuns) {
    ProgramRun run = runHeadless(EXAMPLES_PROGRAM, "keys 10\\n\n", "trace-refused", "",
                                 {"VELMORA_TRACE=/nonexistent-folder/steps.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.transcript, "");
    EXPECT_EQ(run.count(), 0);  // not even the first snapshot
}

}  // namespace
}  // namespace velmora::testing

// A class demonstration prepared as a script, headless: the machine pauses
// by itself at the demonstration's first line, the script's wait passes
// while it stands, three steps put down three pixels, one step back takes
// the third away, and F4 takes the screenshot. The aids' keys never reach
// the program.
TEST(ScriptedDemonstration, PausesAtTheFirstLineStepsBackAndShootsItsFirstTwoPixels) {
    using namespace velmora;
    using namespace velmora::testing;
    const ScratchFolder scratch("class");
    const std::string script =
        "keys 1\\n\n"
        "keys x\n"
        "wait 60000\n"
        "keys <f6><f6><f6>\n"
        "keys <del>\n"
        "keys <f4>\n";
    ProgramRun run = runHeadless(EXAMPLES_PROGRAM, script, "class", "",
                                 {"VELMORA_PAUSE_AT=_gLineBres", "VELMORA_SHOTS=" + scratch.path().string(),
                                  "VELMORA_SHOT_SIZE=native"});
    EXPECT_EQ(run.status, 0);
    IndexedImage shot;
    ASSERT_TRUE(readPng((scratch / "velmora-0001.png").string(), shot));
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    // The line runs from (0, 200), below the screen, to (320, 0): of its
    // first two pixels only (1, 199) shows; the third, (2, 199), was taken back.
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (shot.pixels[std::size_t(y * 320 + x)] != 0) lit.emplace_back(x, y);
    EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{1, 199}}));
}
