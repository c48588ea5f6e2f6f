// The one loop that writes all of a buffer to a file descriptor: through
// interruptions, waiting a while for a full pipe or terminal, giving up on
// one that takes nothing. Async-signal-safe (write and poll only), so the
// signal handlers' last words go through it too.
#pragma once

#include <cstddef>

namespace velmora {

// Writes `n` bytes from `p` to `fd`. Returns how many were written; when not
// all, `*failure` (if given) holds why (an errno value; ENOSPC for a write
// that took nothing, ETIMEDOUT for a full one that stayed full for a second).
std::size_t writeAll(int fd, const void* p, std::size_t n, int* failure = nullptr);
// A string's bytes, up to its end (for messages made from literals).
bool writeAll(int fd, const char* text);

}  // namespace velmora
