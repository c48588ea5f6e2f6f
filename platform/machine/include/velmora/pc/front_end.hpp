// What a front end does for the machine: show its frames, bring it input, and
// (for the real-time ones) let time pass. Headless, terminal and window all
// implement this one small interface; the machine never knows which one it has.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace velmora {

class Machine;

class FrontEnd {
public:
    using RealTime = std::chrono::steady_clock::time_point;
    virtual ~FrontEnd() = default;

    virtual const char* name() const = 0;
    // Real-time front ends follow the wall clock; headless runs as fast as it can.
    virtual bool realTime() const { return false; }
    virtual void open(Machine&) {}
    // True when open() already shows the picture (frame 0 begins at time 0).
    virtual bool showsAtOpen() const { return false; }
    // A new frame of the display begins: show the picture as it stands.
    virtual void present(Machine&) {}
    // Deliver whatever input is due now, without waiting.
    virtual void pump(Machine&) {}
    // Sleep until the wall clock reaches `until`, taking input meanwhile.
    virtual void sleepUntil(Machine&, RealTime until) { (void)until; }
    // The program needs input and none is queued: make time pass or wait until
    // some may have arrived. Returns false when no input will ever come.
    virtual bool awaitInput(Machine& m);
    // An extended key from an input script: one of the teaching aids' keys
    // works its aid exactly as from the keyboard (never reaching the
    // program); any other goes to the program's queue (what this does).
    virtual void scriptKey(Machine& m, std::uint8_t scanCode);
    // Paused, in a front end without real time: bring the next input (a
    // script's next line, its wait passing at once). False when none can
    // come; the machine then runs on as if no one had paused it.
    virtual bool holdInput(Machine&) { return false; }
    // True once the input has ended for good (a used-up script, end of file).
    virtual bool inputEnded(const Machine&) const { return false; }
    // Text the programs write to the console (headless keeps a transcript).
    virtual void consoleText(std::string_view) {}
    virtual void close(Machine&) {}
    // What gives the host display back at once when a signal ends the
    // process (the terminal's modes): async-signal-safe and idempotent, or
    // null when there is nothing to give back. Asked before open().
    using SignalSafeRestore = void (*)();
    virtual SignalSafeRestore restoreOnSignal() const { return nullptr; }
};

}  // namespace velmora
