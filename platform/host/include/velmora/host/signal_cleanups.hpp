// The one registry of what must be put right when a signal ends the process
// (Ctrl-C, a kill, a crash): each cleanup async-signal-safe and idempotent,
// all of them run in one order by one handler, which then lets the signal do
// what it would have done without us (die, dump core, a sanitizer's report).
#pragma once

namespace velmora {

// The order they run in: the display first, so that what the others say is
// seen on the shell's screen; the outputs closed; then the words on what was
// lost.
enum class CleanupStage { GiveDisplayBack, CloseOutputs, SayWhatWasLost };
inline constexpr int cleanupStages = 3;

using SignalCleanup = void (*)();

// Adds a cleanup to its stage (the same one twice is kept once). The first
// one installs the handler for every signal whose default ends the process;
// a signal found ignored (nohup) stays ignored.
void addSignalCleanup(CleanupStage stage, SignalCleanup cleanup);

// What the handler does before it passes the signal on: every cleanup, in
// order. Also for an end that runs no exit handlers.
void runSignalCleanups();

}  // namespace velmora
