#include "terminal_question.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "host_terminal.hpp"

namespace velmora::terminal {

namespace {

// Over a slow remote link the answer may take a while; a terminal that
// answers nothing costs this much of the start, once.
constexpr auto answerWait = std::chrono::milliseconds(300);

}  // namespace

void askAndRead(const char* question, std::string& typed, const std::function<bool(std::string&)>& takeAnswers) {
    writeTerminal(question);
    const auto end = std::chrono::steady_clock::now() + answerWait;
    std::string in;
    bool answered = false;
    while (!answered) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{0, POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[512];
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        in.append(buf, std::size_t(n));
        answered = takeAnswers(in);
    }
    typed += in;
}

}  // namespace velmora::terminal
