// Output the user wanted that could not be written (a snapshot, a screenshot,
// a recording, the transcript): noted here as it is lost, said by the host
// once the front end has given the display back, where the user will still
// see it; when the user asked for that output with a setting, the run ends
// with a failing status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// `kind` names what was lost ("snapshot"); only the first of each kind is kept.
void noteLostOutput(const std::string& kind, const std::string& why, bool askedBySetting);

// What was lost, as lines to say ("velmora: snapshot lost: ..."), forgotten
// once taken; `mustFail` tells whether the run must fail.
std::vector<std::string> takeLostOutput(bool& mustFail);
// The same lines made ready for a signal's handler (async-signal-safe: the
// words are made as each loss is noted), forgotten once taken.
std::string_view takeLostOutputWords();

}  // namespace velmora
