// The seam between the raster kit and the virtual PC.
//
// This is everything the kit (and a program written on it) may use of the
// machine: the video window, the I/O ports, the BIOS and mouse driver calls,
// and the run-time services of the console. It says nothing about which front
// end shows the machine.
#pragma once

#include <cstdint>
#include <cstddef>
#include <iterator>
#include <type_traits>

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
// recorder, single-step or the step table needs to see each one). The count
// is noted before the byte is stored: the slow path stores it itself, after
// keeping what the pixel held (for stepping back).
struct PixelMeter {
    std::uint32_t count = 0;
    std::uint32_t limit = 1;
    bool watching = false;  // someone reads the routines' variables (Routine::watch)
    std::uint32_t routineDepth = 0;  // Routine calls under way

};
extern PixelMeter pixelMeter;
void pixelMeterFull(std::uint16_t offset, std::uint8_t value);
inline void notePixel(std::uint16_t offset, std::uint8_t value) {
    if (++pixelMeter.count >= pixelMeter.limit) pixelMeterFull(offset, value);
}

// The window has been filled or copied in one go, not pixel by pixel: the
// machine cannot step back past this.
void wholeWindowWritten();

// One variable of a routine, by the name the routine gives it: a number, or
// a word such as "diagonal". Names and words are string literals.
struct Watched {
    const char* name = "";
    double value = 0;
    const char* word = nullptr;
    Watched() = default;
    template <class T>
        requires std::is_arithmetic_v<T>
    Watched(const char* n, T v) : name(n), value(double(v)) {}
    Watched(const char* n, const char* w) : name(n), word(w) {}
};

// The names of the variables that routines show which a step table gives a
// column each: named by the kit for its routines, and by a program for its
// own (`rank` 0 is the kit's, which comes first). A registration is made
// before main, as a constant of the header that names them, and kept.
struct StepColumns {
    StepColumns(const char* const* names, std::size_t count, int rank) noexcept;
};

// Where a line of a routine stands (file and line), as std::source_location
// gives it, made from the compiler's own builtins so that every standard
// library the kit is built with (the browser's too) has it.
struct SourceLine {
    const char* file = "";
    std::uint_least32_t number = 0;
    static constexpr SourceLine current(const char* f = __builtin_FILE(), std::uint_least32_t n = __builtin_LINE()) {
        return {f, n};
    }
    constexpr const char* file_name() const { return file; }
    constexpr std::uint_least32_t line() const { return number; }
};

// What the routine at one depth of the Routine calls under way last showed;
// the machine reads these at each pixel write while someone watches.
struct WatchSlot {
    const char* name = nullptr;     // the call's routine, from its start
    const char* routine = nullptr;  // null: this call has shown nothing yet
    SourceLine at;
    std::uint32_t count = 0;
    Watched vars[8];
    std::uint64_t calls = 0;  // Routine calls begun at this depth: a new one is a new call
    // What the call was given and what it works out before its loop
    // (Routine::arguments, Routine::board), shown once a call.
    std::uint32_t argumentCount = 0, boardCount = 0;
    Watched arguments[8];
    Watched board[8];
};
inline constexpr std::uint32_t watchDepths = 16;  // deeper calls are not shown
extern WatchSlot watchSlots[watchDepths];

// The first name of a watch line, and where the line is.
struct WatchLine {
    const char* name;
    SourceLine at;
    WatchLine(const char* n, SourceLine a = SourceLine::current()) : name(n), at(a) {}
};

// A drawing routine as the machine sees it, for the length of one call.
//
// watch("x", x, "y", y, "p", p) tells whoever steps through the program what
// the routine is doing at the pixel it is about to write: names and values,
// in pairs. With nobody watching it costs next to nothing: it tests the
// routine's own pixel count, the very test the pixel write that follows makes
// (while someone watches, every pixel is the last before the machine's next
// stop), and only then the machine's flag; the pairs are only stored when
// someone watches. A routine called from another one is shown inside it (a
// fan line inside its fan). A routine that calls others rather than writing
// pixels itself (a fan) shows its variables in the calls that begin while
// someone watches.
//
// memPutPixel(x, y, col, routine) counts the routine's pixels here rather
// than in the machine's meter: the count stays in a register instead of
// going to memory and back at every pixel (any byte store may land on it, so
// the compiler could not keep it otherwise). It goes back to the machine
// before the slow path and when the call ends, so the accounting is exact at
// every write; a routine that counts here calls no machine service (waits,
// keys, the palette) between its pixels.
class Routine {
public:
    explicit Routine(const char* name) : name_(name), left_(pixelsBeforeStop()), handed_(left_) {
        const std::uint32_t depth = ++pixelMeter.routineDepth;
        if (depth < watchDepths) {
            WatchSlot& slot = watchSlots[depth];
            slot.name = name_;
            slot.routine = nullptr;
            ++slot.calls;
            slot.argumentCount = slot.boardCount = 0;
        }
    }
    ~Routine() {
        pixelMeter.count += handed_ - left_;
        --pixelMeter.routineDepth;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Stores only, no call: the routine's variables stay in registers.
    template <class Value, class... More>
    void watch(WatchLine first, Value value, More... more) {
        static_assert(sizeof...(More) % 2 == 0, "watch takes names and values in pairs");
        static_assert(sizeof...(More) / 2 < std::size(WatchSlot{}.vars), "watch shows at most 8 variables");
        if (left_ == 1 && pixelMeter.watching) [[unlikely]] {
            const std::uint32_t depth = pixelMeter.routineDepth;
            if (depth < watchDepths) {
                WatchSlot& slot = watchSlots[depth];
                slot.routine = name_;
                slot.at = first.at;
                slot.count = sizeof...(More) / 2 + 1;
                gather(slot.vars, first.name, value, more...);
            }
        }
    }

    // One more name (or a new value for a name the last watch line gave),
    // for the pixel about to be written: the mirror image a shared plotting
    // routine writes, say. Stores only, like watch.
    template <class Value>
    void amend(const char* name, Value value) {
        if (left_ == 1 && pixelMeter.watching) [[unlikely]] {
            const std::uint32_t depth = pixelMeter.routineDepth;
            if (depth >= watchDepths || !watchSlots[depth].routine) return;
            WatchSlot& slot = watchSlots[depth];
            std::uint32_t i = 0;
            while (i < slot.count && __builtin_strcmp(slot.vars[i].name, name) != 0) ++i;
            if (i == std::size(slot.vars)) return;
            slot.vars[i] = Watched(name, value);
            if (i == slot.count) ++slot.count;
        }
    }

    // What the call was given, names and values in pairs, once at its start
    // (the calls table, VELMORA_TRACE_CALLS, has a row for each call).
    template <class Value, class... More>
    void arguments(const char* name, Value value, More... more) {
        static_assert(sizeof...(More) % 2 == 0 && sizeof...(More) / 2 < std::size(WatchSlot{}.arguments));
        if (pixelMeter.watching) [[unlikely]]
            store(&WatchSlot::arguments, &WatchSlot::argumentCount, sizeof...(More) / 2 + 1, name, value, more...);
    }
    // What a teacher writes on the board before the loop (dx, dy, p0...).
    template <class Value, class... More>
    void board(const char* name, Value value, More... more) {
        static_assert(sizeof...(More) % 2 == 0 && sizeof...(More) / 2 < std::size(WatchSlot{}.board));
        if (pixelMeter.watching) [[unlikely]]
            store(&WatchSlot::board, &WatchSlot::boardCount, sizeof...(More) / 2 + 1, name, value, more...);
    }

    // The same test as watch's: after a watch line the compiler tests once.
    void notePixel(std::uint16_t offset, std::uint8_t value) {
        if (left_ == 1) [[unlikely]] {
            left_ = 0;
            meterFull(offset, value);
        } else {
            --left_;
        }
    }

    // Counts n pixels at once when all of them are written before the
    // machine's next stop (see PixelBlock).
    bool reserve(std::uint32_t n) {
        if (left_ <= n) return false;
        left_ -= n;
        return true;
    }
    // Hands back what a reservation did not write (it counted at most).
    void giveBack(std::uint32_t n) { left_ += n; }

private:
    template <class... Pairs>
    static void store(Watched (WatchSlot::*where)[8], std::uint32_t WatchSlot::*count, std::uint32_t n,
                      Pairs... pairs) {
        const std::uint32_t depth = pixelMeter.routineDepth;
        if (depth >= watchDepths) return;
        WatchSlot& slot = watchSlots[depth];
        slot.*count = n;
        gather(slot.*where, pairs...);
    }

    template <class Value, class... More>
    static void gather(Watched* out, const char* name, Value value, More... more) {
        *out = Watched(name, value);
        if constexpr (sizeof...(More) > 0) gather(out + 1, more...);
    }

    [[gnu::always_inline]] void meterFull(std::uint16_t offset, std::uint8_t value) {
        pixelMeter.count += handed_ - left_;
        handed_ = left_;  // already handed over, should the slow path throw
        pixelMeterFull(offset, value);
        handed_ = left_ = pixelsBeforeStop();
    }

    // At least 1: a count at or past the limit stops at the next pixel.
    static std::uint32_t pixelsBeforeStop() {
        return pixelMeter.limit > pixelMeter.count ? pixelMeter.limit - pixelMeter.count : 1;
    }

    const char* name_;
    // Pixels this call may still write before the slow path (the machine's
    // limit less its count), and what that was when last handed over.
    std::uint32_t left_, handed_;
};

// A fixed number of pixel writes of one routine: when they all fit before
// the machine's next stop they are counted at once, and each write is only
// its store; otherwise each one is counted by the routine as it is written.
class PixelBlock {
public:
    PixelBlock(Routine& routine, std::uint32_t n) : routine_(routine), counted_(routine.reserve(n)) {}
    template <class Value>
    void amend(const char* name, Value value) {
        routine_.amend(name, value);
    }
    void notePixel(std::uint16_t offset, std::uint8_t value) {
        if (!counted_) routine_.notePixel(offset, value);
    }

private:
    Routine& routine_;
    const bool counted_;
};

// The meter of writes a routine has already reserved in full: each write is
// only its store. Nobody watches while a reservation runs (a watcher stops
// the machine at every write, so nothing larger than one pixel fits), so its
// watch lines store nothing either.
struct Reserved {
    template <class... Args>
    void watch(Args...) {}
    template <class Value>
    void amend(const char*, Value) {}
    void notePixel(std::uint16_t, std::uint8_t) {}
};

// ---- I/O ports: 3C7h, 3C8h, 3C9h (colour registers), 3DAh (input status) ----
std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);

// ---- software interrupts: the video BIOS (10h) and the mouse driver (33h) ----
struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
void int86(std::uint8_t interrupt, Registers& regs);

// ---- console and run-time services ----
// Clears the text screen and puts the cursor at the top left.
void clrscr();
// Waits for a key and returns its code without echoing it: an ASCII code, or
// 0 and then the scan code for an extended key (cursor keys, F1..F12).
int getch();
// Whether a key is waiting (non-zero) without taking it.
int kbhit();
// Lets ms milliseconds of machine time pass.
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
