// The terminal's teaching aids: host hotkeys that stop the machine, let it
// run on one pixel write or one frame at a time, and record it as a GIF;
// and the status line on the terminal's bottom row that says so. The keys
// are the host's alone: they never reach the program's key queue.
//
//   F9   pause / resume        F10  one pixel write       F11  one frame
//   F12  start / stop recording to velmora-NNNN.gif in the current directory
//
// The programs ask for "any key" or for digits and letters, never for F9..F12,
// and a student does not type those by accident in answer. Kept in one
// header because it is small and the tests drive it without a terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cell_painter.hpp"
#include "input_decoder.hpp"
#include "picture.hpp"
#include "velmora/pc/key_queue.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora::terminal {

enum class Hotkey : std::uint8_t { None, PauseOrResume, StepPixel, StepFrame, Record };

inline Hotkey hotkeyFor(const InputEvent& e) {
    if (e.kind != InputEvent::ExtendedKey) return Hotkey::None;
    switch (ExtendedKey(e.code)) {
    case ExtendedKey::F9: return Hotkey::PauseOrResume;
    case ExtendedKey::F10: return Hotkey::StepPixel;
    case ExtendedKey::F11: return Hotkey::StepFrame;
    case ExtendedKey::F12: return Hotkey::Record;
    default: return Hotkey::None;
    }
}

// Said for a few seconds when the machine starts, so that the keys are found.
inline constexpr std::string_view keysHint = "F9 pause \u00b7 F10 step a pixel \u00b7 F11 step a frame \u00b7 F12 record";

class TeachingAids {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto noticeTime = std::chrono::seconds(4);

    explicit TeachingAids(std::filesystem::path recordingDir = ".") : dir_(std::move(recordingDir)) {}

    // Says `text` on the status line until `now` + noticeTime.
    void notice(std::string text, Clock::time_point now) {
        notice_ = std::move(text);
        noticeUntil_ = now + noticeTime;
    }

    void press(Hotkey key, Machine& m, Clock::time_point now) {
        // The newest thing said wins: a pause shows itself at once.
        if (key != Hotkey::Record) noticeUntil_ = {};
        switch (key) {
        case Hotkey::None: break;
        case Hotkey::PauseOrResume:
            if (!m.paused()) {
                stop(m);
            } else {
                m.resume();
                m.setTracing(false);
            }
            break;
        case Hotkey::StepPixel:
            stop(m);  // from a running machine: stop just after its next pixel
            m.stepPixels(1);
            break;
        case Hotkey::StepFrame:
            stop(m);
            m.stepFrame();
            break;
        case Hotkey::Record: record(m, now); break;
        }
    }

    // The first velmora-NNNN.gif that does not exist yet.
    std::filesystem::path nextRecordingPath() const {
        std::filesystem::path p;
        for (int n = 1; n <= 9999; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "velmora-%04d.gif", n);
            p = dir_ / name;
            std::error_code ignored;
            if (!std::filesystem::exists(p, ignored)) break;
        }
        return p;
    }

    // What the status line says now (UTF-8, at most `width` characters as
    // far as it can help it); empty when there is nothing to say.
    std::string statusLine(const Machine& m, Clock::time_point now, int width) const {
        if (now < noticeUntil_) return " " + notice_;
        if (!m.paused()) return "";
        std::string line = m.recording() ? " PAUSED (recording)" : " PAUSED";
        std::string pixel;
        if (m.mode() == VideoMode::Mode13h && !m.lastWrites().empty()) {
            // The newest write is the pixel the student just watched go down.
            const int offset = m.lastWrites().back();
            const PixelInfo p = m.inspect(offset % 320, offset / 320);
            char s[112];
            std::snprintf(s, sizeof s, "  (%d,%d) offset %d%s  colour %d = R%d G%d B%d", p.x, p.y, offset,
                          offset >= 320 * 200 ? " (below the screen)" : "", p.index, p.colour.r, p.colour.g,
                          p.colour.b);
            pixel = s;
        }
        auto fits = [&](const std::string& more) { return int(characters(line) + characters(more)) <= width; };
        if (fits(pixel)) line += pixel;
        for (std::string_view keys : {"   F9 resume \u00b7 F10 pixel \u00b7 F11 frame", "   F9 \u00b7 F10 \u00b7 F11"})
            if (fits(std::string(keys))) {
                line += keys;
                break;
            }
        return line;
    }

private:
    static std::size_t characters(std::string_view utf8) {
        std::size_t n = 0;
        for (char c : utf8) n += (std::uint8_t(c) & 0xC0) != 0x80;
        return n;
    }

    static void stop(Machine& m) {
        if (m.paused()) return;
        m.pause();
        m.setTracing(true);  // so that the status line can say which pixel came last
    }

    void record(Machine& m, Clock::time_point now) {
        if (m.recording()) {
            const bool wrote = m.stopRecording() > 0;
            notice(!wrote                  ? "Nothing recorded: no frame was shown, no file written"
                   : recordingPath_.empty() ? "Recording stopped"
                                            : "Recorded " + recordingPath_,
                   now);
            recordingPath_.clear();
            return;
        }
        const std::filesystem::path p = nextRecordingPath();
        std::string error;
        if (m.startRecording(p.string(), &error)) {
            recordingPath_ = p.filename().string();
            std::error_code ignored;
            const auto where = std::filesystem::absolute(p, ignored).lexically_normal().parent_path().string();
            notice("Recording " + recordingPath_ + " \u00b7 F12 stops \u00b7 in " + where, now);
        } else {
            notice("Cannot record: " + error, now);
        }
    }

    std::filesystem::path dir_;
    std::string notice_;
    Clock::time_point noticeUntil_{};
    std::string recordingPath_;
};

// What one input event does: a hotkey works the teaching aids and is not the
// program's; a key goes to the key queue, the mouse to its driver. False for
// Ctrl-C, on which the caller ends the program.
inline bool deliver(const InputEvent& e, Machine& m, const Layout& layout, TeachingAids& aids,
                    TeachingAids::Clock::time_point now) {
    if (const Hotkey k = hotkeyFor(e); k != Hotkey::None) {
        aids.press(k, m, now);
        return true;
    }
    switch (e.kind) {
    case InputEvent::Key: m.keys().push(e.code); break;
    case InputEvent::ExtendedKey:
        m.keys().push(0);
        m.keys().push(e.code);
        break;
    case InputEvent::Mouse: {
        int x = 0, y = 0;
        pixelUnder(layout, e.col, e.row, x, y);
        m.mouse().setPosition(x, y);
        m.mouse().setButton(0, e.buttons & 1);
        m.mouse().setButton(1, e.buttons & 2);
        break;
    }
    case InputEvent::Interrupt: return false;
    }
    return true;
}

// The status line in reverse video over the bottom row: in a letterboxed
// picture that row is border, else it covers the picture's last row while
// it stands (the next frame without it draws that row again).
inline void drawStatusLine(std::vector<TermCell>& cells, int cols, int rows, std::string_view utf8,
                           CursorPlace& cursor) {
    if (utf8.empty() || cols <= 0 || rows <= 0) return;
    constexpr std::uint32_t ink = 0x000000, paper = 0xAAAAAA;
    TermCell* row = &cells[std::size_t(rows - 1) * cols];
    for (int c = 0; c < cols; ++c) row[c] = solidCell(paper);
    int c = 0;
    for (std::size_t i = 0; i < utf8.size() && c < cols;) {
        const std::uint8_t b = std::uint8_t(utf8[i]);
        const int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t ch = len == 1 ? b : b & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + k < utf8.size(); ++k) ch = ch << 6 | (std::uint8_t(utf8[i + k]) & 0x3F);
        i += len;
        if (ch != U' ') row[c] = {ch, ink, paper};
        ++c;
    }
    if (cursor.row == rows - 1) cursor.visible = false;  // a cursor in the status line points at nothing
}

}  // namespace velmora::terminal
