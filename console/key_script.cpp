/*
 * Converts key scripts to keys and keys back to script text. The reader holds two pieces of state,
 * a pending backslash and the delay so far; parse_key_script runs one reader over a whole script,
 * and link_keys builds on that.
 */
#include "console/key_script.h"

#include <array>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace mesh {

// A backslash and a completed \w return no key. In a\wb, a gets delay 0, the w raises the delay to
// 1, and b gets 1.
std::optional<ScriptedKey> KeyScriptReader::read(char c) {
  if (!in_escape_) {
    if (c == '\\') {
      in_escape_ = true;
      return std::nullopt;
    }
    return ScriptedKey{Key{c}, delay_};
  }
  // Cleared before the switch, so the escape is over even when this call throws.
  in_escape_ = false;
  switch (c) {
    case 'n': return ScriptedKey{keys::enter, delay_};
    case 'e': return ScriptedKey{keys::escape, delay_};
    case 'b': return ScriptedKey{keys::backspace, delay_};
    case 'l': return ScriptedKey{keys::left, delay_};
    case 'u': return ScriptedKey{keys::up, delay_};
    case '\\': return ScriptedKey{Key{'\\'}, delay_};
    case 'w':
      // Tested before the increment, because overflowing a signed int is undefined.
      if (delay_ == std::numeric_limits<int>::max())
        throw std::invalid_argument("the keys wait more than " + std::to_string(delay_) + " seconds");
      ++delay_;
      return std::nullopt;
    default: break;
  }
  // Without the unsigned type, a byte from 0x80 up could be negative and print with extra leading
  // f digits.
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= ' ' && byte <= '~') throw std::invalid_argument(std::string("unknown escape \\") + c);
  std::array<char, 8> hex{};
  std::snprintf(hex.data(), hex.size(), "\\x%02x", byte);
  throw std::invalid_argument(std::string("unknown escape: a backslash before the byte ") + hex.data());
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
  // Only the end of the script shows that a pending backslash has no partner; read cannot tell.
  if (reader.in_escape()) throw std::invalid_argument("the key script ends in a lone backslash");
  return keys;
}

std::string key_script_text(Key key) {
  if (key == keys::enter) return "\\n";
  if (key == keys::escape) return "\\e";
  if (key == keys::backspace) return "\\b";
  if (key == keys::left) return "\\l";
  // Must come before the printable test, which a backslash also passes; written singly it would
  // start an escape.
  if (key.is('\\')) return "\\\\";
  if (key.printable()) return std::string(1, key.character);
  return "\\u";
}

std::vector<Key> link_keys(std::string_view script) {
  // Checked before parsing, so the work is bounded. The limit counts script characters, not keys:
  // \n counts as two.
  if (script.size() > longest_link_script)
    throw std::invalid_argument("the key script has " + std::to_string(script.size()) + " characters, more than " +
                                std::to_string(longest_link_script));
  std::vector<Key> keys;
  for (const ScriptedKey& key : parse_key_script(script)) keys.push_back(key.key);
  return keys;
}

}  // namespace mesh
