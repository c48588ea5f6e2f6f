// Input scripts (VELMORA_INPUT): one event a line, in order; '#' starts a
// comment. keys TEXT | wait MS | move X Y | down [right] | up [right]
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

struct ScriptKeys { std::vector<std::uint8_t> codes; };
struct ScriptWait { std::int64_t ms = 0; };
struct ScriptMove { int x = 0, y = 0; };
struct ScriptButton { int bit = 0; bool down = false; };
using ScriptEvent = std::variant<ScriptKeys, ScriptWait, ScriptMove, ScriptButton>;

struct ScriptError {
    int line = 0;
    std::string message;
};

struct InputScript {
    std::vector<ScriptEvent> events;
};

// Parses a whole script. On a malformed line, returns false and says which.
bool parseInputScript(std::string_view text, InputScript& out, ScriptError& error);

}  // namespace velmora
