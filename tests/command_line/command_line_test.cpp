// --help, --version and a wrong option, for every program: what reaches
// standard output and standard error, and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace {

namespace fs = std::filesystem;

using Result = velmora::testing::CommandResult;

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The program with `args`, no display and no terminal, so that a run that
// did start a machine would end at once on its empty input.
Result run(const std::string& program, const std::string& args) {
    return velmora::testing::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY VELMORA_DISPLAY=headless '" + program +
                                        "' " + args);
}

std::vector<std::string> programs() {
    std::vector<std::string> p = {EXAMPLES_PROGRAM, EXAMPLES_GREEN_PROGRAM};
#ifdef LESSONS_PROGRAM
    p.push_back(LESSONS_PROGRAM);
#endif
    return p;
}

// Every VELMORA_ setting that the platform reads (each named once, as a
// string of its own, where the settings are read), found in its sources, so
// a new setting cannot be left out of the help.
std::set<std::string> settingsRead() {
    std::set<std::string> names;
    const std::regex read(R"re("(VELMORA_[A-Z_]+)")re");
    for (const auto& e : fs::recursive_directory_iterator(PLATFORM_SOURCES)) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        const std::string text = slurp(e.path());
        for (std::sregex_iterator i(text.begin(), text.end(), read), end; i != end; ++i) names.insert((*i)[1]);
    }
    return names;
}

TEST(CommandLine, HelpSaysWhatTheProgramIsItsSettingsKeysAndFiles) {
    const std::set<std::string> settings = settingsRead();
    ASSERT_GE(settings.size(), 6u);
    for (const std::string& p : programs()) {
        SCOPED_TRACE(p);
        const std::string name = fs::path(p).filename().string();
        const Result r = run(p, "--help");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind(name + ": ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Usage: " + name + " [--help | --version]"), std::string::npos);
        for (const auto& s : settings) EXPECT_NE(r.out.find(s), std::string::npos) << s;
        for (const char* part : {"\nKeys:\n", "on-screen help", "\nFiles:\n", "current folder"})
            EXPECT_NE(r.out.find(part), std::string::npos) << part;
        // The machine's keys as the one key table has them: each key on the
        // line that says what it does.
        for (const velmora::KeyBinding& b : velmora::keyTable()) {
            const std::size_t at = r.out.find(b.what);
            ASSERT_NE(at, std::string::npos) << b.keyName;
            const std::size_t start = r.out.rfind('\n', at) + 1;
            const std::string line = r.out.substr(start, at - start);
            EXPECT_EQ(line.substr(line.find_first_not_of(' '), std::string_view(b.keyName).size()), b.keyName) << line;
        }
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(run(p, "-h").out, r.out);
    }
}

TEST(CommandLine, VersionNamesTheProgramAndTheRelease) {
    for (const std::string& p : programs()) {
        SCOPED_TRACE(p);
        const Result r = run(p, "--version");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, fs::path(p).filename().string() + " (Velmora) " VELMORA_VERSION "\n");
        EXPECT_EQ(r.err, "");
    }
}

// Anything else is refused in one line on standard error, before the machine
// starts: nothing of the program reaches standard output.
TEST(CommandLine, AnythingElseIsRefusedInOneLineWithStatus2) {
    const char* wrong[] = {"--bogus", "-x", "file.txt", "--help extra", "--version --help", "''"};
    for (const std::string& p : programs())
        for (const char* args : wrong) {
            SCOPED_TRACE(p + " " + args);
            const Result r = run(p, args);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            ASSERT_FALSE(r.err.empty());
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        }
}

}  // namespace
