// Where the keys' screenshots and recordings go: the folder the setting
// names, the user's pictures folder, the current folder, or home when the
// current one cannot be written (the lesson launcher's read-only lessons).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "velmora/present/settings.hpp"
#include "tests/support/scratch_folder.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

class ShotsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home / ".config");
        fs::create_directories(started);
    }

    // The folder readSettings picks from `env` (HOME is the test's home).
    std::string folderFor(std::map<std::string, std::string> env, std::string* error = nullptr) {
        env.emplace("HOME", home.string());
        Settings s;
        std::string why;
        const bool ok = readSettings(
            [&](const char* name) -> const char* {
                auto it = env.find(name);
                return it == env.end() ? nullptr : it->second.c_str();
            },
            s, why);
        if (error) *error = why;
        EXPECT_EQ(ok, error == nullptr) << why;
        return ok ? s.shotsDir : "";
    }

    ScratchFolder root_{"shots"};
    const fs::path home = root_ / "home";
    const fs::path started = home / "lesson-notes";  // where the user started the launcher
};

TEST_F(ShotsFolder, TheSettingThenPicturesThenTheCurrentFolderThenHome) {
    const std::string cwd = fs::current_path().string();
    // Even root cannot write a process's folder in /proc.
    const std::string readOnly = "/proc/self";
    ASSERT_NE(::access(readOnly.c_str(), W_OK), 0);
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        const char* makeFolder;  // under home, before the run ("" none)
        const char* userDirs;    // the user-dirs.dirs line ("" no file)
        std::string expected;
    } cases[] = {
        {"the setting, made when missing", {{"VELMORA_SHOTS", (home / "given").string()}}, "Pictures", "",
         (home / "given").string()},
        {"the pictures folder", {{"VELMORA_LAUNCHED_FROM", started.string()}}, "Pictures", "",
         (home / "Pictures").string()},
        {"the pictures folder the desktop names", {{"VELMORA_LAUNCHED_FROM", started.string()}}, "Bilder",
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"", (home / "Bilder").string()},
        {"a named folder that is missing: the current one", {{"VELMORA_LAUNCHED_FROM", started.string()}},
         "Pictures", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", started.string()},
        {"no pictures folder: where the launcher was started", {{"VELMORA_LAUNCHED_FROM", started.string()}}, "",
         "", started.string()},
        {"no pictures folder: the current folder", {}, "", "", cwd},
        {"a read-only current folder: home", {{"VELMORA_LAUNCHED_FROM", readOnly}}, "", "", home.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / "given");
        fs::remove_all(home / "Pictures");
        fs::remove_all(home / "Bilder");
        fs::remove(home / ".config" / "user-dirs.dirs");
        if (*c.makeFolder) fs::create_directories(home / c.makeFolder);
        if (*c.userDirs) std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by the desktop\n" << c.userDirs << "\n";
        EXPECT_EQ(folderFor(c.env), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "the folder was not made";
    }
}

TEST_F(ShotsFolder, ASettingThatCannotBeAFolderIsRefused) {
    for (const char* bad : {"/proc/version", "/proc/self", "/nonexistent/shots"}) {
        SCOPED_TRACE(bad);
        std::string error;
        folderFor({{"VELMORA_SHOTS", bad}}, &error);
        EXPECT_NE(error.find("VELMORA_SHOTS"), std::string::npos) << error;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace velmora::testing
