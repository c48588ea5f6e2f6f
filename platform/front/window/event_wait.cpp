/*
 * Tells whether window events may be waiting, and sleeps until one may be or a deadline comes. The
 * constructor tries to get the X connection's descriptor; if any step fails, fd_ stays -1 and both
 * methods take the SDL way. With a descriptor, the queues in memory are looked at before the
 * socket.
 */
#include "event_wait.hpp"

#include <SDL_syswm.h>
#include <errno.h>
#include <poll.h>
#include <time.h>

#include <algorithm>

namespace velmora::window {

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    // SDL wants its version filled in before it will describe the window.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
    // Xlib is SDL's, loaded already: asked through it, not linked again.
    xlib_ = SDL_LoadObject("libX11.so.6");
    if (!xlib_) return;
    auto connection = reinterpret_cast<int (*)(Display*)>(SDL_LoadFunction(xlib_, "XConnectionNumber"));
    eventsQueued_ = reinterpret_cast<int (*)(void*, int)>(SDL_LoadFunction(xlib_, "XEventsQueued"));
    if (!connection || !eventsQueued_) return;
    display_ = wm.info.x11.display;
    fd_ = connection(wm.info.x11.display);
#else
    (void)window;
#endif
}

EventWait::~EventWait() {
    if (xlib_) SDL_UnloadObject(xlib_);
}

bool EventWait::mayHaveEvents() {
    if (fd_ < 0) return true;
    // Events SDL or Xlib took in already (a reply read while drawing brings
    // the events before it along), then the socket itself.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    if (eventsQueued_(display_, 0 /* QueuedAlready */) > 0) return true;
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// A false return can come before `until`, when a signal ends the ppoll or only the whole
// milliseconds have been slept, so the caller must look at the clock itself.
bool EventWait::waitUntil(RealTime until) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds(0)) return false;
    if (fd_ >= 0) {
        // An event already read into a queue no longer shows on the socket, and ppoll would sleep
        // on past it.
        if (mayHaveEvents()) return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{time_t(ns / 1000000000), long(ns % 1000000000)};
        pollfd p{fd_, POLLIN, 0};
        return ppoll(&p, 1, &wait, nullptr) > 0;
    }
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(left).count();
    // With a null event SDL leaves the event in its queue for the caller to fetch. A wait of 2.7
    // ms lasts 2 ms here; a further call sleeps the rest below.
    if (ms > 0) return SDL_WaitEventTimeout(nullptr, int(std::min<long long>(ms, 1 << 30))) == 1;
    const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
    const timespec abs{time_t(at / 1000000000), long(at % 1000000000)};
    // The time is absolute, so starting again after a signal does not lengthen the sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &abs, nullptr) == EINTR) {
    }
    return false;
}

}  // namespace velmora::window
