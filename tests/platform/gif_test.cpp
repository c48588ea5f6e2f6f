// Recordings, decoded back and played as a viewer plays them: the picture
// each frame leaves, how long it stands, and what each frame stores.
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <filesystem>

#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/scratch_folder.hpp"
#include "velmora/host/signal_cleanups.hpp"
#include "velmora/outputs/gif_recorder.hpp"
#include "velmora/outputs/recording_rescue.hpp"
#include "velmora/outputs/run_outputs.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// What the host does for every run: a signal that ends the process closes
// the recording under way.
void closeRecordingsOnSignals() { addSignalCleanup(CleanupStage::CloseOutputs, closeRecordingNow); }

// A recording's name in a folder of the test's own.
struct TempGif {
    explicit TempGif(const char* name) : dir(std::string("rec-") + name), path((dir / "r.gif").string()) {}
    testing::ScratchFolder dir;
    std::string path;
};

struct PlayedFrame {
    int delay = 0;                      // hundredths
    int left = 0, top = 0, width = 0, height = 0;  // what the frame stores
    std::vector<std::uint32_t> picture;  // what the viewer shows, 0xRRGGBB
};

struct Played {
    int width = 0, height = 0;
    std::vector<PlayedFrame> frames;
    int totalDelay() const {
        int t = 0;
        for (const auto& f : frames) t += f.delay;
        return t;
    }
    std::uint32_t at(int frame, int x, int y) const { return frames[frame].picture[std::size_t(y) * width + x]; }
};

// Every frame drawn over the last (disposal "leave"), transparent pixels
// keeping what was there.
Played play(const std::string& path) {
    Played p;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    EXPECT_NE(gif, nullptr) << path;
    if (!gif) return p;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    p.width = gif->SWidth, p.height = gif->SHeight;
    std::vector<std::uint32_t> canvas(std::size_t(p.width) * p.height, 0);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& img = gif->SavedImages[f];
        GraphicsControlBlock gcb{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, f, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
        const GifImageDesc& d = img.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int i = img.RasterBits[std::size_t(y) * d.Width + x];
                if (i == gcb.TransparentColor) continue;
                const GifColorType c = map->Colors[i];
                canvas[std::size_t(d.Top + y) * p.width + d.Left + x] = std::uint32_t(c.Red) << 16 | c.Green << 8 | c.Blue;
            }
        p.frames.push_back({gcb.DelayTime, d.Left, d.Top, d.Width, d.Height, canvas});
    }
    DGifCloseFile(gif, &err);
    return p;
}

std::uint32_t rgbOf(const Rgb6& c) { return std::uint32_t(expand6(c.r)) << 16 | expand6(c.g) << 8 | expand6(c.b); }

TEST(Recording, PaletteRotationsPlayAtTheirOwnPace) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const TempGif gif("rotations");
    const std::string& path = gif.path;
    ASSERT_TRUE(RunOutputs::of(m).startRecording(path));
    const std::int64_t from = m.clock().nextFrameStart(m.clock().now());  // the first frame recorded
    _gFanPalette();
    for (std::int16_t i = 0; i < 20; ++i) {
        _gFanStep(i);
        PalPlay();
    }
    WaitRetrace();  // the frame after the last rotation
    const auto lastRegisters = m.registers().all();
    const std::int64_t to = m.clock().now();
    EXPECT_GT(RunOutputs::of(m).stopRecording(), 0);

    const Played p = play(path);
    // Only the 320x200 mode was shown: 4:3, each row 1.2 rows high.
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 240);
    // Browsers slow frames under 2 hundredths down to 10: none is shorter,
    // the rotations at 70 a second are merged, and no time is added or lost.
    ASSERT_GT(p.frames.size(), 5u);
    EXPECT_LT(p.frames.size(), 20u);
    for (const auto& f : p.frames) EXPECT_GE(f.delay, 2);
    EXPECT_EQ(p.totalDelay(), std::lround(double(to - from) / 1e7));
    // The last picture is the screen as it ended, every pixel of it.
    const int last = int(p.frames.size()) - 1;
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; x += 5)
            ASSERT_EQ(p.at(last, x, y), rgbOf(lastRegisters[vga[(y * 200 / 240) * 320 + x]])) << x << "," << y;
}

// Pictures fed straight to the recorder at chosen times: the sum of the
// delays is the elapsed time rounded, whatever the rhythm, and every delay
// is at least 2 hundredths.
TEST(Recording, DelaysAddUpToTheElapsedTime) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> ms;  // a changed picture at each, then the end
    };
    const Case cases[] = {
        {"70 a second for a second", [] {
             std::vector<std::int64_t> v;
             for (int i = 0; i <= 70; ++i) v.push_back(i * 1000 / 70);
             return v;
         }()},
        {"bursts and long waits", {0, 3, 5, 6, 40, 41, 1000, 1001, 1002, 4567}},
        {"one picture, then a stop soon after", {0, 7}},
        {"a wait longer than a frame can hold", {0, 10, 700'000, 700'015}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempGif gif("delays");
        const std::string& path = gif.path;
        auto r = GifRecorder::open(path, nullptr);
        ASSERT_NE(r, nullptr);
        IndexedImage img;
        img.width = 320, img.height = 200;
        img.pixels.assign(64000, 0);
        img.palette.assign(256, {0, 0, 0});
        for (std::size_t i = 0; i + 1 < c.ms.size(); ++i) {
            img.pixels[i % 64000] = 1;  // a changed picture each time
            img.palette[1] = {255, 255, 255};
            r->picture(img, c.ms[i] * 1'000'000);
        }
        ASSERT_TRUE(r->close(c.ms.back() * 1'000'000));
        const Played p = play(path);
        ASSERT_FALSE(p.frames.empty());
        for (const auto& f : p.frames) EXPECT_GE(f.delay, 2);
        const std::int64_t elapsed = c.ms.back() - c.ms.front();
        EXPECT_EQ(p.totalDelay(), std::max<std::int64_t>(2, (elapsed + 5) / 10));
    }
}

// From the 320x200 mode into the text screen: one 640x480 picture for both,
// each at 4:3, the frames made before the switch redone at that size.
TEST(Recording, EveryModeAtItsOwnAspectOnOnePictureSize) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const TempGif gif("modes");
    const std::string& path = gif.path;
    ASSERT_TRUE(RunOutputs::of(m).startRecording(path));
    _gPal(7, 63, 0, 0);
    for (std::int16_t y = 10; y < 20; ++y)
        for (std::int16_t x = 10; x < 20; ++x) memPutPixel(x, y, 7);  // a 10x10 red square
    waitms(100);
    setText();
    cout << "AB";
    waitms(100);
    RunOutputs::of(m).stopRecording();

    const Played p = play(path);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    ASSERT_GE(p.frames.size(), 2u);
    // The square, 2 x 2.4 times as large: x 20..39, y 24..47.
    const std::uint32_t red = 0xFF0000;
    EXPECT_EQ(p.at(0, 20, 24), red);
    EXPECT_EQ(p.at(0, 39, 47), red);
    EXPECT_NE(p.at(0, 19, 24), red);
    EXPECT_NE(p.at(0, 40, 47), red);
    EXPECT_NE(p.at(0, 20, 23), red);
    EXPECT_NE(p.at(0, 20, 48), red);
    // The text screen, 1 x 1.2: the first row of cells is 19.2 rows high, so
    // "A" and "B" stand in rows 0..19, nothing below them but the cursor.
    const int last = int(p.frames.size()) - 1;
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (p.at(last, x, y) != 0) return true;
        return false;
    };
    EXPECT_TRUE(inked(0, 8, 0, 20));
    EXPECT_TRUE(inked(8, 16, 0, 20));
    EXPECT_FALSE(inked(0, 640, 20, 480));
    EXPECT_FALSE(inked(16, 640, 0, 480));
}

TEST(Recording, OnlyWhatChangedIsStored) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const TempGif gif("changes");
    const std::string& path = gif.path;
    ASSERT_TRUE(RunOutputs::of(m).startRecording(path));
    waitms(50);
    memPutPixel(100, 50, 15);
    waitms(50);
    RunOutputs::of(m).stopRecording();

    const Played p = play(path);
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_EQ(p.frames[0].width * p.frames[0].height, 320 * 240);  // the first is whole
    // One pixel of the 320x200 mode is one column and one or two rows.
    const PlayedFrame& f = p.frames[1];
    EXPECT_EQ(f.left, 100);
    EXPECT_EQ(f.top, 60);
    EXPECT_EQ(f.width, 1);
    EXPECT_LE(f.height, 2);
}

// An RGB picture goes in as it is; one of more colours than a GIF frame
// holds keeps 256 of them exactly and gives the rest the nearest of those.
TEST(Recording, TakesRgbPicturesOfAnyNumberOfColours) {
    const TempGif gif("rgb");
    const std::string& path = gif.path;
    auto r = GifRecorder::open(path, nullptr);
    ASSERT_NE(r, nullptr);
    RgbFrame img;
    img.width = 640, img.height = 480;
    img.pixels.assign(640 * 480, 0);
    // 300 colours along the top row: greens, then greens with a little blue.
    auto colourAt = [](int x) { return std::uint32_t(x % 256) << 8 | std::uint32_t(x / 256) * 0x20; };
    for (int x = 0; x < 300; ++x) img.pixels[x] = colourAt(x);
    r->picture(img, 0);
    ASSERT_TRUE(r->close(100'000'000));
    const Played p = play(path);
    ASSERT_EQ(p.frames.size(), 1u);
    EXPECT_EQ(p.width, 640);
    int exact = 0;
    for (int x = 0; x < 300; ++x) {
        const std::uint32_t got = p.at(0, x, 0), want = colourAt(x);
        EXPECT_EQ(got & 0xFF0000, 0u) << x;
        EXPECT_LE(std::abs(int(got >> 8 & 0xFF) - int(want >> 8 & 0xFF)), 1) << x;
        EXPECT_LE(std::abs(int(got & 0xFF) - int(want & 0xFF)), 0x20) << x;
        exact += got == want;
    }
    EXPECT_GE(exact, 255);
}

// A signal that ends the program mid-recording leaves the frames written so
// far as a whole GIF, also once a larger mode has made the recording write
// its frames anew at 640x480 into a file of its own; before the first frame,
// no file at all.
TEST(Recording, EndedBySignalKeepsItsWholeFrames) {
    struct Case {
        const char* what;
        int small, large;  // pictures of 320x200, then of 640x480, 3 hundredths apart
        int width;         // of the file left; 0: none
        int frames;        // the last two are still being merged when the signal comes
    };
    const Case cases[] = {
        {"before the first frame", 2, 0, 0, 0},
        {"at 320x240", 5, 0, 320, 3},
        {"after the move to 640x480", 3, 3, 640, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempGif gif("signal");
        const std::string& path = gif.path;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            closeRecordingsOnSignals();
            auto r = GifRecorder::open(path, nullptr);
            if (!r) ::_exit(3);
            std::int64_t t = 0;
            auto show = [&](int w, int h, int n) {
                RgbFrame img;
                img.width = w, img.height = h;
                img.pixels.assign(std::size_t(w) * h, 0);
                img.pixels[std::size_t(n)] = 0xFFFFFF;  // each picture differs
                r->picture(img, t);
                t += 30'000'000;
            };
            int n = 0;
            for (int i = 0; i < c.small; ++i) show(320, 200, n++);
            for (int i = 0; i < c.large; ++i) show(640, 480, n++);
            ::raise(SIGTERM);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_FALSE(fs::exists(path + ".redo"));
        if (c.width == 0) {
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        const Played p = play(path);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(int(p.frames.size()), c.frames);
    }
}

// A second ending signal while the first is closing the file (Ctrl-C
// typed twice, or passed on by a parent such as timeout) comes after the
// trailer, though the display's restore, run first, has put the default
// action back.
TEST(Recording, ASecondSignalWaitsForTheTrailer) {
    const TempGif gif("twice");
    const std::string& path = gif.path;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        closeRecordingsOnSignals();
        addSignalCleanup(CleanupStage::GiveDisplayBack, [] {
            ::signal(SIGINT, SIG_DFL);
            ::raise(SIGINT);
        });
        auto r = GifRecorder::open(path, nullptr);
        if (!r) ::_exit(3);
        RgbFrame img;
        img.width = 320, img.height = 200;
        for (int i = 0; i < 4; ++i) {
            img.pixels.assign(std::size_t(img.width) * img.height, 0);
            img.pixels[std::size_t(i)] = 0xFFFFFF;
            r->picture(img, std::int64_t(i) * 30'000'000);
        }
        ::raise(SIGINT);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(play(path).frames.size(), 2u);
}

// Nothing shown, nothing written: viewers refuse a GIF without frames.
TEST(Recording, NoFrameLeavesNoFile) {
    struct Case {
        const char* what;
        bool paused;
    };
    for (const Case c : {Case{"stopped at once", false}, Case{"started and stopped while paused", true}}) {
        SCOPED_TRACE(c.what);
        Machine& m = testing::freshMachine();
        setMCGA();
        if (c.paused) m.pause();
        const TempGif gif("empty");
        const std::string& path = gif.path;
        ASSERT_TRUE(RunOutputs::of(m).startRecording(path));
        EXPECT_EQ(RunOutputs::of(m).stopRecording(), 0);
        EXPECT_FALSE(fs::exists(path));
    }
}

// A recording into something that is not a plain file (a pipe, a device)
// leaves it in place however the recording ends: only a file is removed.
TEST(Recording, NeverRemovesWhatIsNotAFile) {
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "ended by a signal before the first frame" : "closed with no frame");
        const TempGif gif("fifo");
        const std::string& path = gif.path;
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // a FIFO is written only with a reader
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            closeRecordingsOnSignals();
            auto r = GifRecorder::open(path, nullptr);
            if (!r) ::_exit(3);
            if (bySignal) ::raise(SIGTERM);
            ::_exit(r->close(0) ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(bySignal ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(fs::is_fifo(path));
        ::close(reader);
    }
}

// Paused, the program runs only as far as each step; each step is a frame of
// the recording, though machine time hardly moves.
TEST(Recording, StepsTakenWhilePausedAreFrames) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const TempGif gif("steps");
    const std::string& path = gif.path;
    m.pause();
    ASSERT_TRUE(RunOutputs::of(m).startRecording(path));
    m.onHold = [](Machine& held) { held.stepPixels(1); };
    _gLineBres(0, 0, 5, 0, 15);  // six pixels along the top row
    m.onHold = [](Machine& held) { held.resume(); };
    memPutPixel(0, 100, 15);  // the line's last pixel stands until this one
    m.onHold = nullptr;
    RunOutputs::of(m).stopRecording();

    const Played p = play(path);
    // Before the first pixel is written; then one frame for each pixel.
    ASSERT_GE(p.frames.size(), 6u);
    int lit = 0;
    for (const auto& f : p.frames) {
        int n = 0;
        for (int x = 0; x < 6; ++x) n += f.picture[x] != 0;
        EXPECT_GE(n, lit);
        lit = n;
    }
    EXPECT_EQ(lit, 6);
    for (int k = 1; k <= 6; ++k) {
        bool seen = false;
        for (const auto& f : p.frames) {
            int n = 0;
            for (int x = 0; x < 6; ++x) n += f.picture[x] != 0;
            seen |= n == k;
        }
        EXPECT_TRUE(seen) << k << " pixels of the line";
    }
}

}  // namespace
}  // namespace velmora
