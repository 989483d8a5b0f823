#pragma once
// A key as the keyboard buffer delivers it: a character, or for a key without one (the arrow
// keys, the function keys) NUL and the PC scan code, as two characters would be.
namespace mesh {

struct Key {
  char character = '\0';  // the key's character; NUL for a key without one
  char scan = '\0';       // for a key without a character: its scan code

  friend constexpr bool operator==(Key, Key) = default;

  // A character that the screen can show: the typed text of an answer.
  constexpr bool printable() const { return scan == '\0' && character >= ' ' && character <= '~'; }
  // The key is this one character (and not a key without a character).
  constexpr bool is(char c) const { return scan == '\0' && character == c; }
};

// The key of a key press without a character.
constexpr Key scan_code(char code) { return {'\0', code}; }

namespace keys {
inline constexpr Key enter{'\r'};
inline constexpr Key escape{'\x1b'};
inline constexpr Key backspace{'\b'};
inline constexpr Key tab{'\t'};
inline constexpr Key up = scan_code('H');
inline constexpr Key left = scan_code('K');
inline constexpr Key right = scan_code('M');
inline constexpr Key down = scan_code('P');
inline constexpr Key home = scan_code('G');
inline constexpr Key end = scan_code('O');
inline constexpr Key page_up = scan_code('I');
inline constexpr Key page_down = scan_code('Q');
inline constexpr Key insert = scan_code('R');
inline constexpr Key del = scan_code('S');
// F1 to F10, n from 1 to 10.
constexpr Key function(int n) { return scan_code(static_cast<char>(';' + (n - 1))); }
}  // namespace keys

}  // namespace mesh
