// What the page's script does for the browser front end (page_library.js).
// The two waits suspend the program and give the browser its turn; every
// other call returns at once.
#pragma once

#include <cstdint>

extern "C" {
// Lets `ms` milliseconds pass (0: only the browser's turn). While the page is
// hidden the wait does not end, so a hidden page costs nothing.
void velmora_page_wait(int ms);
// As velmora_page_wait, but ends early when the user gives input.
void velmora_page_wait_input(int ms);
// Takes up to `max` input events of four ints each (see browser_input.hpp);
// returns how many were written.
int velmora_page_poll(std::int32_t* events, int max);
// Mode 13h through the colour registers: the 64000 indices and the 768 bytes
// of 8-bit palette, each null when it has not changed since the last call.
void velmora_page_show_indexed(const std::uint8_t* indices, const std::uint8_t* palette);
// Any other picture: width x height pixels of RGBA, of which the rows from
// `first` to before `end` changed.
void velmora_page_show_rgba(const std::uint8_t* rgba, int width, int height, int first, int end);
// The text screen as UTF-8 text, for the page's live region.
void velmora_page_text(const char* utf8, int length);
// Whether the machine stands paused, for the page's buttons.
void velmora_page_paused(int paused);
}
