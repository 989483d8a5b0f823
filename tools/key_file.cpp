/*
 * Feeds the program its keys from a file descriptor, block by block. take() decodes the characters
 * in block_ and has fill() read more once they are used up; check() goes this way before the run
 * and next() during it. Errors travel inside the class as Problem, which check() turns into a
 * returned text and next() into a ConsoleStop. After check() has read a regular file through, both
 * the descriptor and the decoding state must go back to the start, or the run would find no keys.
 */
#include "tools/key_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "process/files.h"
#include "process/stop_signals.h"

namespace mesh {

KeyFile::KeyFile(std::string path) : path_(std::move(path)) {
  // A named pipe opens once a writer comes; a stop signal ends the wait.
  fd_ = os::open_to_read(path_);
  if (fd_ < 0) {
    // Kept at once, as later calls may change errno; fill() or check() reports it.
    open_error_ = errno;
    stop_if_signalled();
  }
}

KeyFile::~KeyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> KeyFile::check() {
  try {
    if (fd_ < 0) fail_to_read(open_error_);
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
      while (take()) {
      }
      if (::lseek(fd_, 0, SEEK_SET) != 0) fail_to_read(errno);
      start_again();
    } else {
      // This block stays unread, with at_ at 0, so that next() begins with the very characters
      // read here.
      fill();
    }
  } catch (const Problem& problem) {
    return problem.what();
  }
  return std::nullopt;
}

std::optional<ScriptedKey> KeyFile::next() {
  try {
    return take();
  } catch (const Problem& problem) {
    throw ConsoleStop{bad_file, problem.what()};
  }
}

std::optional<ScriptedKey> KeyFile::take() {
  while (at_ < size_ || fill()) {
    const char c = block_[at_++];
    const bool cr_lf = after_cr_ && c == '\n';
    // The mark outlives the block: a CR that ends one block and a LF that begins the next are
    // still one Enter.
    after_cr_ = c == '\r';
    if (cr_lf) continue;  // the Enter of its CR
    if (c == '\r' || c == '\n') {
      if (reader_.in_escape())
        throw Problem("line " + std::to_string(line_) + " of the keys file " + path_ + " ends in a lone backslash");
      ++line_;
      return ScriptedKey{keys::enter, reader_.delay_seconds()};
    }
    try {
      if (auto key = reader_.read(c)) return key;
    } catch (const std::invalid_argument& e) {
      throw Problem(e.what() + (" on line " + std::to_string(line_)) + " of the keys file " + path_);
    }
  }
  if (reader_.in_escape()) throw Problem("the keys file " + path_ + " ends in a lone backslash");
  return std::nullopt;
}

bool KeyFile::fill() {
  if (fd_ < 0) fail_to_read(open_error_);
  if (at_end_) return false;
  // A pipe's next block comes when its writer sends it; a stop signal ends the wait.
  const StoppableRead stoppable;
  int got;
  while ((got = static_cast<int>(::read(fd_, block_.data(), block_.size()))) < 0 &&
         (errno == EINTR || stop_signal() != 0))
    stop_if_signalled();
  if (got < 0) fail_to_read(errno);
  at_ = 0;
  size_ = static_cast<std::size_t>(got);
  at_end_ = got == 0;
  return !at_end_;
}

void KeyFile::fail_to_read(int error) const {
  throw Problem("cannot read the keys file " + path_ + ": " + std::strerror(error));
}

void KeyFile::start_again() {
  reader_ = {};
  line_ = 1;
  after_cr_ = false;
  at_end_ = false;
  at_ = size_ = 0;
}

}  // namespace mesh
