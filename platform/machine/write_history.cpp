/*
 * Keeps a bounded list of pixel and colour register writes and moves a cursor through it to undo
 * and redo them. Entries before the cursor are applied, those from it on can be redone. Writes
 * sharing a step number are undone and redone as one.
 */
#include "velmora/pc/write_history.hpp"

namespace velmora {

void WriteHistory::add(Entry entry) {
    // A new write after an undo discards what could have been redone.
    entries_.resize(cursor_);
    // The number rises only after an entry that ends its step: with ends on the second and third
    // of four writes, the steps are 0, 0, 1, 2.
    entry.step = entries_.empty() ? 0 : entries_.back().step + (entries_.back().endsStep ? 1 : 0);
    entries_.push_back(std::move(entry));
    if (entries_.size() > capacity) {
        entries_.pop_front();
        dropped_ = true;
    }
    cursor_ = entries_.size();
}

void WriteHistory::clear() {
    entries_.clear();
    cursor_ = 0;
    dropped_ = false;
}

std::size_t WriteHistory::undoable() const {
    // Counts steps, not entries. Dropped entries leave the front above 0, hence the difference:
    // front 3 and last applied 5 make 3 steps.
    return cursor_ ? std::size_t(entries_[cursor_ - 1].step - entries_.front().step + 1) : 0;
}

std::size_t WriteHistory::redoable() const {
    const std::size_t all = entries_.empty() ? 0 : std::size_t(entries_.back().step - entries_.front().step + 1);
    return all - undoable();
}

void WriteHistory::undoOne(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs) {
    const Entry& e = entries_[--cursor_];
    if (e.state.kind == WriteState::Pixel) {
        window[std::size_t(e.state.offset)] = e.pixelBefore;
    } else {
        regs.at(e.state.colourRegister) = e.registerBefore;
        regs.setLatches(e.latchesBefore);
    }
}

void WriteHistory::redoOne(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs) {
    const Entry& e = entries_[cursor_++];
    if (e.state.kind == WriteState::Pixel) {
        // The entry's own index is the value written, so a pixel needs no separate "after" field.
        window[std::size_t(e.state.offset)] = std::uint8_t(e.state.index);
    } else {
        regs.at(e.state.colourRegister) = e.registerAfter;
        regs.setLatches(e.latchesAfter);
    }
}

// The writes of one step go back, and come again, together.
bool WriteHistory::undo(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs) {
    if (cursor_ == 0) return false;
    const std::uint64_t step = entries_[cursor_ - 1].step;
    while (cursor_ > 0 && entries_[cursor_ - 1].step == step) undoOne(window, regs);
    return true;
}

bool WriteHistory::redo(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs) {
    if (cursor_ == entries_.size()) return false;
    const std::uint64_t step = entries_[cursor_].step;
    while (cursor_ < entries_.size() && entries_[cursor_].step == step) redoOne(window, regs);
    return true;
}

}  // namespace velmora
