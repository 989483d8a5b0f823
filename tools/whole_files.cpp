#include "tools/whole_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace mesh {
namespace {

std::string cannot_write(const std::filesystem::path& path, int error) {
  return "cannot write " + path.string() + ": " + std::strerror(error);
}

// Creates a file of a new name beside `path` and writes the bytes into it; returns its name, or
// sets `error`.
std::optional<std::filesystem::path> write_temporary(const WholeFile& file, int& error) {
  // The names are appended to piece by piece: GCC 12 takes the concatenations of temporaries
  // for overlapping copies and warns (-Wrestrict) where nothing overlaps.
  std::string stem = ".";
  stem += file.path.filename().string();
  stem += '.';
  stem += std::to_string(::getpid());
  for (int attempt = 0;; ++attempt) {
    // A stale temporary of an earlier run of the same process number is left alone.
    std::string name = stem;
    if (attempt > 0) {
      name += '-';
      name += std::to_string(attempt);
    }
    name += ".tmp";
    const auto temporary = file.path.parent_path() / name;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      error = errno;
      return std::nullopt;
    }
    const char* at = file.bytes.data();
    std::size_t left = file.bytes.size();
    error = 0;
    while (left > 0) {
      const ssize_t wrote = ::write(fd, at, left);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) {
        error = errno;
        break;
      }
      at += wrote;
      left -= static_cast<std::size_t>(wrote);
    }
    // A file system that reports a full disk only when the file is closed (NFS) says so here.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
      ::unlink(temporary.c_str());
      return std::nullopt;
    }
    return temporary;
  }
}

// The signals that stop a program (SIGINT, SIGTERM, SIGHUP), held back while a set is written, so
// that none comes between its files: one that comes meanwhile is delivered when the set is
// whole, or once its files are removed again. Those the caller held back already stay so.
class HeldStopSignals {
 public:
  HeldStopSignals() {
    sigemptyset(&signals_);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals_, number);
    ::pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  }
  ~HeldStopSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldStopSignals(const HeldStopSignals&) = delete;
  HeldStopSignals& operator=(const HeldStopSignals&) = delete;

  // A stop signal that came while held here, or 0.
  int pending() const {
    sigset_t waiting;
    if (::sigpending(&waiting) != 0) return 0;
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
      if (sigismember(&waiting, number) == 1 && sigismember(&previous_, number) == 0) return number;
    return 0;
  }

 private:
  sigset_t signals_{};
  sigset_t previous_{};
};

}  // namespace

std::optional<std::string> write_whole_files(const std::vector<WholeFile>& files) {
  const HeldStopSignals held;
  std::vector<std::filesystem::path> temporaries;
  std::optional<std::string> failure;
  for (const WholeFile& file : files) {
    if (const int number = held.pending()) {
      failure = "stopped by signal " + std::to_string(number);
      break;
    }
    int error = 0;
    const auto temporary = write_temporary(file, error);
    if (!temporary) {
      failure = cannot_write(file.path, error);
      break;
    }
    temporaries.push_back(*temporary);
  }
  if (!failure) {
    if (const int number = held.pending()) failure = "stopped by signal " + std::to_string(number);
  }
  std::size_t renamed = 0;
  while (!failure && renamed < temporaries.size()) {
    if (std::rename(temporaries[renamed].c_str(), files[renamed].path.c_str()) == 0) {
      ++renamed;
    } else {
      failure = cannot_write(files[renamed].path, errno);
    }
  }
  if (failure) {
    for (std::size_t i = 0; i < temporaries.size(); ++i)
      ::unlink(i < renamed ? files[i].path.c_str() : temporaries[i].c_str());
  }
  return failure;
}

}  // namespace mesh
