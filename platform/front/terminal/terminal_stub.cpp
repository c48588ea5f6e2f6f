// Placeholder until the terminal front end lands.
#include "velmora/pc/front_ends.hpp"

namespace velmora {
std::unique_ptr<FrontEnd> makeTerminal(std::string* whyNot) {
    if (whyNot) *whyNot = "the terminal front end is not built";
    return nullptr;
}
}  // namespace velmora
