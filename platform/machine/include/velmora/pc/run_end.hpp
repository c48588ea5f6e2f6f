// Asking for the end of the run from where no machine is at hand (an Xlib
// error handler). The host, which ends every run, defines it.
#pragma once

namespace velmora {

// Ends the run with `status` as the host decides; with no machine made yet,
// or none that a host ends, the process ends at once.
[[noreturn]] void endRun(int status);

}  // namespace velmora
