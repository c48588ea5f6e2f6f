// What a key pressed in the window means: a code for the program's key
// queue, one of the two codes of an extended key, a command of the teaching
// aids (the one key table), or a key of the window itself (Alt+Enter full
// screen, Ctrl+C the end). Typed text comes separately (SDL_TEXTINPUT).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "velmora/pc/key_queue.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace velmora::window {

struct KeyMeaning {
    enum Kind : std::uint8_t { Nothing, Code, Extended, Aid, FullScreen, End } kind = Nothing;
    std::uint8_t code = 0;              // Code
    ExtendedKey key = ExtendedKey::F1;  // Extended
    Command command = Command::None;    // Aid
    bool operator==(const KeyMeaning&) const = default;
};

// `repeat`: the key is held down. Only the step keys repeat, so that a held
// key grows a line at the key's rate.
KeyMeaning meaningOf(SDL_Keycode sym, Uint16 mod, bool repeat);

// The extended key of a host key, with Num Lock off the keypad as the cursor block.
bool extendedKeyOf(SDL_Keycode sym, Uint16 mod, ExtendedKey& key);

}  // namespace velmora::window
