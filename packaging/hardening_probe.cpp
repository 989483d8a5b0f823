// The hardening probe of the package check: compiled with the flags the programs are compiled
// with, it holds calls that no compiler can prove safe, so that a build asked to fortify calls the
// checked C library function here (__memcpy_chk) and one asked to protect the stack calls
// __stack_chk_fail, with GCC as with clang. The programs' own calls tell less: clang proves many
// of them safe and drops their checks, where GCC keeps them. It is built, never run.
#include <cstddef>
#include <cstring>

int main(int argc, char** argv) {
  char copy[16];
  // A length known only when the program runs, into an array of a known size.
  std::memcpy(copy, argv[0], static_cast<std::size_t>(argc));
  return copy[argc - 1];
}
