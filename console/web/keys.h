#pragma once
// The keys of a web page's keyboard, as the program's keyboard buffer receives them. The page
// names a key press by its KeyboardEvent.key: the typed character, or a name such as "Enter" or
// "ArrowLeft" for a key without one.
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"

namespace mesh::web {

// The key of a key press, with the meaning the window gives the same key: a printable ASCII
// character; Enter, Esc, Backspace and Tab; the arrows and the cursor pad; F1 to F10. Nothing for
// other characters and for keys the PC keyboard did not have. (With Num Lock off the page names
// the keypad's keys as the cursor pad's, so the keypad needs no rule of its own.)
std::optional<Key> key_named(std::string_view name);

// The names of the keys without a character that key_named knows, each followed by a blank: the
// page holds these, and the printable characters, back from the browser's own use.
std::string key_names();

}  // namespace mesh::web
