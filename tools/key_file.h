#pragma once
// A keys file, read as the program takes its keys, a block at a time: a file of any size runs in
// the same small memory.
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/offscreen/offscreen.h"

namespace mesh {

// The keys of a keys file: the key script's notation, with every line break (LF, CR or CR LF) an
// Enter as well.
class KeyFile final : public KeySource {
 public:
  // The status of the ConsoleStop for a file that turns out bad while the program runs: a bad
  // command line, as when it is found before the run.
  static constexpr int bad_file = 2;

  explicit KeyFile(std::string path);
  ~KeyFile() override;
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  // Before the run: what is wrong with the file in one line ("cannot read the keys file F: Is a
  // directory", "unknown escape \q on line 3 of the keys file F"), or nothing. A file that can be
  // read again (a regular file) is read through once and then from its start again for the run, so
  // that its whole text is checked before any screen is saved; of any other (a pipe) only the
  // first block, the rest as the program takes it.
  std::optional<std::string> check();

  // Throws ConsoleStop (bad_file) for a file that cannot be read on, or a bad escape further on.
  // A wait for a pipe's next block (or for a named pipe's writer, when the file is opened) ends at
  // a stop signal with its ConsoleStop (see stop_if_signalled).
  std::optional<ScriptedKey> next() override;

 private:
  struct Problem : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // The next key; throws Problem.
  std::optional<ScriptedKey> take();
  // Reads the next block; false at the end of the file. Throws Problem.
  bool fill();
  [[noreturn]] void fail_to_read(int error) const;
  void start_again();

  std::string path_;
  int fd_ = -1;
  int open_error_ = 0;
  KeyScriptReader reader_;
  long long line_ = 1;
  bool after_cr_ = false;  // the last character was a CR, so that a LF after it is the same Enter
  bool at_end_ = false;
  std::array<char, 65536> block_{};
  std::size_t at_ = 0, size_ = 0;  // the unread part of the block
};

}  // namespace mesh
