/*
 * Turns script text into keys one byte at a time, and single keys back into text. The reader keeps
 * three things between bytes: a pending backslash, the seconds of delay so far, and a multi-byte
 * character not yet complete. Each byte passes through read(), which returns a key only when that
 * byte finishes one. parse_key_script() drives the reader over a whole script, and link_keys()
 * puts a length limit before it and drops the delays.
 */
#include "console/key_script.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace mesh {

namespace {

// How many bytes follow a UTF-8 character's first byte; -1 for a byte that begins none.
int bytes_after(unsigned char first) {
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 lie beyond Unicode, so
  // they fall through to -1, as does a continuation byte. The first byte of é, 0xC3, gives 1.
  if (first >= 0xC2 && first <= 0xDF) return 1;
  if (first >= 0xE0 && first <= 0xEF) return 2;
  if (first >= 0xF0 && first <= 0xF4) return 3;
  return -1;
}

[[noreturn]] void unknown_escape(const std::string& after) {
  throw std::invalid_argument("unknown escape: a backslash before " + after);
}

std::string byte_text(unsigned char byte) {
  std::array<char, 8> hex{};
  std::snprintf(hex.data(), hex.size(), "0x%02x", byte);
  return hex.data();
}

}  // namespace

std::optional<ScriptedKey> KeyScriptReader::read(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (bytes_to_come_ > 0) {
    if ((byte & 0xC0) == 0x80) return go_on_character(byte);
    break_off_character();  // and this byte is read afresh
  }
  // Tested before the pending escape, so that a backslash before é collects both bytes and the
  // error can name the whole character.
  if (byte >= 0x80) return begin_character(byte);
  if (in_escape_) return read_escape(c);
  if (c == '\\') {
    in_escape_ = true;
    return std::nullopt;
  }
  return ScriptedKey{Key{c}, delay_};
}

std::optional<ScriptedKey> KeyScriptReader::begin_character(unsigned char byte) {
  const int after = bytes_after(byte);
  if (after > 0) {
    character_.assign(1, static_cast<char>(byte));
    bytes_to_come_ = after;
    return std::nullopt;
  }
  if (in_escape_) {
    in_escape_ = false;
    unknown_escape("the byte " + byte_text(byte) + " (not UTF-8 text)");
  }
  return std::nullopt;  // a byte that is no character is no key either
}

std::optional<ScriptedKey> KeyScriptReader::go_on_character(unsigned char byte) {
  character_ += static_cast<char>(byte);
  if (--bytes_to_come_ > 0) return std::nullopt;
  // The flag is cleared before the throw, so a caller that catches the error can go on reading
  // with the next byte.
  if (in_escape_) {
    in_escape_ = false;
    throw std::invalid_argument("unknown escape \\" + character_);
  }
  return std::nullopt;  // a whole character, and no key
}

void KeyScriptReader::break_off_character() {
  bytes_to_come_ = 0;
  if (!in_escape_) return;  // what came of it is no character
  in_escape_ = false;
  unknown_escape("the byte " + byte_text(static_cast<unsigned char>(character_.front())) + " (not UTF-8 text)");
}

std::optional<ScriptedKey> KeyScriptReader::read_escape(char c) {
  in_escape_ = false;
  switch (c) {
    case 'n': return ScriptedKey{keys::enter, delay_};
    case 'e': return ScriptedKey{keys::escape, delay_};
    case 'b': return ScriptedKey{keys::backspace, delay_};
    case 'l': return ScriptedKey{keys::left, delay_};
    case 'u': return ScriptedKey{keys::up, delay_};
    case '\\': return ScriptedKey{Key{'\\'}, delay_};
    case 'w':
      // Checked before the increment, because overflowing a signed int is undefined. Delays add
      // up: in "a\w\wb" a arrives at 0 seconds and b at 2.
      if (delay_ == std::numeric_limits<int>::max())
        throw std::invalid_argument("the keys wait more than " + std::to_string(delay_) + " seconds");
      ++delay_;
      return std::nullopt;
    // These cases need no break, since unknown_escape() never returns.
    case '\n': unknown_escape("a line break");
    case '\r': unknown_escape("a carriage return");
    case '\t': unknown_escape("a Tab");
    case ' ': unknown_escape("a blank");
    default: break;
  }
  if (c > ' ' && c <= '~') throw std::invalid_argument(std::string("unknown escape \\") + c);
  unknown_escape("the control character " + byte_text(static_cast<unsigned char>(c)));
}

std::vector<ScriptedKey> parse_key_script(std::string_view script) {
  std::vector<ScriptedKey> keys;
  KeyScriptReader reader;
  for (const char c : script) {
    std::optional<ScriptedKey> key;
    try {
      key = reader.read(c);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string(e.what()) + " in the key script");
    }
    if (key) keys.push_back(*key);
  }
  // Also true when the script ends inside a multi-byte character after a backslash; without the
  // backslash, such a cut-off character is dropped silently.
  if (reader.in_escape()) throw std::invalid_argument("the key script ends in a lone backslash");
  return keys;
}

std::string key_script_text(Key key) {
  if (key == keys::enter) return "\\n";
  if (key == keys::escape) return "\\e";
  if (key == keys::backspace) return "\\b";
  if (key == keys::left) return "\\l";
  // Must come before the printable test: a backslash is printable too, and written singly it would
  // read back as the start of an escape.
  if (key.is('\\')) return "\\\\";
  if (key.printable()) return std::string(1, key.character);
  return "\\u";
}

std::vector<Key> link_keys(std::string_view script) {
  // The characters: every byte but those that go on a character of several.
  const auto characters = static_cast<std::size_t>(std::count_if(
      script.begin(), script.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  // Counted before parsing, so an overlong script is refused without building its keys. An escape
  // counts as written: "\né" is four bytes and three characters.
  if (characters > longest_link_script)
    throw std::invalid_argument("the key script has " + std::to_string(characters) + " characters, more than " +
                                std::to_string(longest_link_script));
  std::vector<Key> keys;
  for (const ScriptedKey& key : parse_key_script(script)) keys.push_back(key.key);
  return keys;
}

}  // namespace mesh
