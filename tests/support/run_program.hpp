// Runs one of the programs headless, as a user's script would, and collects
// what it left: its exit status, its transcript and its snapshots.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velmora/outputs/snapshot.hpp"

namespace velmora::testing {

struct ProgramRun {
    int status = -1;         // exit status, or -1 if it did not exit normally
    std::string transcript;  // its standard output
    std::string snapshots;   // the folder of its snapshots

    std::string path(int n, const char* ext) const {
        char name[32];
        std::snprintf(name, sizeof name, "/%04d.%s", n, ext);
        return snapshots + name;
    }
    bool has(int n, const char* ext) const { return std::filesystem::exists(path(n, ext)); }
    int count() const {
        int n = 0;
        while (has(n + 1, "png")) ++n;
        return n;
    }
    IndexedImage image(int n) const {
        IndexedImage img;
        EXPECT_TRUE(readPng(path(n, "png"), img)) << path(n, "png");
        return img;
    }
    std::string text(int n) const {
        std::ifstream f(path(n, "txt"));
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

// `program` with the input script `script`; `extraEnv` as NAME=VALUE lines.
inline ProgramRun runHeadless(const std::string& program, const std::string& script, const std::string& name,
                       const std::string& workDir = "", const std::vector<std::string>& extraEnv = {}) {
    namespace fs = std::filesystem;
    ProgramRun run;
    fs::path base = fs::temp_directory_path() / ("velmora-run-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(base);
    fs::create_directories(base / "snap");
    run.snapshots = (base / "snap").string();
    std::ofstream(base / "script") << script;

    std::string command = "cd '" + (workDir.empty() ? base.string() : workDir) + "' && env VELMORA_DISPLAY=headless";
    command += " VELMORA_INPUT='" + (base / "script").string() + "' VELMORA_SNAPSHOTS='" + run.snapshots + "'";
    for (const auto& e : extraEnv) command += " '" + e + "'";
    command += " '" + program + "' </dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.transcript.append(buf, n);
    int st = ::pclose(p);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
}

}  // namespace velmora::testing
