// A virtual X display (Xvfb) with one program running in it, and the means to
// look at its window and type into it: xdotool for keys and the mouse, xwd and
// ImageMagick's convert for screenshots, Xlib for the close button.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letterbox.hpp"

namespace velmora::xtest {

// The full path of a program on PATH, or "" when there is none.
std::string onPath(const std::string& name);

// Runs a shell command (under `timeout`) and returns what it printed.
std::string run(const std::string& command, int seconds = 20);

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// A program's picture of w x h pixels shown letterboxed in a screenshot of
// its whole window: the window point at the centre of picture pixel (x, y).
struct Picture {
    window::Rect rect;
    int w, h;
    // The middle of the window points that show pixel (x, y): below twice
    // the size a pixel has one or two of them, and the centre by arithmetic
    // can fall on the neighbour's.
    int sx(int x) const { return rect.x + middle(x, rect.w, w); }
    int sy(int y) const { return rect.y + middle(y, rect.h, h); }
    static int middle(int i, int length, int pixels) {
        return (window::firstRowShowing(i, length, pixels) + window::firstRowShowing(i + 1, length, pixels) - 1) / 2;
    }
};

// Row `row` of a text-mode window read back through the 8x16 font: each cell
// is the character whose glyph it shows. `off` counts sampled pixels that are
// neither of the two colours.
std::string readTextRow(const Screenshot& s, int row, std::uint32_t fg, std::uint32_t bg, int* off = nullptr);

// `columns` characters of the 8x16 font drawn unscaled from window point
// (x, y) in ink `fg` (anything else counts as background), read back.
std::string readText(const Screenshot& s, int x, int y, int columns, std::uint32_t fg);

class XSession {
public:
    // Starts Xvfb on a free display; DISPLAY is set for everything after.
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts `program` with `args` in `dir` with the extra environment `env` ("NAME=value").
    void start(const std::string& program, const std::string& dir, const std::vector<std::string>& env,
               const std::vector<std::string>& args = {});
    void sendSignal(int signal);
    // Waits until the program's standard error contains `text` (after what an
    // earlier wait found); false on timeout or when the program ended.
    bool waitForOutput(const std::string& text, int seconds);
    const std::string& output() const { return output_; }
    int pid() const { return programPid_; }
    // The exit status, or -1 if the program is still running after `seconds`.
    int waitForExit(int seconds);

    // The program's window (waits for it to appear).
    unsigned long window(int seconds = 60);
    Screenshot screenshot();
    std::string title();
    void keys(const std::string& xdotoolKeys);
    // Whether the host's own mouse pointer (where it is now) shows any pixel.
    bool hostPointerShows();
    // Asks the window to close, as a window manager's close button does.
    void closeWindow();
    // The X server dies (SIGKILL), as when the user's session goes.
    void killServer();

private:
    void readOutput(int ms);

    int display_ = -1;
    int xvfbPid_ = -1, programPid_ = -1, outputFd_ = -1;
    std::string output_;
    std::size_t seen_ = 0;
    unsigned long window_ = 0;
};

}  // namespace velmora::xtest
