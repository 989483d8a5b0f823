#pragma once
// Files that appear whole or not at all, as a set: the files of one screen are all there, or none.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mesh {

struct WholeFile {
  std::filesystem::path path;
  std::string bytes;
};

// Writes each file under a temporary name in its own directory (".NAME.PID.tmp") and, once every
// file of the set is written, gives each its own name (on Windows each file is on the disk first,
// and the new name replaces at once, MoveFileExW). A file of the same name is replaced. If a
// file cannot be written or renamed, the temporaries are removed and so are the files of the set
// already renamed, and the result is the one line "cannot write PATH: REASON", the reason in the
// system's words; otherwise nothing.
// A signal that stops the program (SIGINT, SIGTERM, SIGHUP) is held back meanwhile
// (HeldStopSignals): it comes once every file of the set has its name, or, if it came before the
// last file was written, once the set's temporaries are removed again, none of its files renamed;
// the result is then "stopped by signal N".
std::optional<std::string> write_whole_files(const std::vector<WholeFile>& files);

}  // namespace mesh
