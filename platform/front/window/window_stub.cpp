// Built when SDL2 is missing: the window front end is not available.
#include "velmora/front/front_ends.hpp"

namespace velmora {
bool windowBuilt() { return false; }
std::unique_ptr<FrontEnd> makeWindow(std::string* whyNot) {
    if (whyNot) *whyNot = "this build has no window front end (SDL2 was not found when it was built)";
    return nullptr;
}
}  // namespace velmora
