/*
 * Answers a program's command line before it makes its machine, and builds the texts that --help
 * and --version print. handleCommandLine is the way in: with no arguments it returns and the
 * program goes on, otherwise it ends the process with status 0 or 2. The help text is put together
 * from the program's own ProgramInfo, fixed text kept here, and key names fetched from the front
 * ends' table. Nothing is kept between calls.
 */
#include "velmora/command_line.hpp"
#include "velmora/pc/terminal_text.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "velmora/front/front_ends.hpp"
#include "velmora/present/teaching_aids.hpp"

#ifndef VELMORA_VERSION
// Must be a quoted string literal, also when the build defines it: versionText joins it to its
// neighbours at compile time.
#define VELMORA_VERSION "unknown"
#endif

namespace velmora {

namespace {

// The teaching aids' keys, from the one key table the front ends use.
std::string teachingAidKeys() {
    // The key names are asked for at each call, so a key changed in the table changes here too.
    std::string s = "  Keys of the machine, which the program never sees (the on-screen help, ";
    s += keyNameOf(Command::Help);
    s += ",\n  lists them too):\n";
    for (const std::string& line : keyHelp({}, 6)) s += "    " + line + "\n";
    return s;
}

// Fixed text, not tied to readSettings: a default or spelling changed there must be changed here
// by hand. It ends in a newline because helpText adds the next heading straight after it.
constexpr std::string_view settings =
    "Settings (environment variables, all optional):\n"
    "  VELMORA_DISPLAY=window|terminal|headless\n"
    "                        the front end; default: a window when there is a\n"
    "                        display, else the terminal, else headless\n"
    "  VELMORA_SPEED=N|max   pixel writes per frame of machine time (default 6100);\n"
    "                        max: drawing costs no time\n"
    "  VELMORA_INPUT=FILE    an input script (keys, wait, move, down, up) drives the\n"
    "                        machine; headless unless VELMORA_DISPLAY says otherwise\n"
    "  VELMORA_SHOTS=DIR     the folder for the keys' screenshots and recordings\n"
    "                        (made if missing); default: the pictures folder, else\n"
    "                        the current folder, else the home folder\n"
    "  VELMORA_SHOT_SIZE=4:3|native\n"
    "                        the keys' screenshots at 640x480 in every mode, as the\n"
    "                        screen shows them (4:3, the default), or at the mode's\n"
    "                        own size (320x200, 640x480, text 640x400)\n"
    "  VELMORA_LAUNCHED_FROM=DIR\n"
    "                        the current folder for that default; velmora-lessons\n"
    "                        sets it to the folder it was started in\n"
    "  VELMORA_SNAPSHOTS=DIR the screen as DIR/0001.png, ... (text also as .txt) at\n"
    "                        every key wait, before every mode switch and at the end\n"
    "  VELMORA_RECORD=FILE   record the screen as an animated GIF\n"
    "  VELMORA_RECORD_SPAN=FROM-TO\n"
    "                        record only those seconds of machine time, e.g. 2-5;\n"
    "                        2- or 2-inf: from 2 s to the end\n"
    "  VELMORA_TRACE=FILE.csv the step table: one row a pixel write (number,\n"
    "                        routine, call, x, y, colour index, p_in, p, step...);\n"
    "                        velmora-check compares two of them\n"
    "  VELMORA_TRACE_SPAN=FROM-TO\n"
    "                        only the writes in those seconds of machine time\n"
    "  VELMORA_PAUSE_AT=WHERE,...\n"
    "                        pause by itself, each once: before a routine's first\n"
    "                        write (_gLineBres), before write N (write 584181) or\n"
    "                        at a machine time (12.5s)\n"
    "  VELMORA_TRACE_CALLS=FILE.csv\n"
    "                        one row a routine call: its arguments and what goes\n"
    "                        on the board before the loop (dx, dy, p0...)\n"
    "  VELMORA_TIMING=1      report the start-up time and the clock's drift\n"
    "                        (0, no, off or empty: off)\n"
    "  A bad setting is named on standard error and the program ends with status 2\n"
    "  before anything opens.\n";

constexpr std::string_view commonFiles =
    "  Screenshots and recordings made with the teaching-aid keys go into the\n"
    "  shots folder (VELMORA_SHOTS; by default the pictures folder, else the\n"
    "  current folder): velmora-NNNN.png, a PNG picture of the screen (640x480,\n"
    "  or the mode's own size with VELMORA_SHOT_SIZE=native), and velmora-NNNN.gif,\n"
    "  an animated GIF recording at 4:3 (320x240 for the 320x200 mode alone).\n";

// The part after the last slash: "/usr/bin/examples" has it at index 8, so substr(9) gives
// "examples". A name without a slash is kept whole; a null or empty argv[0] gives the fallback.
std::string programName(const char* argv0, std::string_view fallback) {
    if (!argv0 || !*argv0) return std::string(fallback);
    std::string s = argv0;
    const auto slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

}  // namespace

std::string helpText(const ProgramInfo& program, std::string_view invokedAs) {
    std::string s;
    s += std::string(program.name) + ": " + std::string(program.summary) + ".\n";
    s += "It runs on a virtual PC with a VGA card: in a window, a terminal or headless.\n\n";
    // An empty invokedAs, the default, puts the program's own name in the usage line.
    s += "Usage: " + std::string(invokedAs.empty() ? program.name : invokedAs) + " [--help | --version]\n\n";
    s += settings;
    s += "\nKeys:\n";
    // Added as it stands, with the teaching-aid keys right behind: program.keys must end in a
    // newline or the two run together. The same holds for program.files before commonFiles.
    s += program.keys;
    s += teachingAidKeys();
    s += "\nFiles:\n";
    s += program.files;
    s += commonFiles;
    return s;
}

std::string versionText(const ProgramInfo& program) {
    return std::string(program.name) + " (Velmora) " VELMORA_VERSION "\n";
}

void handleCommandLine(int argc, char** argv, const ProgramInfo& program) {
    // Also covers an argc of 0, so argv[1] is read only when there is one.
    if (argc <= 1) return;
    const std::string arg = argv[1];
    const std::string self = programName(argv[0], program.name);
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
        std::fputs(helpText(program, self).c_str(), stdout);
        // std::exit flushes stdout, so the text is out before the process ends.
        std::exit(0);
    }
    if (argc == 2 && arg == "--version") {
        std::fputs(versionText(program).c_str(), stdout);
        std::exit(0);
    }
    // A known option gets here only with company: "--help extra" has argc 3 and fails both tests
    // above. For anything else only the first argument is named. Both words pass through oneLine,
    // since their bytes come from the caller and go to a terminal.
    if (arg == "--help" || arg == "-h" || arg == "--version")
        std::fprintf(stderr, "%s: %s takes no other arguments (try --help)\n", oneLine(self).c_str(), oneLine(arg).c_str());
    else
        std::fprintf(stderr, "%s: unknown option '%s' (try --help)\n", oneLine(self).c_str(), oneLine(arg).c_str());
    // The same status as a run refused for a bad setting.
    std::exit(2);
}

// The lookup makeMachineForRun uses for the settings in a browser build.
const char* addressSetting(const char* name) { return pageSetting(name); }

}  // namespace velmora
