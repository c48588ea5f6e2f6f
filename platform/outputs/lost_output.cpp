#include "velmora/outputs/lost_output.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "velmora/pc/terminal_text.hpp"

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

// The same words, made ready for a signal's handler, which can only write.
char lastWords[2048];
std::atomic<std::size_t> lastWordsLength{0};

void prepareLastWords() {
    std::string all;
    for (const Loss& l : losses()) all += "velmora: " + l.kind + " lost: " + oneLine(l.why) + "\n";
    lastWordsLength = 0;
    const std::size_t n = std::min(all.size(), sizeof lastWords);
    std::memcpy(lastWords, all.data(), n);
    lastWordsLength = n;
}

}  // namespace

void noteLostOutput(const std::string& kind, const std::string& why, bool askedBySetting) {
    mustFail = mustFail || askedBySetting;
    for (const Loss& l : losses())
        if (l.kind == kind) return;
    losses().push_back({kind, why});
    prepareLastWords();
}

bool reportLostOutput() {
    lastWordsLength = 0;
    for (const Loss& l : losses())
        std::fprintf(stderr, "velmora: %s lost: %s\n", l.kind.c_str(), oneLine(l.why).c_str());
    losses().clear();
    std::fflush(stderr);
    return mustFail;
}

void sayLostOutputNow() {
    std::size_t n = lastWordsLength.exchange(0);
    const char* p = lastWords;
    while (n > 0) {
        const ssize_t w = ::write(2, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w, n -= std::size_t(w);
    }
}

}  // namespace velmora
