#pragma once
// The key script: keys written as text, as meshshot takes them (--keys), as the offscreen console
// of the tests types them, and as a link to a screen of the web page holds them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace mesh {

struct ScriptedKey {
  Key key;
  int delay_seconds = 0;  // the key arrives this many simulated seconds after the start
};

// Reads a key script, UTF-8 text: "\n" is Enter, "\e" Esc, "\b" Backspace, "\l" Left arrow,
// "\u" Up arrow, "\\" a backslash, and "\w" makes the keys after it arrive one second later;
// every other ASCII character is that key. A character beyond ASCII (é, an emoji) is no key, as
// typing it in the window or the page is none, and neither is a byte that is no UTF-8. Throws
// std::invalid_argument for an unknown escape.
std::vector<ScriptedKey> parse_key_script(std::string_view script);

// The same reading a character at a time, for a script read as it goes (a keys file of any size).
class KeyScriptReader {
 public:
  // The key that the byte completes, if it completes one. Throws std::invalid_argument,
  // "unknown escape \q" or "unknown escape \é", for a backslash before a character that is no
  // escape (a control character or a byte that is no UTF-8 named in words), and when the keys
  // would wait longer than an int of seconds.
  std::optional<ScriptedKey> read(char c);
  // A backslash was read last, still waiting for its escape (or for the rest of its character).
  bool in_escape() const { return in_escape_; }
  // The delay of the keys read next, in seconds.
  int delay_seconds() const { return delay_; }

 private:
  // The bytes of a character beyond ASCII are taken together, so that it is one character; one
  // that breaks off before its last byte is none.
  std::optional<ScriptedKey> begin_character(unsigned char byte);
  std::optional<ScriptedKey> go_on_character(unsigned char byte);
  void break_off_character();
  std::optional<ScriptedKey> read_escape(char c);

  bool in_escape_ = false;
  int delay_ = 0;
  std::string character_;  // the bytes so far of a character of several, while more are to come
  int bytes_to_come_ = 0;
};

// The key script's notation of a key: "\n" Enter, "\e" Esc, "\b" Backspace, "\l" Left arrow,
// "\u" Up arrow, "\\" a backslash, a printable character as itself. The keys the notation has no
// name for (Tab, the other arrows, the cursor pad, the function keys) are written "\u": the
// program takes each of them as it takes Up (at a question and at the choice it does nothing,
// after a picture it ends the beep), so the script brings the program to the same screen.
std::string key_script_text(Key key);

// The longest key script a link to a screen may hold, in characters (é is one, as it is one typed):
// a few hundred pictures, all drawn before the page shows anything.
inline constexpr std::size_t longest_link_script = 2000;

// The keys of a link's key script, in order, without their delays: a replay gives the program
// every key as soon as it asks, and a delay changes only how often a picture beeps. Throws
// std::invalid_argument, with one line saying what is wrong, for a script that parse_key_script
// refuses or one longer than longest_link_script.
std::vector<Key> link_keys(std::string_view script);

}  // namespace mesh
