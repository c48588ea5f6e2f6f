// The writes made while the machine is paused, kept so that they can be
// stepped back and forward again: each pixel with what it covered, each
// colour-register write with the register and port latches before and after.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "velmora/pc/colour_registers.hpp"
#include "velmora/pc/routine_state.hpp"

namespace velmora {

// A step is one write a student can name: a pixel, or one whole colour
// register (the index and the three data writes that set it, together).
class WriteHistory {
public:
    static constexpr std::size_t capacity = 100'000;  // port and pixel writes; the oldest go first

    struct Entry {
        WriteState state;             // the write, and the routines at work
        std::uint8_t pixelBefore = 0;  // what the pixel held
        ColourRegisters::Latches latchesBefore, latchesAfter;
        Rgb6 registerBefore, registerAfter;  // of state.colourRegister
        bool endsStep = true;          // a pixel, or the data write that completes a register
        std::uint64_t step = 0;        // which step it belongs to (the history's own count)
    };

    // A write the program has just made; the machine replays every undone
    // write before the program runs again, so none is waiting here.
    void add(Entry entry);
    void clear();

    // Steps in effect / taken back (a step begun but not complete counts).
    std::size_t undoable() const;
    std::size_t redoable() const;
    // Take back the newest step in effect / put back the oldest taken back.
    // Both return false when there is none.
    bool undo(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs);
    bool redo(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs);
    // The newest write in effect, or null when every one is taken back.
    const WriteState* current() const { return cursor_ ? &entries_[cursor_ - 1].state : nullptr; }
    // The oldest writes were let go for the capacity: stepping back stops there.
    bool full() const { return dropped_; }

private:
    void undoOne(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs);
    void redoOne(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs);
    std::deque<Entry> entries_;
    std::size_t cursor_ = 0;  // entries_[0, cursor_) are in effect
    bool dropped_ = false;
};

}  // namespace velmora
