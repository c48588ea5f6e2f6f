// A file written in a few steps (a screenshot: its name taken, then the
// picture written beside it and renamed) is finished before a signal can end
// the process, never left empty or half written: the signals wait while a
// SignalsHeld lives.
#pragma once

#include <signal.h>

#include <cerrno>

namespace velmora {

class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &before_);
    }
    ~SignalsHeld() {
        const int e = errno;
        ::sigprocmask(SIG_SETMASK, &before_, nullptr);
        errno = e;
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace velmora
