/*
 * Creates output files so that a failure does not leave a half-written one under the wanted name.
 * Plain files are usually written under a temporary name beside the target and renamed onto it
 * once closed; FIFOs and devices are written directly. openOutput fills an OutputFile that must
 * then go to either finishOutput, which puts the file in place, or abandonOutput, which drops it.
 * replaceFile does the whole sequence in one call, around a writer given by the caller.
 */
#include "velmora/outputs/safe_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velmora {

// O_EXCL makes this fail with EEXIST when the name is taken, even by a dangling link, so an
// existing file is never opened or cut.
int createNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Finds one number that is free for all the extensions and takes it by creating the files, which
// stay behind empty. Returns the shared stem, or "" on failure.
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
        // Gives back a partly taken number: with .gif and .png asked for and only velmora-0001.png
        // present, the new velmora-0001.gif is removed and 0002 is tried.
        for (const std::string& p : made) ::unlink(p.c_str());
        // Any other error, such as a missing folder, would meet the next number too, so the search
        // ends.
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
        // Only a taken name is worth another attempt.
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
    // Cleared so that a writer that fails without setting errno is reported as EIO, not with some
    // older error.
    errno = 0;
    bool ok = write(f) && std::fflush(f) == 0;
    // Kept before fclose, which may change errno.
    int e = errno;
    // The stream is closed whether or not the writing went well, and an error seen only at closing
    // still prevents the rename.
    if (std::fclose(f) != 0 && ok) ok = false, e = errno;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, e = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(e);
    }
    return true;
}

bool openOutput(const std::string& path, const char* what, OutputFile& out, std::string* error, bool takenForUs) {
    out = OutputFile{};
    out.path = path;
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write " + std::string(what) + path + ": " + why;
        return false;
    };
    struct stat st {};
    // lstat looks at the name itself, so a link is seen as a link and refused below.
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(std::strerror(errno));
    if (exists && S_ISLNK(st.st_mode)) return fail(std::strerror(ELOOP));  // never through a link
    if (exists && S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
    if (exists && !S_ISREG(st.st_mode)) {
        // A FIFO with no reader fails at once (ENXIO) rather than waiting.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return fail(errno == ENXIO ? std::string("nothing reads from it (start the reader of the FIFO first)")
                                       : std::strerror(errno));
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // from now on, written as any file
        out.fd = fd;
        out.writing = path;
        return true;
    }
    // Renaming over a file needs rights on the folder only, so without this check a read-only file
    // would be replaced.
    if (exists && ::access(path.c_str(), W_OK) != 0) return fail(std::strerror(errno));
    // A file already taken for the caller is emptied and written in place. writing equals path, so
    // the rename in finishOutput changes nothing, while abandonOutput removes the file itself.
    if (exists && takenForUs) {
        out.fd = ::open(path.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (out.fd < 0) return fail(std::strerror(errno));
        out.writing = path;
        out.plain = true;
        return true;
    }
    for (int attempt = 0; out.fd < 0 && attempt < 100; ++attempt) {
        out.writing = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        out.fd = ::open(out.writing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out.fd < 0 && errno != EEXIST) break;
    }
    if (out.fd < 0) return fail(std::strerror(errno));
    // What replaces a file keeps that file's permissions.
    if (exists) static_cast<void>(::fchmod(out.fd, st.st_mode & 07777));
    out.plain = true;
    return true;
}

bool finishOutput(OutputFile& f) {
    bool ok = true;
    int e = 0;
    if (f.fd >= 0 && ::close(f.fd) != 0) ok = false, e = errno;
    f.fd = -1;
    // Renamed only after a clean close; if either step fails, the file under the writing name is
    // removed.
    if (f.plain && ok && ::rename(f.writing.c_str(), f.path.c_str()) != 0) ok = false, e = errno;
    if (f.plain && !ok) ::unlink(f.writing.c_str());
    f.plain = false;
    // The unlink may have changed errno, and callers read it for their message; on success it is
    // 0.
    errno = e;
    return ok;
}

void abandonOutput(OutputFile& f) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    if (f.plain) ::unlink(f.writing.c_str());
    f.plain = false;
}

}  // namespace velmora
