/*
 * Writes a whole buffer to a file descriptor, resuming after short writes and interruptions until
 * all is out or an error stops it.
 */
#include "velmora/outputs/write_all.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

// A result below `n` means failure; only then is `*failure` set, so a caller clears it beforehand.
std::size_t writeAll(int fd, const void* data, std::size_t n, int* failure) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, p + done, n - done);
        if (w > 0) {
            done += std::size_t(w);
            continue;
        }
        // A write of 0 bytes sets no errno, which would be stale here.
        const int why = w == 0 ? ENOSPC : errno;
        if (why == EINTR) continue;
        if (why == EAGAIN || why == EWOULDBLOCK) {
            // Non-blocking and full: one that takes nothing for a second is not coming back.
            pollfd out{fd, POLLOUT, 0};
            // An error or hang-up also counts as ready; the next write then reports it.
            if (::poll(&out, 1, 1000) > 0) continue;
            if (failure) *failure = ETIMEDOUT;
            return done;
        }
        if (failure) *failure = why;
        return done;
    }
    return done;
}

bool writeAll(int fd, const char* text) {
    const std::size_t n = std::strlen(text);
    // An empty text succeeds without any write.
    return writeAll(fd, text, n) == n;
}

}  // namespace velmora
