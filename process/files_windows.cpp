#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "process/files.h"
#include "process/stop_signals.h"

namespace mesh::os {
namespace {

// The system's words for the error, as strerror gives them on POSIX systems: one line, no stop.
std::string reason(DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                sizeof text, nullptr);
  while (length > 0 &&
         (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ' || text[length - 1] == '.'))
    --length;
  if (length == 0) return "error " + std::to_string(error);
  return std::string(text, length);
}

}  // namespace

// (Windows refuses to open a folder as a file "Permission denied"; it is said as on POSIX systems.)
int open_to_read(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return -1;
  }
  const StoppableRead stoppable;
  return _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// The bytes reach the disk before the file gets its name (FlushFileBuffers), so that a file of
// that name is never a short one, even after a power cut.
std::optional<WriteFailure> write_new(const std::filesystem::path& path, std::string_view bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return WriteFailure{error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS, reason(error)};
  }
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  DWORD error = 0;
  while (left > 0 && error == 0) {
    DWORD wrote = 0;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!WriteFile(file, at, chunk, &wrote, nullptr)) {
      error = GetLastError();
    } else {
      at += wrote;
      left -= wrote;
    }
  }
  if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error == 0) return std::nullopt;
  DeleteFileW(path.c_str());
  return WriteFailure{false, reason(error)};
}

std::optional<std::string> rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return std::nullopt;
  return reason(GetLastError());
}

void remove(const std::filesystem::path& path) { DeleteFileW(path.c_str()); }

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace mesh::os
