#include "teaching_controls.hpp"

#include "velmora/pc/machine.hpp"

namespace velmora::browser {

void applyCommand(Machine& m, Command command) {
    switch (command) {
    case Command::PauseResume:
        if (m.paused()) m.resume();
        else m.pause();
        break;
    // A step pauses a running program first, as in the window.
    case Command::StepPixel:
        if (!m.paused()) m.pause();
        else m.stepPixels(1);
        break;
    case Command::StepFrame:
        if (!m.paused()) m.pause();
        else m.stepFrame();
        break;
    }
}

}  // namespace velmora::browser
