// What the page's script does for the browser front end (page_library.js).
// The two waits suspend the program and give the browser its turn; every
// other call returns at once. Texts are UTF-8; lists of lines are joined by
// newlines.
#pragma once

#include <cstdint>

extern "C" {
// Lets `ms` milliseconds pass (0: only the browser's turn). While the page is
// hidden the wait does not end, so a hidden page costs nothing.
void velmora_page_wait(int ms);
// As velmora_page_wait, but ends early when the user gives input.
void velmora_page_wait_input(int ms);
// Whether the browser composites the page in software (no GPU): there a
// shown frame costs it far more than a frame's time on the machine.
int velmora_page_drawn_in_software(void);
// Takes up to `max` input events of four ints each (see browser_input.hpp);
// returns how many were written.
int velmora_page_poll(std::int32_t* events, int max);
// The setting `name` (VELMORA_SPEED, ...) as the page's address gives it,
// written to `out` (at most `size` bytes with the final 0); its length, or
// -1 when the address has none.
int velmora_page_setting(const char* name, char* out, int size);
// Mode 13h through the colour registers: the 64000 indices and the 768 bytes
// of 8-bit palette, each null when it has not changed since the last call.
void velmora_page_show_indexed(const std::uint8_t* indices, const std::uint8_t* palette);
// Any other picture: width x height pixels of RGBA, of which the rows from
// `first` to before `end` changed.
void velmora_page_show_rgba(const std::uint8_t* rgba, int width, int height, int first, int end);
// The text screen's cursor: its cell and colour (0xRRGGBB), or row -1 for
// none. The page blinks it itself, as the VGA does (8 frames on, 8 off), so
// that a blink costs the page no new picture.
void velmora_page_cursor(int row, int col, int rgb);
// The text screen as text (empty in a graphics mode), for the page's reading
// view and live region, with the program's key waits so far (the steps of a
// graphics picture).
void velmora_page_text(const char* utf8, int length, int keyWaits);
// One line of the teaching aids' key table, for the page's buttons: the
// command a button sends (a CommandEvent), a name for it, a short label, the
// key that works it and what it does.
void velmora_page_aid(int command, const char* id, const char* label, const char* key, const char* what);
// The teaching aids' overlay: the status line, the lines of detail, the
// inspector and the help (empty: none).
void velmora_page_overlay(const char* status, const char* details, const char* inspector, const char* help);
// The magnifier's picture, width x height RGBA; null hides it.
void velmora_page_magnifier(const std::uint8_t* rgba, int width, int height);
// Whether the machine stands paused, for the page's buttons.
void velmora_page_paused(int paused);
// The page saves the canvas as `name` (a PNG, the browser's own encoder).
void velmora_page_screenshot(const char* name);
// The page records the canvas to `name` (the browser's video recorder);
// null stops and saves the recording.
void velmora_page_record(const char* name);
}
