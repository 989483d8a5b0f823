#pragma once
// What the fuzz targets share: a property check that stops the process where it fails (libFuzzer
// and the replay tool both report that as a failing input), and the reading of fuzz bytes as keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/key.h"
#include "console/offscreen/offscreen.h"

namespace mesh::fuzz {

[[noreturn]] inline void property_failed(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                          \
  do {                                                                                         \
    if (!(condition)) ::mesh::fuzz::property_failed(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)

// Reads fuzz bytes as keys. Plain text reads as typed text, so that seed files stay readable:
//   0x20..0x7E      that character
//   '\n', '\r'      Enter
//   0x08            Backspace
//   0x1B            Esc
//   0x7F            Left arrow
//   other 0x00..0x1F  that control character, as a key of its own
//   0x80..0xFF      by the low four bits:
//     0 Left, 1 Up, 2 Right, 3 Down arrow,
//     4 a two-character key: NUL and the next byte as its scan code,
//     5 a one-character key holding the next byte as it is (NUL and bytes above 0x7F included),
//     6 the next byte's key, 64 times over (long lines without long inputs),
//     7 the keys after it are typed 1 + (high bits) seconds later,
//     8..15 Backspace, Esc, Enter, '.', '-', 'e', ',', '"' (the keys that steer an answer).
std::vector<ScriptedKey> keys_from_bytes(const std::uint8_t* data, std::size_t size);

// The key script notation of the offscreen console for the same keys, for messages.
std::string describe(const Key& key);

// The line an answer should hold after each key, by the line editor's rules read on their own:
// a printable character (blank to tilde) is added while the line is shorter than its capacity,
// Backspace and Left take the last one away, Esc empties the line, every other key does nothing.
struct TypedLine {
  std::string text;
  void follow(const Key& key, std::size_t capacity);
};

}  // namespace mesh::fuzz
