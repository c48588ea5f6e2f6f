/*
 * Turns an SDL key press into its meaning, by tables for the extended keys and by fixed rules for
 * the rest. meaningOf tries the window's own combinations first, then control codes, then the
 * plain keys with a code, and last the extended keys, where a teaching aid's command wins over the
 * key itself. What matches nothing comes back as Nothing.
 */
#include "keys.hpp"

namespace velmora::window {

namespace {

struct ExtendedKeyOf {
    SDL_Keycode sym;
    ExtendedKey key;
};

const ExtendedKeyOf extendedKeys[] = {
    {SDLK_UP, ExtendedKey::Up},         {SDLK_DOWN, ExtendedKey::Down},         {SDLK_LEFT, ExtendedKey::Left},
    {SDLK_RIGHT, ExtendedKey::Right},   {SDLK_HOME, ExtendedKey::Home},         {SDLK_END, ExtendedKey::End},
    {SDLK_PAGEUP, ExtendedKey::PageUp}, {SDLK_PAGEDOWN, ExtendedKey::PageDown}, {SDLK_INSERT, ExtendedKey::Insert},
    {SDLK_DELETE, ExtendedKey::Delete}, {SDLK_F1, ExtendedKey::F1},             {SDLK_F2, ExtendedKey::F2},
    {SDLK_F3, ExtendedKey::F3},         {SDLK_F4, ExtendedKey::F4},             {SDLK_F5, ExtendedKey::F5},
    {SDLK_F6, ExtendedKey::F6},         {SDLK_F7, ExtendedKey::F7},             {SDLK_F8, ExtendedKey::F8},
    {SDLK_F9, ExtendedKey::F9},         {SDLK_F10, ExtendedKey::F10},           {SDLK_F11, ExtendedKey::F11},
    {SDLK_F12, ExtendedKey::F12},
};

const ExtendedKeyOf keypadKeys[] = {
    {SDLK_KP_8, ExtendedKey::Up},     {SDLK_KP_2, ExtendedKey::Down},     {SDLK_KP_4, ExtendedKey::Left},
    {SDLK_KP_6, ExtendedKey::Right},  {SDLK_KP_7, ExtendedKey::Home},     {SDLK_KP_1, ExtendedKey::End},
    {SDLK_KP_9, ExtendedKey::PageUp}, {SDLK_KP_3, ExtendedKey::PageDown}, {SDLK_KP_0, ExtendedKey::Insert},
    {SDLK_KP_PERIOD, ExtendedKey::Delete},
};

// Leaves `key` untouched when the table does not have the symbol.
template <std::size_t N>
bool find(const ExtendedKeyOf (&table)[N], SDL_Keycode sym, ExtendedKey& key) {
    for (const auto& k : table)
        if (k.sym == sym) return key = k.key, true;
    return false;
}

}  // namespace

// Num Lock matters only for the keypad table; the separate cursor keys are found either way.
bool extendedKeyOf(SDL_Keycode sym, Uint16 mod, ExtendedKey& key) {
    return find(extendedKeys, sym, key) || (!(mod & KMOD_NUM) && find(keypadKeys, sym, key));
}

// `repeat` is looked at only for Alt+Enter and the aids' commands; codes and extended keys are
// returned again while the key is held.
KeyMeaning meaningOf(SDL_Keycode sym, Uint16 mod, bool repeat) {
    const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    // Must come before the switch, which would turn Enter into code 13. A held key gives Nothing,
    // so that the screen mode does not flip back and forth.
    if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) return {repeat ? KeyMeaning::Nothing : KeyMeaning::FullScreen};
    if (ctrl && !alt) {
        // Tested before the letter range, where Ctrl+C would become code 3. The other letters
        // count from 1: Ctrl+A is 1, Ctrl+Z is 26.
        if (sym == SDLK_c) return {KeyMeaning::End};
        if (sym >= SDLK_a && sym <= SDLK_z) return {KeyMeaning::Code, std::uint8_t(sym - SDLK_a + 1)};
    }
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {KeyMeaning::Code, 13};
    case SDLK_BACKSPACE: return {KeyMeaning::Code, 8};
    case SDLK_TAB: return {KeyMeaning::Code, 9};
    case SDLK_ESCAPE: return {KeyMeaning::Code, 27};
    default: break;
    }
    ExtendedKey key{};
    if (!extendedKeyOf(sym, mod, key)) return {};
    if (const Command c = commandFor(key); c != Command::None) {
        const bool repeats = c == Command::StepPixel || c == Command::StepFrame;
        // A held command key ends here as Nothing and does not fall through to its extended code.
        if (repeat && !repeats) return {};
        return {KeyMeaning::Aid, 0, key, c};
    }
    return {KeyMeaning::Extended, 0, key};
}

}  // namespace velmora::window
