// A folder of a test's own, made empty under the system's temporary folder
// with a name no other run can have, and removed with all it holds when the
// test is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace velmora::testing {

class ScratchFolder {
public:
    // `name` says whose folder it is (velmora-NAME-XXXXXX).
    explicit ScratchFolder(const std::string& name = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("velmora-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
    operator const std::filesystem::path&() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace velmora::testing
