#include "velmora/outputs/safe_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velmora {

int createNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

std::string takeFreeName(const std::string& dir, std::initializer_list<const char*> extensions, std::string* error) {
    const std::string prefix = dir.empty() || dir == "." ? "" : dir + "/";
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "velmora-%04d", n);
        const std::string stem = prefix + name;
        std::vector<std::string> made;
        int failure = 0;
        for (const char* e : extensions) {
            const int fd = createNewFile(stem + e);
            if (fd < 0) {
                failure = errno;
                break;
            }
            ::close(fd);
            made.push_back(stem + e);
        }
        if (failure == 0) return stem;
        for (const std::string& p : made) ::unlink(p.c_str());
        if (failure != EEXIST) {
            if (error) *error = "cannot write in " + (prefix.empty() ? std::string("the current folder") : dir) + ": " +
                                std::strerror(failure);
            return "";
        }
    }
    if (error) {
        std::string all;
        for (const char* e : extensions) all += std::string(all.empty() ? "" : ", ") + "velmora-0001" + e + " to velmora-9999" + e;
        *error = all + " are all taken";
    }
    return "";
}

bool replaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string* error) {
    auto fail = [&](int e) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(e ? e : EIO);
        return false;
    };
    // A name of our own beside it, made new (so with the usual permissions).
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = createNewFile(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(errno);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(e);
    }
    errno = 0;
    bool ok = write(f) && std::fflush(f) == 0;
    int e = errno;
    if (std::fclose(f) != 0 && ok) ok = false, e = errno;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, e = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(e);
    }
    return true;
}

}  // namespace velmora
