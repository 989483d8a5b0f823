#pragma once
// A key as the keyboard buffer delivers it: one character, or two (NUL and the PC scan code) for
// keys without a character, such as the arrow keys.
#include <string>

namespace mesh {

using Key = std::string;

namespace keys {
inline const Key enter{"\r"};
inline const Key escape{"\x1b"};
inline const Key backspace{"\b"};
inline const Key tab{"\t"};
inline const Key up{std::string{'\0', 'H'}};
inline const Key left{std::string{'\0', 'K'}};
inline const Key right{std::string{'\0', 'M'}};
inline const Key down{std::string{'\0', 'P'}};
}  // namespace keys

}  // namespace mesh
