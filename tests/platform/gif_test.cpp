// Recordings, decoded back: one frame per presented frame that changed, each
// with the colour registers of its moment.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora {
namespace {

TEST(Recording, PaletteRotationsShowFrameByFrame) {
    Machine& m = testing::freshMachine();
    setMCGA();
    std::string path = (std::filesystem::temp_directory_path() / ("velmora-rec-" + std::to_string(::getpid()) + ".gif")).string();
    ASSERT_TRUE(m.startRecording(path));
    _gFanPalette();
    for (std::int16_t i = 0; i < 10; ++i) {
        _gFanStep(i);
        PalPlay();
    }
    WaitRetrace();  // the frame after the last rotation
    auto lastRegisters = m.registers().all();
    m.stopRecording();

    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 320);
    EXPECT_EQ(gif->SHeight, 200);
    // Frame 0 is the display before the first rotation; then one per rotation.
    ASSERT_EQ(gif->ImageCount, 11);
    for (int f = 1; f < gif->ImageCount; ++f) {
        const GifColorType* c = gif->SavedImages[f].ImageDesc.ColorMap->Colors;
        const GifColorType* before = gif->SavedImages[f - 1].ImageDesc.ColorMap->Colors;
        if (f >= 2) {
            EXPECT_EQ(c[2].Red, before[1].Red) << f;  // entries 1..200 moved on by one
        }
        GraphicsControlBlock gcb;
        DGifSavedExtensionToGCB(gif, f, &gcb);
        EXPECT_GE(gcb.DelayTime, 1);
        EXPECT_LE(gcb.DelayTime, 2);  // 1/70 s, rounded to centiseconds with the error carried
    }
    const GifColorType* last = gif->SavedImages[10].ImageDesc.ColorMap->Colors;
    for (int k = 0; k < 256; ++k) ASSERT_EQ(last[k].Red, expand6(lastRegisters[k].r)) << k;
    // Every fan step passes the top-left corner; the last was step 9, colour 10.
    EXPECT_EQ(gif->SavedImages[10].RasterBits[0], 10);
    DGifCloseFile(gif, &err);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace velmora
