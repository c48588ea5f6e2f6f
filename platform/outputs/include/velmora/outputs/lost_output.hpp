// Output the user wanted that could not be written (a snapshot, a screenshot,
// a recording, the transcript). Said once, in words, after the front end has
// given the host back, where the user will still see it; when the user asked
// for that output with a setting, the run ends with a failing status.
#pragma once

#include <string>

namespace velmora {

// `kind` names what was lost ("snapshot"); only the first of each kind is kept.
void noteLostOutput(const std::string& kind, const std::string& why, bool askedBySetting);
// Writes what was lost to standard error (once) and forgets it; true when
// the run must fail.
bool reportLostOutput();
// The same, from a signal's handler (async-signal-safe), once the host
// display is given back: the process is about to die of the signal.
void sayLostOutputNow();

}  // namespace velmora
