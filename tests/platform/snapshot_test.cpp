// Snapshots, decoded back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/device/device.hpp"
#include "velmora/outputs/run_outputs.hpp"
#include "velmora/outputs/snapshot.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/scratch_folder.hpp"

namespace velmora {
namespace {


TEST(Snapshot, Mode13hIsAnIndexedPngOfTheWindowAndTheRegisters) {
    Machine& m = testing::freshMachine();
    setMCGA();
    memPutPixel(3, 2, 200);
    // The last pixel of the screen: 319 + 320 * 199 = 63999, the index looked up below.
    memPutPixel(319, 199, 1);
    // Six-bit values that widen to eight bits as 63 to 255, 1 to 4 and 32 to 128 | 2 = 130.
    m.registers().at(200) = {63, 1, 32};
    const testing::ScratchFolder scratch("snap");
    const std::string dir = scratch.string();
    std::string error;
    ASSERT_TRUE(writeScreenFiles(m, dir + "/x", &error)) << error;
    IndexedImage img;
    ASSERT_TRUE(readPng(dir + "/x.png", img, &error)) << error;
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 200);
    EXPECT_EQ(img.pixels[3 + 320 * 2], 200);
    EXPECT_EQ(img.pixels[63999], 1);
    ASSERT_EQ(img.palette.size(), 256u);
    EXPECT_EQ(img.palette[200], (std::array<std::uint8_t, 3>{255, 4, 130}));  // (c << 2) | (c >> 4)
}

TEST(Snapshot, TextModeWritesTheRowsAndAPicture) {
    Machine& m = testing::freshMachine();
    setText();
    // 0xDB and 0xB3 are the full block and the vertical line of code page 437, which the text file
    // gives as U+2588 and U+2502.
    cout << "hello\n\xDB\xB3 x   ";
    const testing::ScratchFolder scratch("snap");
    const std::string dir = scratch.string();
    ASSERT_TRUE(writeScreenFiles(m, dir + "/t", nullptr));
    std::ifstream f(dir + "/t.txt");
    std::stringstream s;
    s << f.rdbuf();
    // Spaces at the end of a row are dropped, but empty rows are kept: two rows of text and 23
    // blank ones make 25.
    std::string expected = "hello\n\u2588\u2502 x\n" + std::string(23, '\n');
    EXPECT_EQ(s.str(), expected);
    IndexedImage img;
    ASSERT_TRUE(readPng(dir + "/t.png", img));
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 400);
    EXPECT_EQ(img.pixels[16 * 640 + 3], 7);  // the full block in light grey
    EXPECT_EQ(img.pixels[0], 0);
}

TEST(Snapshot, TakenAtKeyWaitsModeSwitchesAndTheEnd) {
    const testing::ScratchFolder scratch("snap");
    const std::string dir = scratch.string();
    {
        InputScript script;
        ScriptError e;
        // Two keys, one for each getch below, so neither wait runs out of input.
        ASSERT_TRUE(parseInputScript("keys ab\n", script, e));
        Machine::Options options;
        options.speed = Machine::unlimitedSpeed;
        Machine::install(std::make_unique<Machine>(makeHeadless(script), options));
        RunOutputs::of(Machine::current()).takeSnapshotsIn(dir);
        getch();       // 1
        setMCGA();     // 2, of the text screen before the switch
        getch();       // 3
        Machine::current().shutdown();  // 4
        testing::freshMachine();
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/0001.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/0002.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/0003.png"));
    // A graphics screen gives a picture alone; the .txt goes only with text screens.
    EXPECT_FALSE(std::filesystem::exists(dir + "/0003.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/0004.png"));
    // Four events make four numbers, so a fifth file would mean that something was snapped twice.
    EXPECT_FALSE(std::filesystem::exists(dir + "/0005.png"));
}

}  // namespace
}  // namespace velmora
