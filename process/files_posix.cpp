#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "process/files.h"
#include "process/stop_signals.h"

namespace mesh::os {

int open_to_read(const std::string& path) {
  const StoppableRead stoppable;
  int fd;
  // A named pipe opens once a writer comes; a stop signal ends the wait.
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR && stop_signal() == 0) {
  }
  return fd;
}

std::optional<WriteFailure> write_new(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WriteFailure{errno == EEXIST, std::strerror(errno)};
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  int error = 0;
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
  if (error == 0) return std::nullopt;
  ::unlink(path.c_str());
  return WriteFailure{false, std::strerror(error)};
}

std::optional<std::string> rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  return std::strerror(errno);
}

void remove(const std::filesystem::path& path) { ::unlink(path.c_str()); }

long process_id() { return static_cast<long>(::getpid()); }

}  // namespace mesh::os
