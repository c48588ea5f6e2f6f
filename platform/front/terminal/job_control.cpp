// Ctrl-Z and fg: the shell gets its terminal back while the program is
// stopped, and the program takes it again when it continues.
#include <signal.h>

#include <cerrno>
#include <csignal>

#include "host_terminal.hpp"

namespace velmora::terminal {

namespace {

struct sigaction previousStop, previousContinue;
volatile std::sig_atomic_t installedHere = 0;

void onContinue(int) {
    const int e = errno;
    takeAgainAfterStop();
    errno = e;
}

void onStop(int) {
    const int e = errno;
    giveBackForStop();
    // Stop as the default action would, here: execution resumes after the
    // raise once the process is continued (SIGCONT's handler has run by then).
    struct sigaction dfl{}, ours{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTSTP, &dfl, &ours);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
    errno = e;
}

}  // namespace

void installJobControl() {
    if (installedHere) return;
    struct sigaction now{};
    // A shell without job control has SIGTSTP ignored: it stays so.
    if (::sigaction(SIGTSTP, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) return;
    struct sigaction stop{}, cont{};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    cont.sa_handler = onContinue;
    sigemptyset(&cont.sa_mask);
    cont.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &stop, &previousStop);
    ::sigaction(SIGCONT, &cont, &previousContinue);
    installedHere = 1;
}

void removeJobControl() {
    if (!installedHere) return;
    installedHere = 0;
    ::sigaction(SIGTSTP, &previousStop, nullptr);
    ::sigaction(SIGCONT, &previousContinue, nullptr);
}

}  // namespace velmora::terminal
