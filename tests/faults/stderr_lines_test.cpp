// Lines to stderr that never hold the program up: a full pipe or terminal whose reader is alive
// drops the line within the writer's short wait, a reader that has gone drops it at once, and a
// destination with room gets the line whole. The caller's own descriptor keeps its flags: the
// writer never makes a description it shares with others non-blocking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "process/stderr_lines.h"

namespace mesh {
namespace {

// Fills the descriptor until it takes no more, without changing its flags: through a
// description of the check's own, or for a socket with MSG_DONTWAIT.
void fill(int fd) {
  const std::string block(4096, '.');
  const int own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
  for (std::size_t size = block.size(); size > 0; size /= 2)
    while ((own >= 0 ? ::write(own, block.data(), size) : ::send(fd, block.data(), size, MSG_DONTWAIT)) > 0) {
    }
  if (own >= 0) ::close(own);
}

// Everything there is to read from the descriptor now.
std::string drain(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string got;
  std::array<char, 65536> block{};
  for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;)
    got.append(block.data(), static_cast<std::size_t>(n));
  ::fcntl(fd, F_SETFL, flags);
  return got;
}

struct Destination {
  int write_end = -1;  // where the lines go (as a program's stderr would be)
  int read_end = -1;   // the reader's end, or -1
  bool full = false;   // filled before the line
};

enum class Arrives { yes, no, maybe };  // does the line reach the reader?

struct Case {
  const char* what;
  std::function<Destination()> make;
  Arrives arrives;
};

Destination pipe_destination(bool full, bool reader_gone) {
  std::array<int, 2> ends{};
  if (::pipe(ends.data()) != 0) return {};
  if (reader_gone) {
    ::close(ends[0]);
    ends[0] = -1;
  }
  return {ends[1], ends[0], full};
}

Destination socket_destination(bool full) {
  std::array<int, 2> ends{};
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0) return {};
  return {ends[1], ends[0], full};
}

Destination terminal_destination(bool full) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
  const int slave = ::open(::ptsname(master), O_WRONLY | O_NOCTTY);
  return {slave, master, full};
}

TEST(StderrLines, AreWrittenWholeOrDroppedButNeverWaitedFor) {
  std::signal(SIGPIPE, SIG_IGN);  // as the programs do: a reader that has gone is an error, not an end
  const Case cases[] = {
      {"a pipe with room", [] { return pipe_destination(false, false); }, Arrives::yes},
      {"a full pipe whose reader is alive", [] { return pipe_destination(true, false); }, Arrives::no},
      {"a pipe whose reader has gone", [] { return pipe_destination(false, true); }, Arrives::no},
      {"a socket with room", [] { return socket_destination(false); }, Arrives::yes},
      {"a full socket whose reader is alive", [] { return socket_destination(true); }, Arrives::no},
      {"a terminal", [] { return terminal_destination(false); }, Arrives::yes},
      // A terminal passes what it holds on to its reader's side as it can, which may make room
      // meanwhile: the line may get through, but is never waited for.
      {"a full terminal", [] { return terminal_destination(true); }, Arrives::maybe},
  };
  const std::string line = "mesh350: a line of its own\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Destination d = c.make();
    ASSERT_GE(d.write_end, 0);
    if (d.full) fill(d.write_end);
    const int flags = ::fcntl(d.write_end, F_GETFL);

    // The line in a thread of its own, so that a writer that waits for ever is seen as such:
    // after a minute the check drains the destination, which lets it go.
    auto written = std::async(std::launch::async, [&] { write_line(d.write_end, line); });
    const bool returned = written.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    if (!returned && d.read_end >= 0) drain(d.read_end);
    written.wait();
    EXPECT_TRUE(returned) << "the writer waited for room";

    EXPECT_EQ(::fcntl(d.write_end, F_GETFL), flags) << "the caller's descriptor changed its flags";
    if (d.read_end >= 0) {
      const std::string got = drain(d.read_end);
      if (c.arrives == Arrives::yes) {
        // A terminal turns the line break into CR LF.
        EXPECT_TRUE(got == line || got == "mesh350: a line of its own\r\n") << got;
      } else if (c.arrives == Arrives::no) {
        EXPECT_EQ(got.find("mesh350"), std::string::npos) << "a dropped line got through, or part of it";
      }
    }
    ::close(d.write_end);
    if (d.read_end >= 0) ::close(d.read_end);
  }
}

// A regular file, as from `2>>log`, gets the line at its own offset, after what is there: no
// description of the writer's own with an offset of its own, which would write over it.
TEST(StderrLines, AFileGetsTheLineWhereItStands) {
  char name[] = "/tmp/stderr-lines-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "before\n", 7), 7);
  write_line(fd, "mesh200: stopped by SIGTERM\n");
  ASSERT_EQ(::write(fd, "after\n", 6), 6);
  ::close(fd);
  std::FILE* f = std::fopen(name, "rb");
  std::array<char, 256> text{};
  const std::size_t size = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  ::unlink(name);
  EXPECT_EQ(std::string(text.data(), size), "before\nmesh200: stopped by SIGTERM\nafter\n");
}

}  // namespace
}  // namespace mesh
