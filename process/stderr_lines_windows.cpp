#include <io.h>
#include <windows.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "process/stderr_lines.h"

namespace mesh {
namespace {

// A line on its way, owned by the thread that writes it.
struct Line {
  HANDLE to;
  std::string bytes;
};

DWORD WINAPI write_all(void* argument) {
  const std::unique_ptr<Line> line(static_cast<Line*>(argument));
  const char* at = line->bytes.data();
  std::size_t left = line->bytes.size();
  while (left > 0) {
    DWORD wrote = 0;
    if (!WriteFile(line->to, at, static_cast<DWORD>(left), &wrote, nullptr) || wrote == 0) break;
    at += wrote;
    left -= wrote;
  }
  return 0;
}

}  // namespace

// A file on a disk takes the line at once. Anything else (a pipe, the console) can keep a writer
// waiting, and Windows has no way to write to it without waiting: a thread of the line's own
// writes it, and if that has not ended within longest_line_wait_ms its write is cancelled. (Were
// the cancel not to take, the thread would be left to finish by itself, with its own copy of the
// line: the program goes on either way.)
void write_line(int fd, std::string_view line) {
  const int saved_errno = errno;
  const DWORD saved_error = GetLastError();
  const HANDLE to = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (to == INVALID_HANDLE_VALUE || to == nullptr || line.empty()) {
    errno = saved_errno;
    SetLastError(saved_error);
    return;
  }
  Line* job = nullptr;
  try {
    job = new Line{to, std::string(line)};
  } catch (const std::bad_alloc&) {
    errno = saved_errno;
    SetLastError(saved_error);
    return;  // no memory for it: the line is dropped
  }
  if (GetFileType(to) == FILE_TYPE_DISK) {
    write_all(job);
  } else if (const HANDLE writer = CreateThread(nullptr, 64 * 1024, write_all, job, 0, nullptr)) {
    if (WaitForSingleObject(writer, longest_line_wait_ms) == WAIT_TIMEOUT) {
      for (int tries = 0; tries < longest_line_wait_ms && WaitForSingleObject(writer, 1) == WAIT_TIMEOUT; ++tries)
        CancelSynchronousIo(writer);
    }
    CloseHandle(writer);
  } else {
    delete job;
  }
  errno = saved_errno;
  SetLastError(saved_error);
}

}  // namespace mesh
