// A keys file read a block at a time: the keys are those of the whole text, wherever the blocks
// end.
#include "tools/key_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mesh {
namespace {

namespace fs = std::filesystem;

// Every line break an Enter, a CR LF one Enter even where a block ends between the two: after
// one character, each CR of the pairs stands at an odd offset, so one of them is the last
// character of a block of any even size up to the length of the file.
TEST(KeyFile, ACrLfIsOneEnterWhereverABlockEnds) {
  const fs::path path = fs::temp_directory_path() / ("mesh-key-file-" + std::to_string(::getpid()));
  constexpr int pairs = 200000;
  {
    std::ofstream file(path, std::ios::binary);
    file << 'a';
    for (int i = 0; i < pairs; ++i) file << "\r\n";
    file << "b\rc\n\\wd";
  }
  KeyFile keys(path.string());
  ASSERT_EQ(keys.check(), std::nullopt);
  std::vector<ScriptedKey> expected{{Key{'a'}}};
  expected.insert(expected.end(), pairs, {keys::enter});
  expected.insert(expected.end(), {{Key{'b'}}, {keys::enter}, {Key{'c'}}, {keys::enter}, {Key{'d'}, 1}});
  std::size_t n = 0, wrong = 0;
  while (const auto key = keys.next()) {
    if (n < expected.size() && (key->key != expected[n].key || key->delay_seconds != expected[n].delay_seconds))
      ++wrong;
    ++n;
  }
  fs::remove(path);
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace mesh
