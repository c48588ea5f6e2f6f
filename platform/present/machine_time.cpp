#include "velmora/present/machine_time.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "velmora/fonts/cp437.hpp"
#include "velmora/outputs/lost_output.hpp"
#include "velmora/outputs/write_all.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/pc/script_player.hpp"
#include "velmora/pc/terminal_text.hpp"

namespace velmora {

namespace {

// The transcript is UTF-8, so that CP437's box and block characters read as
// they looked on the screen. It is written in blocks, and whenever the
// program waits for input, so that a program writing one character at a time
// costs no system call per character.
class Transcript {
public:
    void add(std::string_view text) {
        for (char c : text) {
            if (std::uint8_t(c) < 128) pending_ += c;
            else pending_ += fonts::cp437ToUtf8(std::uint8_t(c));
        }
        if (pending_.size() >= 8192) flush();
    }
    void flush() {
        // On a terminal, the bytes of a lesson file must not work it (an
        // ESC sequence would retitle or clear it); in a file or a pipe the
        // transcript is exact.
        if (toTerminal_ && !pending_.empty()) pending_ = safeForTerminal(pending_);
        int failure = 0;
        if (!broken_ && writeAll(1, pending_.data(), pending_.size(), &failure) < pending_.size()) {
            broken_ = true;
            if (failure == EBADF) {
                // Closed on purpose (>&-): nobody wants the transcript.
                std::fprintf(stderr, "velmora: standard output is closed; the transcript stops here\n");
            } else {
                noteLostOutput("transcript", std::string("cannot write to standard output: ") + std::strerror(failure),
                               true);
            }
        }
        pending_.clear();
    }
    ~Transcript() { flush(); }

private:
    std::string pending_;
    bool broken_ = false;
    bool toTerminal_ = ::isatty(1);
};

class ScriptInput final : public InputSource {
public:
    explicit ScriptInput(InputScript script) : script_(std::move(script)) {}

    void pump(Machine& m) override { script_.play(m, m.scriptTime()); }

    bool awaitInput(Machine& m) override {
        if (inputEnded(m)) return false;
        // Nothing is queued: the script's next line is what the program waits
        // for, so machine time moves on to it.
        const RetraceClock::Nanos now = m.clock().now();
        m.advanceTo(std::max(now + (script_.nextAt() - m.scriptTime()), now));
        pump(m);
        return true;
    }

    // Paused: the script's clock goes on without the machine's, at once (no
    // one waits for real time here), to its next line. With the script used
    // up nobody could resume it, so the program runs on to its next wait
    // for input, where the run ends.
    bool holdInput(Machine& m) override {
        if (script_.finished(m.scriptTime())) return false;
        m.holdScriptFor(script_.nextAt() - m.scriptTime());
        pump(m);
        return true;
    }

    bool inputEnded(const Machine& m) const override { return script_.finished(m.scriptTime()); }

private:
    ScriptPlayer script_;
};

class StandardInput final : public InputSource {
public:
    void pump(Machine& m) override {
        if (ended_) return;
        pollfd p{0, POLLIN, 0};
        while (!ended_ && ::poll(&p, 1, 0) > 0) readSome(m);
    }

    bool awaitInput(Machine& m) override {
        if (ended_) return false;
        readSome(m);  // blocks in the kernel, costs no CPU
        return !ended_ || !m.keys().empty();
    }

    bool inputEnded(const Machine&) const override { return ended_; }

private:
    void readSome(Machine& m) {
        char buf[256];
        ssize_t n;
        do n = ::read(0, buf, sizeof buf);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            ended_ = true;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = buf[i];
            // A line end is the Enter key, whichever convention the file uses.
            if (c == '\n' && lastWasCr_) {
                lastWasCr_ = false;
                continue;
            }
            lastWasCr_ = c == '\r';
            m.keys().push(c == '\n' || c == '\r' ? 13 : std::uint8_t(c));
        }
    }

    bool ended_ = false;
    bool lastWasCr_ = false;
};

class MachineTimeFront final : public FrontEnd {
public:
    MachineTimeFront(std::unique_ptr<FrontEnd> display, std::unique_ptr<InputSource> input)
        : display_(std::move(display)), input_(std::move(input)) {}

    const char* name() const override { return display_->name(); }
    bool realTime() const override { return false; }
    SignalSafeRestore restoreOnSignal() const override { return display_->restoreOnSignal(); }
    void open(Machine& m) override { display_->open(m); }
    bool showsAtOpen() const override { return display_->showsAtOpen(); }
    void present(Machine& m) override { display_->present(m); }
    void pump(Machine& m) override {
        display_->pump(m);
        input_->pump(m);
    }
    void sleepUntil(Machine& m, RealTime until) override { display_->sleepUntil(m, until); }
    bool awaitInput(Machine& m) override {
        transcript_.flush();
        return input_->awaitInput(m);
    }
    bool inputEnded(const Machine& m) const override { return input_->inputEnded(m); }
    void scriptKey(Machine& m, std::uint8_t scanCode) override { display_->scriptKey(m, scanCode); }
    bool holdInput(Machine& m) override { return input_->holdInput(m); }
    void consoleText(std::string_view s) override {
        transcript_.add(s);
        display_->consoleText(s);
    }
    void close(Machine& m) override {
        display_->close(m);
        transcript_.flush();
    }

private:
    std::unique_ptr<FrontEnd> display_;
    std::unique_ptr<InputSource> input_;
    Transcript transcript_;
};

}  // namespace

std::unique_ptr<InputSource> scriptInput(InputScript script) { return std::make_unique<ScriptInput>(std::move(script)); }
std::unique_ptr<InputSource> standardInput() { return std::make_unique<StandardInput>(); }

std::unique_ptr<FrontEnd> onMachineTime(std::unique_ptr<FrontEnd> display, std::unique_ptr<InputSource> input) {
    return std::make_unique<MachineTimeFront>(std::move(display), std::move(input));
}

}  // namespace velmora
