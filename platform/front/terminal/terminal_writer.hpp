// Frames to the terminal without ever holding the machine back: what the
// terminal does not take at once is kept and written as it makes room,
// while the machine runs on. A new frame is only started once the last is
// out whole, so a slow terminal shows fewer frames, each of them the newest
// when it began, and never half of an old one.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::terminal {

class TerminalWriter {
public:
    TerminalWriter() = default;
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;
    ~TerminalWriter() { close(); }

    // Asked before every write: false once the screen the frames are for is
    // gone (given back to the shell, resized), when what is left of a frame
    // is dropped and no frame goes out.
    using ScreenCheck = bool (*)();

    // Writes to the terminal on standard output through a description of
    // its own, so that making it non-blocking leaves standard output and
    // error (shared with the shell) blocking. Falls back to standard output
    // itself, written in full each time, where the terminal cannot be opened.
    // Frames go out only while the screen stands (host_terminal).
    void openTerminal();
    // Writes to `fd`, which it makes non-blocking and closes at the end.
    void openFd(int fd, ScreenCheck screenStands = nullptr);
    // Gives the terminal what is still pending for at most `patience`
    // milliseconds, and closes.
    void close(int patience = 200);

    // True while the last frame is not all written.
    bool busy() const { return sent_ < pending_.size(); }
    // Starts writing a frame; the frame before must be out (not busy()).
    void send(std::string_view frame);
    // Writes more of the pending frame, as much as the terminal takes now.
    void flush();
    // Forgets what is left of the frame: the screen it was for is gone, and
    // the next frame is drawn whole. The terminal may hold the frame cut
    // anywhere; the next frame's first sequence starts with an ESC, which
    // ends any sequence cut short.
    void drop();
    // The descriptor to wait on for room while busy(); -1 otherwise.
    int waitFd() const { return busy() ? fd_ : -1; }
    // When bytes last went out. A terminal makes room a read at a time, a
    // few kilobytes: waiting a little after a write lets the room add up,
    // so that a frame takes a few writes instead of dozens of wake-ups.
    std::chrono::steady_clock::time_point lastWrite() const { return lastWrite_; }
    static constexpr std::chrono::milliseconds gatherRoom{1};

private:
    int fd_ = -1;
    bool own_ = false;       // fd_ is ours to close
    bool blocking_ = false;  // the fallback: each frame is written whole
    ScreenCheck screenStands_ = nullptr;
    std::string pending_;
    std::size_t sent_ = 0;
    std::chrono::steady_clock::time_point lastWrite_{};
};

}  // namespace velmora::terminal
