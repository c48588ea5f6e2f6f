// Fewer wake-ups while a picture stands still. A program that redraws the
// same picture every frame (a menu polling the mouse and the retrace) would
// wake the host at every frame start only to show nothing new. Once frames
// have shown nothing new for a while, a real-time front end's wait for the
// next frame becomes a wait for input alone, a few frames long; when it ends
// (input came, or the last of those frames is due) the frames that came due
// meanwhile run at once, and only then is the input taken. The program sees
// the machine time it always sees, and each input at the frame it would have
// seen it at had the host woken every frame: input that comes between two
// frame starts reaches the program at the second. Such a wait never begins
// while a change waits to be shown, nor lasts past the frame in which the
// program runs again when it is not running meanwhile (a delay): a program
// that draws after a delay shows it on time. A change that a program
// polling every frame makes by itself after a still spell shows at most
// `framesAWait - 1` frames late; a reply to input is not late at all, as
// input ends the wait. The first frame that shows anything new brings back
// waits of one frame.
//
// Where showing a frame costs the host more than the frame's time (a page
// that the browser composites in software), every wait spans a few frames,
// the picture moving or not (`wakeEvery`), and of the frames that came due
// together only the last is shown (`laterFrameDue`): fewer frames are shown,
// each on machine time, and input is taken as above.
//
// A front end, in its wait for a frame (sleepUntil): asks `waitUntil`; when
// that is later than the frame, waits for input alone until then (handling
// none) and tells `woke`; when that says frames came due, returns at once.
// It keeps input where it is while `holdingInput`, tells `presented` after
// each frame, and runs `catchUp` before it waits for a key.
#pragma once

#include <chrono>
#include <cstdint>

#include "velmora/pc/machine.hpp"
#include "velmora/present/presentation.hpp"

namespace velmora {

class IdleWaits {
public:
    using RealTime = std::chrono::steady_clock::time_point;

    // Frames that showed nothing new before the waits grow: half a second.
    static constexpr int stillFrames = 30;
    // A wait for input alone spans this many frames at most: a tenth of a
    // second, a sixth of the machine's limit for a host that fell behind
    // (which would reset its clock).
    static constexpr int framesAWait = 6;

    // A frame was presented; `showedNew`: it showed anything new (picture,
    // status, panels), or the front end could not tell.
    void presented(bool showedNew) { still_ = showedNew ? 0 : still_ < stillFrames ? still_ + 1 : still_; }
    // Frames are to be waited for one by one again from now.
    void stir() { still_ = 0; }
    // Every wait spans `frames` frames, still picture or not (1: only over a
    // still picture, as above).
    void wakeEvery(int frames) { everyWait_ = frames; }

    // A front end is about to wait until `until`, when the next frame
    // starts: until when it may wait for input alone instead (`until`
    // itself: wait for the frame as ever). `shown`, where the front end
    // looks for changes through it, says whether a change waits to be shown.
    // Input held so far flows again: the frames due before it have run.
    RealTime waitUntil(Machine& m, RealTime until, Presentation* shown = nullptr);
    // That wait for input alone, meant to end at the frame start `until`,
    // ended at `now`. True when frames came due meanwhile: the front end
    // returns at once, handling no input, and they run; input is held until
    // the frame after `now` begins.
    bool woke(Machine& m, RealTime until, RealTime now);
    // Input stays where it is: frames due before it came are still to run.
    // (Never for longer than the machine's limit for a host that fell
    // behind: a program that lets no time pass still hears its Ctrl+C.)
    bool holdingInput(Machine& m) const {
        return holding_ && m.clock().now() < inputFrom_ && std::chrono::steady_clock::now() < wokeAt_ + holdLimit;
    }
    // Of the frames that came due together, one more follows this one: a
    // front end that shows fewer frames shows the last one only.
    bool laterFrameDue(Machine& m) const {
        return holdingInput(m) && m.clock().nextFrameStart(m.clock().now()) < inputFrom_;
    }
    // Before a key wait: the frames still due before held input run now.
    void catchUp(Machine& m);

private:
    static constexpr auto holdLimit = std::chrono::milliseconds(250);
    int still_ = 0;
    int everyWait_ = 1;
    bool holding_ = false;
    RetraceClock::Nanos inputFrom_ = 0;  // machine time: the frame start from which held input flows
    RealTime wokeAt_{};
};

}  // namespace velmora
