// The seam's services, bound to the current machine, and the console streams.
#include "velmora/seam.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "velmora/pc/machine.hpp"

namespace velmora {

PixelMeter pixelMeter;

std::array<std::uint8_t, 65536>& displayMemory() {
    static std::array<std::uint8_t, 65536> memory{};
    return memory;
}

std::uint8_t* videoWindow() { return displayMemory().data(); }

void pixelMeterFull(std::uint16_t offset, std::uint8_t value) { Machine::current().pixelsDone(offset, value); }
void wholeWindowWritten() { Machine::current().screenRewritten(); }

std::uint8_t inportb(std::uint16_t port) { return Machine::current().in(port); }
void outportb(std::uint16_t port, std::uint8_t value) { Machine::current().out(port, value); }

void int86(std::uint8_t interrupt, Registers& r) { Machine::current().interrupt(interrupt, r.ax, r.bx, r.cx, r.dx); }

void clrscr() { Machine::current().clearText(); }
int getch() { return Machine::current().getch(); }
int kbhit() { return Machine::current().kbhit() ? 1 : 0; }
void waitms(std::uint16_t ms) { Machine::current().waitMilliseconds(ms); }
extern "C" int rand() VELMORA_LIBC_NOEXCEPT {
    // A library that asks for a random number while the machine is being
    // made (before the program has asked for anything) gets one of its own.
    if (!Machine::exists() && Machine::starting()) {
        static std::uint32_t state = 1;
        state = state * 1103515245u + 12345u;
        return int((state >> 16) & 0x7FFF);
    }
    return Machine::current().rand();
}
void consoleReadStarts() {
    Machine& m = Machine::current();
    m.passed(Milestone::FirstNumberRead);
    m.keyWaitBegins();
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

}  // namespace

void bindConsole() {
    if (consoleOut) return;
    // A program may bind from its own static initialisers, which can run
    // before the standard streams of this library are made: make them now.
    static std::ios_base::Init streamsMade;
    consoleOut = new ConsoleOut;  // never freed: the streams outlive static destruction
    consoleIn = new ConsoleIn;
    hostOut = std::cout.rdbuf(consoleOut);
    hostIn = std::cin.rdbuf(consoleIn);
}

void restoreHostStreams() {
    if (hostOut) std::cout.rdbuf(hostOut);
    if (hostIn) std::cin.rdbuf(hostIn);
}

}  // namespace velmora
