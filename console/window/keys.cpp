/*
 * Turns SDL input into keys by two stateless routes: a press is looked up by its key code, a typed
 * byte is tested against a range. Either gives an empty optional when it has no key to offer.
 */
#include "console/window/keys.h"

namespace mesh::window {

std::optional<Key> key_without_character(SDL_Keycode key, Uint16 modifiers) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::enter;
    case SDLK_ESCAPE: return keys::escape;
    case SDLK_BACKSPACE: return keys::backspace;
    case SDLK_TAB: return keys::tab;
    case SDLK_UP: return keys::up;
    case SDLK_DOWN: return keys::down;
    case SDLK_LEFT: return keys::left;
    case SDLK_RIGHT: return keys::right;
    case SDLK_HOME: return keys::home;
    case SDLK_END: return keys::end;
    case SDLK_PAGEUP: return keys::page_up;
    case SDLK_PAGEDOWN: return keys::page_down;
    case SDLK_INSERT: return keys::insert;
    case SDLK_DELETE: return keys::del;
    default: break;
  }
  // SDL numbers F1 to F10 consecutively, so the distance from F1 gives the number: F10 is 9 past
  // F1 and yields 1 + 9 = 10.
  if (key >= SDLK_F1 && key <= SDLK_F10) return keys::function(1 + (key - SDLK_F1));
  // Without Num Lock the keypad is the cursor pad; with it, its digits come as text.
  if ((modifiers & KMOD_NUM) == 0) {
    switch (key) {
      case SDLK_KP_8: return keys::up;
      case SDLK_KP_2: return keys::down;
      case SDLK_KP_4: return keys::left;
      case SDLK_KP_6: return keys::right;
      case SDLK_KP_7: return keys::home;
      case SDLK_KP_1: return keys::end;
      case SDLK_KP_9: return keys::page_up;
      case SDLK_KP_3: return keys::page_down;
      case SDLK_KP_0: return keys::insert;
      case SDLK_KP_PERIOD: return keys::del;
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<Key> typed_key(char c) {
  // Where char is signed, UTF-8 bytes above 127 are negative and fail the first test; where
  // unsigned, they fail the second.
  if (c >= ' ' && c <= '~') return Key{c};
  return std::nullopt;
}

}  // namespace mesh::window
