// The playground: a line or circle of the student's choosing, drawn by the
// kit's own routine in mode 13h and shown pixel by pixel beside the
// computation a teacher writes on the board.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "playground/figure.hpp"
#include "playground/session.hpp"
#include "velmora/command_line.hpp"

namespace velmora::playground {

namespace {

// The default colour and figure named here repeat the initial values in Figure, so both must
// change together.
constexpr std::string_view usage =
    "Usage: velmora-playground [FIGURE | --help | --version]\n"
    "  line XA YA XB YB [COLOUR]   _gLineBres from (XA,YA) to (XB,YB)\n"
    "  circle XC YC R [COLOUR]     _gMidPtCircle about (XC,YC) of radius R\n"
    "  aaline XA YA XB YB          the antialiased line (a fan of _gLineBres lines)\n"
    "  gline1 XA YA XB YB [COLOUR] the second integer line; a student's routine by its name\n"
    "  Coordinates are -32768..32767, COLOUR 0..255 (default 15). Without a figure:\n"
    "  line 20 10 30 18.\n";

// Shared by the help text and by handleCommandLine.
const ProgramInfo about = {
    "playground",
    "draw a line or circle of your own with the kit's routines, pixel by pixel",
    "  The figure opens paused before its first pixel: F6 writes one, Del takes one\n"
    "  back, F5 runs it to the end. 1 to 9 (or Tab) pick the routine, Space draws\n"
    "  it again, a click on two points (in the grid or the small full screen) draws\n"
    "  a new one, dragging an end redraws it, Enter types one (as on the command\n"
    "  line), G guesses each step (E straight, S diagonal), Esc ends.\n",
    "  It reads no files and writes none of its own.\n",
};

// Takes the common help text and swaps its one-line usage for the longer one above. The search
// string has to match that line exactly; if it doesn't, the common text is returned unchanged.
std::string helpWithUsage(const char* argv0) {
    std::string s = helpText(about, "velmora-playground");
    const std::string plain = "Usage: velmora-playground [--help | --version]\n";
    const auto at = s.find(plain);
    if (at != std::string::npos) s.replace(at, plain.size(), usage);
    (void)argv0;
    return s;
}

// The page's address gives the figure as ?line=20,10,30,18 (or circle=,
// aaline=, figure=gline1,20,10,30,18); a program started by hand has none.
std::vector<std::string> figureFromPage() {
    // The first setting found wins, in this order, so a line takes precedence over a circle if
    // both are given.
    for (const char* name : {"line", "circle", "aaline", "figure"}) {
        std::string setting = std::string("VELMORA_") + name;
        // "line" becomes VELMORA_LINE. The cast is needed because toupper is undefined for
        // negative values.
        for (char& c : setting) c = char(std::toupper(static_cast<unsigned char>(c)));
        const char* v = addressSetting(setting.c_str());
        if (!v) continue;
        std::vector<std::string> words;
        // The setting's name serves as the routine word, except for "figure", whose value brings
        // its own: "gline1,20,10,30,18" already starts with one.
        if (std::string_view(name) != "figure") words.push_back(name);
        std::string word;
        for (const char* p = v;; ++p) {
            // The terminating zero also counts as a separator, so the last word is stored before
            // the loop ends. Empty pieces are dropped: "20,,10" gives two words.
            if (*p == ',' || *p == ' ' || *p == '\0') {
                if (!word.empty()) words.push_back(word);
                word.clear();
                if (!*p) break;
            } else {
                word += *p;
            }
        }
        return words;
    }
    return {};
}

}  // namespace

// Options are handled first, then the figure is parsed, and the session starts only with a valid
// one. A bad figure gives one line on stderr and status 2.
int playgroundMain(int argc, char** argv) {
    // Skips the program name, and copes with an argc of 0.
    std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Only the first word is tested, so negative coordinates after the routine's name are not
    // mistaken for options.
    if (!words.empty() && words[0].starts_with("-")) {
        if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
            std::fputs(helpWithUsage(argv[0]).c_str(), stdout);
            return 0;
        }
        handleCommandLine(argc, argv, about);  // --version, or one line and status 2
    }
    // Words on the command line take precedence over the page's address; with neither, parseFigure
    // supplies the starting figure.
    if (words.empty()) words = figureFromPage();
    Figure figure;
    std::string error;
    if (!parseFigure(words, figure, error)) {
        std::string self = argc > 0 && argv[0] && *argv[0] ? argv[0] : "velmora-playground";
        // Keeps what follows the last slash. Without a slash rfind gives npos, and adding 1 wraps
        // to 0, so the whole name stays.
        self = self.substr(self.rfind('/') + 1);
        std::fprintf(stderr, "%s: %s\n", self.c_str(), error.c_str());
        return 2;
    }
    Session(figure).run();
}

}  // namespace velmora::playground

int main(int argc, char** argv) { return velmora::playground::playgroundMain(argc, argv); }
