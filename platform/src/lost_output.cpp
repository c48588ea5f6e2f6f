#include "velmora/pc/lost_output.hpp"
#include "velmora/pc/terminal_text.hpp"

#include <cstdio>
#include <vector>

namespace velmora {

namespace {

struct Loss {
    std::string kind, why;
};

// Never destroyed: it is read at exit, after the destructors of statics
// made later than the exit handler was registered.
std::vector<Loss>& losses() {
    static auto* all = new std::vector<Loss>;
    return *all;
}
bool mustFail = false;

}  // namespace

void noteLostOutput(const std::string& kind, const std::string& why, bool askedBySetting) {
    mustFail = mustFail || askedBySetting;
    for (const Loss& l : losses())
        if (l.kind == kind) return;
    losses().push_back({kind, why});
}

bool reportLostOutput() {
    for (const Loss& l : losses())
        std::fprintf(stderr, "velmora: %s lost: %s\n", l.kind.c_str(), safeForTerminal(l.why).c_str());
    losses().clear();
    std::fflush(stderr);
    return mustFail;
}

}  // namespace velmora
