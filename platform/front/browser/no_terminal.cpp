// A web page has no terminal: the WebAssembly build leaves the terminal front
// end out (its waits are the host's, not the page's) and says so if asked.
#include "velmora/front/front_ends.hpp"

namespace velmora {
std::unique_ptr<FrontEnd> makeTerminal(std::string* whyNot) {
    if (whyNot) *whyNot = "a web page has no terminal";
    return nullptr;
}
}  // namespace velmora
