/*
 * Builds the whole line first, so that write_line gets it in one call.
 */
#include "process/stderr_lines.h"

#include <string>

namespace mesh {

void say(std::string_view program, std::string_view text) {
  std::string line;
  // The 3 covers the colon, the space and the line break.
  line.reserve(program.size() + text.size() + 3);
  line.append(program).append(": ").append(text).append("\n");
  write_line(stderr_descriptor, line);
}

}  // namespace mesh
