// The signals whose default action ends the process. Whatever holds the host
// (the terminal's modes, a recording's file) must be put right on each of them
// before the process goes.
#pragma once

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

}  // namespace velmora
