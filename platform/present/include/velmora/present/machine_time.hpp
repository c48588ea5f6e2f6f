// A run on the machine's own clock: its input from an input script or from
// standard input (each byte one key), never from the display; its clock as
// fast as the host allows, moved on only by the program's waits, the pixel
// cost and the script's waits, so that it is the same run every time; and a
// transcript of everything the programs write to the console on standard
// output. Any display can be shown this way: nothing (headless), or a web
// page compared with headless snapshots. The display then shows the picture
// and lets time pass as it likes; what comes in and when is decided here.
#pragma once

#include <memory>

#include "velmora/pc/front_end.hpp"
#include "velmora/pc/input_script.hpp"

namespace velmora {

class Machine;

// Where the input of a run on machine time comes from.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Whatever input is due now, without waiting.
    virtual void pump(Machine&) {}
    // The program needs input and none is queued: machine time moves on to
    // the next input. False when none will ever come.
    virtual bool awaitInput(Machine&) = 0;
    // The input has ended for good (a used-up script, end of file).
    virtual bool inputEnded(const Machine&) const = 0;
    // The machine is paused: the next input now (FrontEnd::holdInput).
    virtual bool holdInput(Machine&) { return false; }
};

// The events of `script`, each once machine time reaches it.
std::unique_ptr<InputSource> scriptInput(InputScript script);
// Standard input, each byte one key (a line end, whichever convention, is Enter).
std::unique_ptr<InputSource> standardInput();

// `display` shown on machine time, fed by `input` alone.
std::unique_ptr<FrontEnd> onMachineTime(std::unique_ptr<FrontEnd> display, std::unique_ptr<InputSource> input);

}  // namespace velmora
