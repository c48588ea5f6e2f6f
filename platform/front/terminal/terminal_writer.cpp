#include "terminal_writer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "host_terminal.hpp"

namespace velmora::terminal {

void TerminalWriter::openTerminal() {
    close();
    // Opening the terminal's device again gives a file description of our
    // own: O_NONBLOCK on it is not seen by the shell or by standard error.
    const char* device = ::ttyname(1);
    const int fd = device ? ::open(device, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd >= 0) {
        fd_ = fd, own_ = true, blocking_ = false;
    } else {
        fd_ = 1, own_ = false, blocking_ = true;
    }
    screenStands_ = &terminal::screenStands;
}

void TerminalWriter::openFd(int fd, ScreenCheck screenStands) {
    close();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    fd_ = fd, own_ = true, blocking_ = false;
    screenStands_ = screenStands;
}

void TerminalWriter::close(int patience) {
    if (fd_ < 0) return;
    // What is left of a frame may be dropped: the screen it was for is left
    // with the alternate screen, and the sequence that gives the terminal
    // back starts with an ESC, which ends any sequence cut short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience);
    while (busy()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        pollfd out{fd_, POLLOUT, 0};
        if (left <= 0 || ::poll(&out, 1, int(left)) <= 0) break;
        const std::size_t before = sent_;
        flush();
        if (sent_ == before) break;  // room, and still nothing taken: an error
    }
    if (own_) ::close(fd_);
    fd_ = -1;
    drop();
}

void TerminalWriter::send(std::string_view frame) {
    if (fd_ < 0 || frame.empty() || (screenStands_ && !screenStands_())) return;
    if (blocking_) {
        writeTerminal(frame);
        return;
    }
    pending_.assign(frame);
    sent_ = 0;
    flush();
}

void TerminalWriter::drop() {
    pending_.clear();
    sent_ = 0;
}

void TerminalWriter::flush() {
    // Stopped (Ctrl-Z) or resized while a frame was going out: its rest would
    // land on the shell's screen or on one laid out anew.
    if (busy() && screenStands_ && !screenStands_()) drop();
    while (busy()) {
        const ssize_t n = ::write(fd_, pending_.data() + sent_, pending_.size() - sent_);
        if (n > 0) {
            sent_ += std::size_t(n);
            lastWrite_ = std::chrono::steady_clock::now();
            // Taking less than all says the terminal is full: asking again
            // now would only hear so.
            if (busy()) return;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return;  // the terminal is full: the rest when it makes room
        } else {
            sent_ = pending_.size();  // the terminal is gone: nobody to show it to
        }
    }
}

}  // namespace velmora::terminal
