/*
 * Chooses the folder that screenshots go to, reading settings through a lookup function. A folder
 * named in VELMORA_SHOTS is binding: it is used, or the call fails with a message. Without one,
 * the pictures folder, the current folder and the home folder are tried in that order, and the
 * first that can be written wins. The pictures folder is the one named in user-dirs.dirs, or else
 * Pictures under the home folder.
 */
#include "velmora/present/shots_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace velmora {

namespace {

// Creating a file in a folder needs both write and search permission, so both are asked for. stat
// follows links, so a link to a folder counts.
bool writableFolder(const std::filesystem::path& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(p.c_str(), W_OK | X_OK) == 0;
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, with $HOME put in;
// empty when the file does not name it.
std::filesystem::path fromUserDirs(const std::filesystem::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The key must open the line, so one commented out with # is passed over.
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos) return {};
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        else if (value.empty() || value[0] != '/') return {};  // the format allows only these two
        // The folder set to the home folder itself means "none".
        auto bare = [](std::string p) {
            while (p.size() > 1 && p.back() == '/') p.pop_back();
            return std::filesystem::path(p).lexically_normal();
        };
        // With home /home/a, the value $HOME/ becomes /home/a/, is trimmed to /home/a and matches,
        // so picturesFolder falls back to /home/a/Pictures.
        if (bare(value) == bare(home)) return {};
        return value;
    }
    return {};
}

}  // namespace

std::filesystem::path picturesFolder(const SettingLookup& lookup) {
    const char* home = lookup("HOME");
    if (!home || !*home) return {};
    const char* config = lookup("XDG_CONFIG_HOME");
    const std::filesystem::path dirs =
        (config && *config ? std::filesystem::path(config) : std::filesystem::path(home) / ".config") /
        "user-dirs.dirs";
    std::filesystem::path named = fromUserDirs(dirs, home);
    return named.empty() ? std::filesystem::path(home) / "Pictures" : named;
}

// Returns false only over VELMORA_SHOTS, and then out is left as it was.
bool shotsFolder(const SettingLookup& lookup, const std::filesystem::path& current, std::filesystem::path& out,
                 std::string& error, bool make) {
    if (const char* given = lookup("VELMORA_SHOTS"); given && *given) {
        // Relative, it is taken from the folder the user started in.
        const std::string whole = wholePath(given, current);
        const char* dir = whole.c_str();
        struct stat st;
        // With make false nothing is created: a missing folder is accepted if its parent could
        // take it.
        if (::stat(dir, &st) != 0 && !make) {
            std::filesystem::path parent = std::filesystem::path(dir).lexically_normal().parent_path();
            if (errno == ENOENT && writableFolder(parent.empty() ? "." : parent)) {
                out = dir;
                return true;
            }
            error = std::string("VELMORA_SHOTS: cannot make the folder ") + dir + ": " +
                    std::strerror(errno == ENOENT ? EACCES : errno);
            return false;
        }
        if (::stat(dir, &st) != 0 && ::mkdir(dir, 0777) != 0) {
            error = std::string("VELMORA_SHOTS: cannot make the folder ") + dir + ": " + std::strerror(errno);
            return false;
        }
        // Catches a plain file of that name too, which the stat above lets through.
        if (!writableFolder(dir)) {
            error = std::string("VELMORA_SHOTS: ") + dir + " is not a folder that can be written";
            return false;
        }
        out = dir;
        return true;
    }
    const char* home = lookup("HOME");
    // An unset home gives empty paths here, which writableFolder turns down.
    for (const std::filesystem::path& p : {picturesFolder(lookup), current, std::filesystem::path(home ? home : "")})
        if (writableFolder(p)) {
            out = p;
            return true;
        }
    // Nowhere to write: a screenshot will say why when it is asked for.
    out = current;
    return true;
}

}  // namespace velmora
