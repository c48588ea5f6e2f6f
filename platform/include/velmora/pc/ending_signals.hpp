// The signals whose default action ends the process. Whatever holds the host
// (the terminal's modes, a recording's file) must be put right on each of them
// before the process goes.
#pragma once

#include <signal.h>

#include <cerrno>
#include <csignal>

namespace velmora {

inline constexpr int endingSignals[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGTRAP, SIGSYS,
    SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,   SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The ending signals wait while this lives: a file being written in a few
// steps (a screenshot: its name taken, then the picture written beside it and
// renamed) is finished before the process goes, never left empty or half.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int sig : endingSignals) sigaddset(&ending, sig);
        ::sigprocmask(SIG_BLOCK, &ending, &before_);
    }
    ~EndingSignalsHeld() {
        const int e = errno;
        ::sigprocmask(SIG_SETMASK, &before_, nullptr);
        errno = e;
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace velmora
