// The browser front end's calls into the page (page_calls.hpp): each one hands
// over to the page's own object, Module.velmoraPage (page/velmora-page.js).
// The two waits suspend the program: with Asyncify here, with JSPI in the
// page, which wraps them in WebAssembly.Suspending. A program that ends
// once woken ends by throwing through the wake-up: that is its end, not an
// error of the page, and goes no further (no browser reports it).
mergeInto(LibraryManager.library, {
#if ASYNCIFY
  $velmoraWake: function (wakeUp) {
    return function (value) {
      try {
        wakeUp(value);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus') && e !== 'unwind') throw e;
      }
    };
  },
  velmora_page_wait__deps: ['$velmoraWake'],
  velmora_page_wait_input__deps: ['$velmoraWake'],
#endif
  velmora_page_wait: function (ms) {
#if ASYNCIFY
    return Asyncify.handleSleep(function (wakeUp) { Module.velmoraPage.wait(ms, false).then(velmoraWake(wakeUp)); });
#else
    return Module.velmoraPage.wait(ms, false);
#endif
  },
  velmora_page_wait_input: function (ms) {
#if ASYNCIFY
    return Asyncify.handleSleep(function (wakeUp) { Module.velmoraPage.wait(ms, true).then(velmoraWake(wakeUp)); });
#else
    return Module.velmoraPage.wait(ms, true);
#endif
  },
  velmora_page_drawn_in_software: function () {
    return Module.velmoraPage.drawnInSoftware ? 1 : 0;
  },
  velmora_page_poll: function (events, max) {
    return Module.velmoraPage.poll(HEAP32, events >> 2, max);
  },
  velmora_page_setting: function (name, out, size) {
    var v = Module.velmoraPage.setting(UTF8ToString(name));
    return v === null ? -1 : stringToUTF8(v, out, size);
  },
  velmora_page_show_indexed: function (indices, palette) {
    Module.velmoraPage.showIndexed(indices ? HEAPU8.subarray(indices, indices + 64000) : null,
                                   palette ? HEAPU8.subarray(palette, palette + 768) : null);
  },
  velmora_page_show_rgba: function (rgba, width, height, first, end) {
    Module.velmoraPage.showRgba(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, first, end);
  },
  velmora_page_cursor: function (row, col, rgb) {
    Module.velmoraPage.cursor(row, col, rgb);
  },
  velmora_page_text: function (utf8, length, keyWaits) {
    Module.velmoraPage.text(UTF8ToString(utf8, length), keyWaits);
  },
  velmora_page_aid: function (command, id, label, key, what) {
    Module.velmoraPage.aid(command, UTF8ToString(id), UTF8ToString(label), UTF8ToString(key), UTF8ToString(what));
  },
  velmora_page_overlay: function (status, details, inspector, help) {
    Module.velmoraPage.overlay(UTF8ToString(status), UTF8ToString(details), UTF8ToString(inspector),
                               UTF8ToString(help));
  },
  velmora_page_magnifier: function (rgba, width, height) {
    Module.velmoraPage.magnifier(rgba ? HEAPU8.subarray(rgba, rgba + width * height * 4) : null, width, height);
  },
  velmora_page_paused: function (paused) {
    Module.velmoraPage.paused(!!paused);
  },
  velmora_page_screenshot: function (name) {
    Module.velmoraPage.screenshot(UTF8ToString(name));
  },
  velmora_page_record: function (name) {
    Module.velmoraPage.record(name ? UTF8ToString(name) : null);
  },
});
