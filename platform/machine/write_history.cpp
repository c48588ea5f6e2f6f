#include "velmora/pc/write_history.hpp"

namespace velmora {

void WriteHistory::add(Entry entry) {
    entries_.resize(cursor_);
    entries_.push_back(std::move(entry));
    if (entries_.size() > capacity) entries_.pop_front();
    cursor_ = entries_.size();
}

void WriteHistory::clear() {
    entries_.clear();
    cursor_ = 0;
}

bool WriteHistory::undo(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs) {
    if (cursor_ == 0) return false;
    const Entry& e = entries_[--cursor_];
    if (e.state.kind == WriteState::Pixel) {
        window[std::size_t(e.state.offset)] = e.pixelBefore;
    } else {
        regs.at(e.state.colourRegister) = e.registerBefore;
        regs.setLatches(e.latchesBefore);
    }
    return true;
}

bool WriteHistory::redo(std::array<std::uint8_t, 65536>& window, ColourRegisters& regs) {
    if (cursor_ == entries_.size()) return false;
    const Entry& e = entries_[cursor_++];
    if (e.state.kind == WriteState::Pixel) {
        window[std::size_t(e.state.offset)] = std::uint8_t(e.state.index);
    } else {
        regs.at(e.state.colourRegister) = e.registerAfter;
        regs.setLatches(e.latchesAfter);
    }
    return true;
}

}  // namespace velmora
