/*
 * Turns raw fuzz bytes into a timed key script, and models and prints those keys for the checks.
 * The decoder walks the input once, carrying a running delay that it stamps on each key it adds.
 * The line model and the printer work on single keys and share no state with it.
 */
#include <cstdio>

#include "tests/fuzz/check.h"

namespace mesh::fuzz {
namespace {

// A byte below 0x80 as a key; a higher byte as a one-character key holding it.
Key plain_key(std::uint8_t b) {
  switch (b) {
    case '\n':
    case '\r': return keys::enter;
    case 0x08: return keys::backspace;
    case 0x1B: return keys::escape;
    case 0x7F: return keys::left;
    default: return Key{static_cast<char>(b)};
  }
}

}  // namespace

std::vector<ScriptedKey> keys_from_bytes(const std::uint8_t* data, std::size_t size) {
  std::vector<ScriptedKey> keys;
  int delay = 0;
  const auto add = [&](Key key) { keys.push_back({key, delay}); };
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b < 0x80) {
      add(plain_key(b));
      continue;
    }
    const bool has_operand = i + 1 < size;
    switch (b & 0x0F) {
      case 0: add(keys::left); break;
      case 1: add(keys::up); break;
      case 2: add(keys::right); break;
      case 3: add(keys::down); break;
      case 4:
        // Taking the operand advances i, so the loop does not read it again as a key; a lead byte
        // that ends the input adds nothing.
        if (has_operand) add(scan_code(static_cast<char>(data[++i])));
        break;
      case 5:
        if (has_operand) add(Key{static_cast<char>(data[++i])});
        break;
      case 6:
        if (has_operand) {
          // The operand goes through plain_key, so a byte from 0x80 up is held as a character and
          // repeats cannot nest.
          const Key key = plain_key(data[++i]);
          for (int n = 0; n < 64; ++n) add(key);
        }
        break;
      // The delay adds up and is never reset: 0x97 gives 1 + 1 = 2, and a later 0x87 makes it 3.
      case 7: delay += 1 + ((b >> 4) & 7); break;
      case 8: add(keys::backspace); break;
      case 9: add(keys::escape); break;
      case 10: add(keys::enter); break;
      case 11: add(Key{'.'}); break;
      case 12: add(Key{'-'}); break;
      case 13: add(Key{'e'}); break;
      case 14: add(Key{','}); break;
      case 15: add(Key{'"'}); break;
    }
  }
  return keys;
}

void TypedLine::follow(const Key& key, std::size_t capacity) {
  if (key == keys::backspace || key == keys::left) {
    if (!text.empty()) text.pop_back();
  } else if (key == keys::escape) {
    // A character typed at full capacity falls through here and is dropped.
    text.clear();
  } else if (key.printable() && text.size() < capacity) {
    text.push_back(key.character);
  }
}

std::string describe(const Key& key) {
  if (key == keys::enter) return "\\n";
  if (key == keys::escape) return "\\e";
  if (key == keys::backspace) return "\\b";
  if (key == keys::left) return "\\l";
  if (key == keys::up) return "\\u";
  if (key.is('\\')) return "\\\\";
  std::string text;
  const char bytes[] = {key.character, key.scan};
  for (std::size_t i = 0; i < (key.scan == '\0' ? 1u : 2u); ++i) {
    const char c = bytes[i];
    // Unsigned, so that a byte such as 0xE9 prints as <E9> and is not sign-extended where char is
    // signed.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u <= 0x7E) {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", u);
      text += hex;
    }
  }
  return text;
}

}  // namespace mesh::fuzz
