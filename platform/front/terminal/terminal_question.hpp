#pragma once
// Asking the terminal something at the start: the question is written, and
// what comes back is read until the caller's reader has seen the answer that
// ends it (the device attributes, which every terminal gives), or until a
// terminal that answers nothing has kept us waiting long enough.

#include <functional>
#include <string>

namespace velmora::terminal {

// `takeAnswers` removes the answers it knows from the bytes read so far and
// says whether the last one has come. Whatever it leaves (keys typed
// meanwhile) is added to `typed` for the input decoder.
void askAndRead(const char* question, std::string& typed, const std::function<bool(std::string&)>& takeAnswers);

}  // namespace velmora::terminal
