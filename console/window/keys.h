#pragma once
// The keys of the window's keyboard, as the program's keyboard buffer receives them.
#include <SDL_keyboard.h>

#include <optional>

#include "console/key.h"

namespace mesh::window {

// The key for a key press without a character (Enter, Esc, Backspace, Tab, the arrows and the
// cursor pad, F1 to F10); nothing for the keys whose characters come as typed text, and for keys
// the PC keyboard did not have.
std::optional<Key> key_without_character(SDL_Keycode key, Uint16 modifiers);

// The key of a typed character: printable ASCII only (the bytes of other characters in SDL's
// UTF-8 text are all above 127).
std::optional<Key> typed_key(char c);

}  // namespace mesh::window
