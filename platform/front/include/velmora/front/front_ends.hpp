// The four front ends, and the choice among them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "velmora/pc/front_end.hpp"
#include "velmora/pc/input_script.hpp"

namespace velmora {

// Headless: input from a script, or else from standard input (each byte one key).
std::unique_ptr<FrontEnd> makeHeadless(InputScript script);
std::unique_ptr<FrontEnd> makeHeadlessFromStdin();

// Terminal and window: nullptr, with the reason, when they cannot run here.
std::unique_ptr<FrontEnd> makeTerminal(std::string* whyNot);
std::unique_ptr<FrontEnd> makeWindow(std::string* whyNot);
bool windowBuilt();

// The page of the WebAssembly build: nullptr, with the reason, elsewhere.
// With `script`, the page shows a run on machine time fed by the script alone
// (as headless runs it), else it keeps the time and brings the input itself.
std::unique_ptr<FrontEnd> makeBrowser(std::optional<InputScript> script, std::string* whyNot);
bool browserBuilt();
// A setting as the page's address gives it (VELMORA_SPEED from ?speed=), for
// readSettings; nullptr when the address has none.
const char* pageSetting(const char* name);

}  // namespace velmora
