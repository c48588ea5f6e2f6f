// Runs one of the programs headless, as a user's script would, and collects
// what it left: its exit status, its transcript and its snapshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.hpp"
#include "tests/support/scratch_folder.hpp"
#include "velmora/outputs/snapshot.hpp"

namespace velmora::testing {

struct ProgramRun {
    int status = -1;         // as runCommand says it
    std::string transcript;  // its standard output
    std::string errors;      // its standard error
    std::string snapshots;   // the folder of its snapshots
    std::shared_ptr<ScratchFolder> folder;  // the run's own: snapshots and script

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
// It runs in `workDir`, or else in the run's own scratch folder.
inline ProgramRun runHeadless(const std::string& program, const std::string& script, const std::string& name,
                              const std::string& workDir = "", const std::vector<std::string>& extraEnv = {}) {
    ProgramRun run;
    run.folder = std::make_shared<ScratchFolder>("run-" + name);
    const ScratchFolder& base = *run.folder;
    std::filesystem::create_directories(base / "snap");
    run.snapshots = (base / "snap").string();
    std::ofstream(base / "script") << script;

    std::string command = "cd '" + (workDir.empty() ? base.string() : workDir) + "' && env VELMORA_DISPLAY=headless";
    command += " VELMORA_INPUT='" + (base / "script").string() + "' VELMORA_SNAPSHOTS='" + run.snapshots + "'";
    for (const auto& e : extraEnv) command += " '" + e + "'";
    command += " '" + program + "'";
    CommandResult r = runCommand(command);
    run.status = r.status;
    run.transcript = std::move(r.out);
    run.errors = std::move(r.err);
    return run;
}

}  // namespace velmora::testing
