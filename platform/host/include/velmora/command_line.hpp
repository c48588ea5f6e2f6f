// The programs' command line: --help and --version, before any machine is
// made. With no arguments a program runs as it always has.
#pragma once

#include <string_view>

namespace velmora {

// What --help says of one program; the settings, the teaching-aid keys and
// the common files are the platform's and added by it.
struct ProgramInfo {
    std::string_view name;     // as installed, e.g. "examples"
    std::string_view summary;  // one line: what the program is
    std::string_view keys;     // the program's own keys, one or more lines
    std::string_view files;    // what it reads and writes besides the common files
};

// Exits 0 after printing --help or --version, exits 2 with one line on
// standard error for anything else, returns when there are no arguments.
void handleCommandLine(int argc, char** argv, const ProgramInfo& program);

// The texts of --help (its usage line naming the program as it was started)
// and of --version.
std::string helpText(const ProgramInfo& program, std::string_view invokedAs = {});
std::string versionText(const ProgramInfo& program);

// A program's own word from the page's address (?line=20,10,30,18 is
// VELMORA_LINE), read as the page's settings are; nullptr off the page, or
// when the address has none.
const char* addressSetting(const char* name);

}  // namespace velmora
