// The seam between the raster kit and the virtual PC.
//
// This is everything the kit (and a program written on it) may use of the
// machine: the video window, the I/O ports, the BIOS and mouse driver calls,
// and the run-time services of the console. It says nothing about which front
// end shows the machine.
#pragma once

#include <cstdint>

// The C library's rand as that library declares it: glibc's functions are
// noexcept in C++, musl's (the WebAssembly build's) are not.
#ifdef __GLIBC__
#define VELMORA_LIBC_NOEXCEPT noexcept
#else
#define VELMORA_LIBC_NOEXCEPT
#endif

namespace velmora {

// ---- the video window (65536 bytes of display memory of mode 13h) ----
std::uint8_t* videoWindow();

// Every pixel the kit writes is counted: the real PC took time to draw, and
// the machine charges each write a share of a frame. The fast path is one
// increment and one comparison; the machine sets `limit` so that the slow path
// runs only when a frame's worth of pixels is done (or on every write while a
// recorder or single-step needs to see each one).
struct PixelMeter {
    std::uint32_t count = 0;
    std::uint32_t limit = 1;
};
extern PixelMeter pixelMeter;
void pixelMeterFull(std::uint16_t offset);
inline void notePixel(std::uint16_t offset) {
    if (++pixelMeter.count >= pixelMeter.limit) pixelMeterFull(offset);
}

// ---- I/O ports: 3C7h, 3C8h, 3C9h (colour registers), 3DAh (input status) ----
std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);

// ---- software interrupts: the video BIOS (10h) and the mouse driver (33h) ----
struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
void int86(std::uint8_t interrupt, Registers& regs);

// ---- console and run-time services ----
void clrscr();
int getch();
int kbhit();
void waitms(std::uint16_t ms);
// 0..32767, never seeded: the same sequence every run. It is the C library's
// rand itself (C linkage makes velmora::rand and ::rand one function), so a
// program with <cstdlib> and `using namespace velmora;` calls it plainly.
extern "C" int rand() VELMORA_LIBC_NOEXCEPT;

// std::cout and std::cin from now on write to the text screen and read the
// keyboard, as a DOS program's did (kit/device/console.hpp does this for
// every program that uses the console). Once only.
void bindConsole();

// A `cin >>` read of the console is about to start (the machine takes a
// snapshot there when asked to).
void consoleReadStarts();

}  // namespace velmora
