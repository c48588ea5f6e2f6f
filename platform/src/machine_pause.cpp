// The machine's teaching aids: pause, single-step and the pixel inspector.
#include <algorithm>

#include "velmora/pc/gif_recorder.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

void Machine::pause() {
    paused_ = true;
    stepBudget_ = 0;
    stepToFrame_ = false;
    updateMeterLimit();
}

void Machine::resume() {
    paused_ = false;
    stepToFrame_ = false;
    // Real time went on while the machine stood still: carry on from here.
    machineBase_ = clock_.now();
    realBase_ = std::chrono::steady_clock::now();
    updateMeterLimit();
}

void Machine::stepPixels(int n) { stepBudget_ += n; }

void Machine::stepFrame() {
    stepToFrame_ = true;
    stepBudget_ = 1 << 30;
}

void Machine::fastForward() {
    fastForward_ = true;
    if (paused_) resume();
}

void Machine::setTracing(bool on) {
    tracing_ = on;
    if (!on) lastWrites_.clear();
    updateMeterLimit();
}

// The program's thread stands here while the machine is paused; the front
// end keeps showing the picture and taking its keys.
void Machine::holdWhilePaused() {
    const bool holding = paused_ && stepBudget_ == 0;
    const auto heldFrom = std::chrono::steady_clock::now();
    // A recording shows where each step stopped, for as long as it stood
    // (at least a frame's minimum), though machine time stands still.
    if (holding && gif_) gif_->frame(*this, recordingTime());
    while (paused_ && stepBudget_ == 0) {
        if (onHold) {
            onHold(*this);
        } else {
            front_->present(*this);
            front_->sleepUntil(*this, std::chrono::steady_clock::now() + std::chrono::milliseconds(15));
            takeInput();
            if (!front_->realTime()) break;  // headless: nobody could resume it
        }
    }
    if (holding && gif_) {
        const auto held = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - heldFrom);
        recordingHeld_ += std::max<std::int64_t>(held.count(), GifRecorder::minimumDelay * 10'000'000);
    }
    machineBase_ = clock_.now();
    realBase_ = std::chrono::steady_clock::now();
}

PixelInfo Machine::inspect(int x, int y) const {
    PixelInfo p;
    p.x = x, p.y = y;
    switch (mode_) {
    case VideoMode::Mode13h:
        p.offset = (x + 320 * y) & 0xFFFF;
        p.index = memory_[p.offset];
        p.colour = regs_[p.index];
        break;
    case VideoMode::Vga640x480:
        p.index = vga640_[std::size_t(y) * 640 + x] & 15;
        p.colour = palette16_[p.index];
        break;
    case VideoMode::Text80x25: {
        const Cell& c = text_.cell(y / 16, x / 8);
        p.index = c.ch;
        p.attribute = c.attr;
        p.colour = defaultTextPalette()[c.attr & 15];
        break;
    }
    }
    return p;
}

}  // namespace velmora
