// Waiting for the window's events to the nanosecond. On X11 the events come
// on one socket: the wait is a ppoll on it, and a look for events costs a
// poll of it (no reads) unless something is there. Elsewhere SDL's own wait
// in whole milliseconds, the rest of the last one slept.
#pragma once

#include <SDL.h>

#include <chrono>

namespace velmora::window {

class EventWait {
public:
    using RealTime = std::chrono::steady_clock::time_point;
    explicit EventWait(SDL_Window* window);
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // True when an event may be waiting (false only when surely none is).
    bool mayHaveEvents();
    // Sleeps until an event may be waiting or `until`; true for an event.
    bool waitUntil(RealTime until);

private:
    int fd_ = -1;            // the X connection; -1: SDL waits
    void* display_ = nullptr;
    int (*eventsQueued_)(void*, int) = nullptr;  // Xlib's XEventsQueued
    void* xlib_ = nullptr;
};

}  // namespace velmora::window
