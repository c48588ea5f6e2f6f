// Built for every host but a web page: the browser front end is the
// WebAssembly build's (scripts/build-web.sh).
#include "velmora/front/front_ends.hpp"

namespace velmora {
bool browserBuilt() { return false; }
std::unique_ptr<FrontEnd> makeBrowser(std::optional<InputScript>, std::string* whyNot) {
    if (whyNot) *whyNot = "this build has no browser front end (scripts/build-web.sh builds the web pages)";
    return nullptr;
}
const char* pageSetting(const char*) { return nullptr; }
}  // namespace velmora
