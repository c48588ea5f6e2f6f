#include "velmora/host/signal_cleanups.hpp"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <iterator>

#include "velmora/host/ending_signals.hpp"

namespace velmora {

namespace {

constexpr int perStage = 4;
std::atomic<SignalCleanup> cleanups[cleanupStages][perStage];

struct sigaction previous[std::size(endingSignals)];
bool installed[std::size(endingSignals)];
bool handlersInstalled = false;

sigset_t endingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : endingSignals) sigaddset(&set, sig);
    return set;
}

void onEndingSignal(int sig) {
    const int e = errno;
    // Another ending signal (Ctrl-C typed twice, or one passed on by a
    // parent) waits until all is put right: it would end the process in the
    // middle of a recording's trailer.
    const sigset_t ending = endingSet();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    runSignalCleanups();
    // Then what would have happened without us: the handlers that were
    // there before, or the default actions. The signal raised here waits
    // for the mask to open.
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        if (installed[i]) ::sigaction(endingSignals[i], &previous[i], nullptr);
    ::raise(sig);
    sigdelset(&before, sig);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = e;
}

void installHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        struct sigaction now{};
        installed[i] = false;
        if (::sigaction(endingSignals[i], nullptr, &now) != 0) continue;
        if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;  // ignored stays ignored
        struct sigaction ours{};
        ours.sa_handler = onEndingSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_NODEFER;  // the mask is the handler's own business
        if (::sigaction(endingSignals[i], &ours, &previous[i]) == 0) installed[i] = true;
    }
}

}  // namespace

void addSignalCleanup(CleanupStage stage, SignalCleanup cleanup) {
    std::atomic<SignalCleanup>* slots = cleanups[int(stage)];
    for (int i = 0; i < perStage; ++i) {
        SignalCleanup expected = nullptr;
        if (slots[i].load() == cleanup) break;
        if (slots[i].compare_exchange_strong(expected, cleanup)) break;
    }
    installHandlers();
}

void runSignalCleanups() {
    for (auto& stage : cleanups)
        for (auto& slot : stage)
            if (SignalCleanup c = slot.load()) c();
}

}  // namespace velmora
