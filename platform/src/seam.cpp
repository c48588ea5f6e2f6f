// The seam's services, bound to the current machine, and the console streams.
#include "velmora/seam.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "velmora/pc/machine.hpp"
#include "velmora/pc/pacing_report.hpp"

namespace velmora {

PixelMeter pixelMeter;

// The moment the program started (near enough: before main), for the
// start-up figure that VELMORA_TIMING reports.
std::chrono::steady_clock::time_point processStarted() {
    static const auto at = std::chrono::steady_clock::now();
    return at;
}

std::array<std::uint8_t, 65536>& displayMemory() {
    static std::array<std::uint8_t, 65536> memory{};
    return memory;
}

std::uint8_t* videoWindow() { return displayMemory().data(); }

void pixelMeterFull(std::uint16_t offset) { Machine::current().pixelsDone(offset); }

std::uint8_t inportb(std::uint16_t port) { return Machine::current().in(port); }
void outportb(std::uint16_t port, std::uint8_t value) { Machine::current().out(port, value); }

void int86(std::uint8_t interrupt, Registers& r) { Machine::current().interrupt(interrupt, r.ax, r.bx, r.cx, r.dx); }

void clrscr() { Machine::current().clearText(); }
int getch() { return Machine::current().getch(); }
int kbhit() { return Machine::current().kbhit() ? 1 : 0; }
void waitms(std::uint16_t ms) { Machine::current().waitMilliseconds(ms); }
int rand() { return Machine::current().rand(); }
void consoleReadStarts() {
    Machine& m = Machine::current();
    // VELMORA_TIMING: how far machine time and the wall clock have drifted
    // apart by the first number read (for examples, the end of its title).
    static bool reported = false;
    if (!reported && std::getenv("VELMORA_TIMING")) {
        reported = true;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - processStarted()).count();
        double machine = double(m.now()) / 1e9;
        std::fprintf(stderr, "velmora: %s front end: first number read at %.3f s of machine time, %.3f s of wall time\n",
                     m.front().name(), machine, wall);
        PacingReport::get().print(stderr, m.front().name());
    }
    m.snapshot();
}

namespace {

// Console output: written through to the text screen at once, as the DOS
// console does.
class ConsoleOut : public std::streambuf {
protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) {
            char ch = char(c);
            Machine::current().consoleWrite({&ch, 1});
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Machine::current().consoleWrite({s, std::size_t(n)});
        return n;
    }
};

// Console input: a line typed at the keyboard with echo (Backspace edits it,
// Enter ends it); what is left of a line stays for the next read.
class ConsoleIn : public std::streambuf {
protected:
    int underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        readLine();
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    void readLine() {
        Machine& m = Machine::current();
        line_.clear();
        while (true) {
            std::uint8_t k = m.takeKey();
            if (k == 0) {  // an extended key: its second code is not text
                m.takeKey();
            } else if (k == 13) {
                m.consoleWrite("\n");
                line_ += '\n';
                return;
            } else if (k == 8) {
                if (!line_.empty()) {
                    line_.pop_back();
                    m.consoleWrite("\b \b");
                }
            } else if (k >= 32 || k == 9) {
                line_ += char(k);
                m.consoleWrite({reinterpret_cast<const char*>(&k), 1});
            }
        }
    }

    std::string line_;
};

ConsoleOut* consoleOut = nullptr;
ConsoleIn* consoleIn = nullptr;
std::streambuf* hostOut = nullptr;
std::streambuf* hostIn = nullptr;

// Bound before main, so that the very first `cout <<` reaches the machine.
struct BindConsole {
    BindConsole() {
        processStarted();
        consoleOut = new ConsoleOut;  // never freed: the streams outlive static destruction
        consoleIn = new ConsoleIn;
        hostOut = std::cout.rdbuf(consoleOut);
        hostIn = std::cin.rdbuf(consoleIn);
    }
} bindConsole;

}  // namespace

void restoreHostStreams() {
    if (hostOut) std::cout.rdbuf(hostOut);
    if (hostIn) std::cin.rdbuf(hostIn);
}

}  // namespace velmora
