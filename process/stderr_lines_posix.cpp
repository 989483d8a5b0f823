#include "process/stderr_lines.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <string>

namespace mesh {
namespace {

long long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits until the descriptor can take bytes, or until the deadline; false at the deadline.
bool wait_for_room(int fd, long long deadline) {
  for (;;) {
    const long long left = deadline - now_ms();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready > 0) return (p.revents & POLLOUT) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// The same pipe or terminal as `fd` through a non-blocking description of its own, or -1. (A
// FIFO whose reader has gone cannot be opened so; a write to it fails at once anyway.)
int own_description(int fd, const struct stat& status) {
  // "/proc/self/fd/" and the number, without allocating: a signal handler may be here.
  std::array<char, 32> path{};
  const std::string_view start = "/proc/self/fd/";
  std::size_t at = start.copy(path.data(), start.size());
  std::array<char, 12> digits{};
  std::size_t count = 0;
  for (unsigned n = static_cast<unsigned>(fd); count == 0 || n > 0; n /= 10)
    digits[count++] = static_cast<char>('0' + n % 10);
  while (count > 0) path[at++] = digits[--count];
  const int own = ::open(path.data(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat same {};
  if (::fstat(own, &same) == 0 && same.st_dev == status.st_dev && same.st_ino == status.st_ino &&
      same.st_rdev == status.st_rdev)
    return own;
  ::close(own);
  return -1;
}

}  // namespace

void write_line(int fd, std::string_view line) {
  const int saved_errno = errno;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {  // no stderr at all
    errno = saved_errno;
    return;
  }
  enum class Way { direct, own, socket, polled } way = Way::direct;
  int to = fd;
  if (S_ISSOCK(status.st_mode)) {
    way = Way::socket;
  } else if (!S_ISREG(status.st_mode)) {
    way = Way::polled;
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
      if (const int own = own_description(fd, status); own >= 0) {
        to = own;
        way = Way::own;
      }
    }
  }
  const long long deadline = now_ms() + longest_line_wait_ms;
  const char* at = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    if (way == Way::polled && !wait_for_room(to, deadline)) break;
    const ssize_t wrote =
        way == Way::socket ? ::send(to, at, left, MSG_DONTWAIT | MSG_NOSIGNAL) : ::write(to, at, left);
    if (wrote > 0) {
      at += wrote;
      left -= static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && way != Way::polled) {
      if (!wait_for_room(to, deadline)) break;
    } else {
      break;  // the reader has gone, the disk is full: the line is dropped
    }
  }
  if (way == Way::own) ::close(to);
  errno = saved_errno;
}

}  // namespace mesh
