#include "velmora/outputs/lost_output.hpp"

#include <algorithm>
#include <atomic>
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

std::vector<std::string> takeLostOutput(bool& mustFailRun) {
    lastWordsLength = 0;
    std::vector<std::string> lines;
    for (const Loss& l : losses()) lines.push_back("velmora: " + l.kind + " lost: " + oneLine(l.why));
    losses().clear();
    mustFailRun = mustFail;
    return lines;
}

std::string_view takeLostOutputWords() { return {lastWords, lastWordsLength.exchange(0)}; }

}  // namespace velmora
