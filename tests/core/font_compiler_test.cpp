// The font compiler reads a PSF2 console font through its Unicode table: each character takes the
// glyph the table gives it, whatever the glyph's place in the font, and a character the table
// does not name is blank.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A PSF2 font of four 8×8 glyphs, each filled with its own row byte, and a Unicode table (UTF-8)
// that maps them out of order: glyph 0 is 'B', glyph 1 is both 'A' and 'a', glyph 2 'é' (two
// bytes above 127) and the sequence "e" + combining acute, glyph 3 the tilde.
std::vector<std::uint8_t> fixture() {
  std::vector<std::uint8_t> f;
  const auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  le32(0x864ab572);  // magic
  le32(0);           // version
  le32(32);          // header size
  le32(1);           // flags: a Unicode table follows the glyphs
  le32(4);           // glyphs
  le32(8);           // bytes per glyph
  le32(8);           // height
  le32(8);           // width
  for (std::uint8_t glyph : {0x11, 0x22, 0x33, 0x44})
    for (int row = 0; row < 8; ++row) f.push_back(glyph);
  const std::vector<std::uint8_t> table{'B', 0xFF, 'A', 'a', 0xFF, 0xC3, 0xA9, 0xFE, 'e', 0xCC, 0x81, 0xFF, '~', 0xFF};
  f.insert(f.end(), table.begin(), table.end());
  return f;
}

std::string temporary(const std::string& name) { return ::testing::TempDir() + "font-" + name; }

// The rows the compiled font gives each character 32 to 126, read from the generated source,
// whose lines end in "// CODE CHARACTER".
std::map<int, std::vector<int>> compiled_rows(const std::string& source) {
  std::map<int, std::vector<int>> rows;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) {
    const auto comment = line.find("  // ");
    if (comment == std::string::npos || line.rfind("   ", 0) != 0) continue;
    std::istringstream values(line.substr(0, comment));
    std::vector<int> bytes;
    for (std::string value; std::getline(values, value, ',');)
      if (value.find_first_not_of(' ') != std::string::npos) bytes.push_back(std::stoi(value));
    rows[std::stoi(line.substr(comment + 5))] = bytes;
  }
  return rows;
}

TEST(FontCompiler, TakesEachCharactersGlyphFromTheUnicodeTable) {
  const std::string font = temporary("fixture.psf.gz"), out = temporary("fixture.cpp");
  gzFile gz = gzopen(font.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  const std::vector<std::uint8_t> data = fixture();
  ASSERT_EQ(gzwrite(gz, data.data(), static_cast<unsigned>(data.size())), static_cast<int>(data.size()));
  gzclose(gz);

  ASSERT_EQ(std::system((std::string(MESH_FONT_COMPILER) + " " + font + " font_fixture " + out).c_str()), 0);
  std::ifstream in(out);
  const std::string source{std::istreambuf_iterator<char>(in), {}};
  const auto rows = compiled_rows(source);
  ASSERT_EQ(rows.size(), 95u) << source;
  const auto filled = [](int byte) { return std::vector<int>(8, byte); };
  EXPECT_EQ(rows.at('A'), filled(0x22));
  EXPECT_EQ(rows.at('a'), filled(0x22));
  EXPECT_EQ(rows.at('B'), filled(0x11));
  EXPECT_EQ(rows.at('~'), filled(0x44));
  // Not in the table: blank. 'e' only starts a sequence of two characters that the glyph also
  // stands for, which says nothing of 'e' alone.
  for (const char c : {'C', 'b', ' ', 'e'}) EXPECT_EQ(rows.at(c), filled(0)) << c;
  EXPECT_NE(source.find("const Font font_fixture{8, rows};"), std::string::npos) << source;
  std::remove(font.c_str());
  std::remove(out.c_str());
}

TEST(FontCompiler, RefusesWhatIsNoFont) {
  const std::string bad = temporary("bad.psf.gz"), out = temporary("bad.cpp");
  gzFile gz = gzopen(bad.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzputs(gz, "not a font at all, just some text that is long enough to be a header");
  gzclose(gz);
  EXPECT_NE(std::system((std::string(MESH_FONT_COMPILER) + " " + bad + " f " + out + " 2>/dev/null").c_str()), 0);
  std::remove(bad.c_str());
  std::remove(out.c_str());
}

}  // namespace
