#pragma once
// Running one of the project's programs as a user would, from a shell: its exit status and what
// it wrote on stdout and stderr.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mesh::testing_support {

struct CommandResult {
  int status;  // -1 when the program did not exit of itself
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the command line (already quoted for the shell) with its stdout and stderr in files of
// `dir`, or its stdout to the shell's redirection target `stdout_to` if one is given (and then
// nothing in the result's out).
inline CommandResult run_command(const std::string& command, const std::filesystem::path& dir,
                                 const std::string& stdout_to = "") {
  const std::filesystem::path out = dir / "stdout", err = dir / "stderr";
  std::filesystem::remove(out);
  const std::string line = command + " >" + (stdout_to.empty() ? out.string() : stdout_to) + " 2>" + err.string();
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

}  // namespace mesh::testing_support
