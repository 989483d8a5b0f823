#include "tools/whole_files.h"

#include <string>

#include "process/files.h"
#include "process/stop_signals.h"

namespace mesh {
namespace {

std::string cannot_write(const std::filesystem::path& path, const std::string& reason) {
  return "cannot write " + path.string() + ": " + reason;
}

// Creates a file of a new name beside `path` and writes the bytes into it; returns its name, or
// sets `reason`.
std::optional<std::filesystem::path> write_temporary(const WholeFile& file, std::string& reason) {
  // The names are appended to piece by piece: GCC 12 takes the concatenations of temporaries
  // for overlapping copies and warns (-Wrestrict) where nothing overlaps.
  std::string stem = ".";
  stem += file.path.filename().string();
  stem += '.';
  stem += std::to_string(os::process_id());
  for (int attempt = 0;; ++attempt) {
    // A stale temporary of an earlier run of the same process number is left alone.
    std::string name = stem;
    if (attempt > 0) {
      name += '-';
      name += std::to_string(attempt);
    }
    name += ".tmp";
    const auto temporary = file.path.parent_path() / name;
    const auto failure = os::write_new(temporary, file.bytes);
    if (!failure) return temporary;
    if (failure->exists && attempt < 100) continue;
    reason = failure->reason;
    return std::nullopt;
  }
}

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
    std::string reason;
    const auto temporary = write_temporary(file, reason);
    if (!temporary) {
      failure = cannot_write(file.path, reason);
      break;
    }
    temporaries.push_back(*temporary);
  }
  if (!failure) {
    if (const int number = held.pending()) failure = "stopped by signal " + std::to_string(number);
  }
  std::size_t renamed = 0;
  while (!failure && renamed < temporaries.size()) {
    if (const auto reason = os::rename(temporaries[renamed], files[renamed].path)) {
      failure = cannot_write(files[renamed].path, *reason);
    } else {
      ++renamed;
    }
  }
  if (failure) {
    for (std::size_t i = 0; i < temporaries.size(); ++i) os::remove(i < renamed ? files[i].path : temporaries[i]);
  }
  return failure;
}

}  // namespace mesh
