#pragma once
// meshshot's files, through the platform's own calls: a keys file opened to be read a block at a
// time, and new files written whole and then given their names (see tools/whole_files.h).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::os {

// Opens the file to be read with read(): its bytes as they are, and not handed on to programs
// this one starts. The descriptor, or -1 with errno. A wait for a named pipe's writer ends at a
// stop signal (see StoppableRead).
int open_to_read(const std::string& path);

struct WriteFailure {
  bool exists = false;  // a file of that name is there already
  std::string reason;   // in the system's words
};

// Creates the file, which must not exist yet, and writes the bytes into it, through to the disk
// where the platform keeps them back otherwise; nothing, or why not. A file left half written is
// removed again.
std::optional<WriteFailure> write_new(const std::filesystem::path& path, std::string_view bytes);

// Gives the file `from` the name `to`, replacing a file of that name at once; nothing, or why not
// in the system's words.
std::optional<std::string> rename(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the file, if it can.
void remove(const std::filesystem::path& path);

// This process's number.
long process_id();

}  // namespace mesh::os
