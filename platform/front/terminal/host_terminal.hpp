// The terminal the process runs in: its modes while the machine shows itself
// there (raw input, the alternate screen, mouse reports, no cursor), and the
// way back to how it was found on every way out, signals and crashes too.
#pragma once

#include <string>
#include <string_view>

namespace velmora::terminal {

// Whether standard input and output are a terminal we can drive; why not.
bool usableTerminal(std::string* whyNot);

// Saves the terminal's modes and takes it over; installs the handlers of a
// resize and of Ctrl-Z (which gives it back for the stop and takes it again
// on continuing). A signal that ends the process gives it back through the
// host's signal cleanups (giveTerminalBack, which the front end offers).
void takeTerminal();
// Gives the terminal back as it was found. Idempotent and async-signal-safe.
void giveTerminalBack();
// The terminal's palette entries are about to be set: from now on, every
// giving back (the end, a signal, a stop) resets them (OSC 104).
void paletteWillChange();

// Async-signal-safe halves of a stop (job_control): the terminal as it was
// found while the program is stopped; taken again, and the screen to be
// redrawn (as after a resize), when it continues in the foreground.
void giveBackForStop();
void takeAgainAfterStop();
// The handlers for SIGTSTP and SIGCONT, installed and removed with the others.
void installJobControl();
void removeJobControl();

// The terminal's size in cells (80x25 when it will not say).
void terminalSize(int& cols, int& rows);
// Readable after the terminal has been resized (SIGWINCH); -1 if none.
int resizeSignalFd();
// True once after each resize; empties the signal's pipe.
bool takeResize();
// True while the terminal is ours and no resize has come since takeResize():
// what is left of a frame begun before then is for a screen that is gone.
// Async-signal-safe to change, cheap to ask.
bool screenStands();

// Writes all of `bytes` to the terminal (standard output).
void writeTerminal(std::string_view bytes);

}  // namespace velmora::terminal
