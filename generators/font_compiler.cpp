// Build-time tool: turns a gzip-compressed PSF (version 1 or 2) console font into C++ data for
// the printable ASCII characters, so that the programs read no font file when they run.
//
//   font_compiler <font.psf.gz> <symbol> <output.cpp>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char32_t first_char = 32;
constexpr char32_t last_char = 126;

std::vector<std::uint8_t> read_gzip(const char* path) {
  gzFile in = gzopen(path, "rb");
  if (in == nullptr) return {};
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 65536> chunk{};
  int got = 0;
  while ((got = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
    data.insert(data.end(), chunk.begin(), chunk.begin() + got);
  gzclose(in);
  return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

struct Psf {
  std::uint32_t glyphs = 0, height = 0, width = 0, bytes_per_glyph = 0, header = 0;
  std::map<char32_t, std::uint32_t> glyph_of;  // code point -> glyph index
};

// Reads the header and the Unicode table; without a table, glyph n is code point n.
bool parse(const std::vector<std::uint8_t>& d, Psf& f) {
  std::size_t table = 0;
  bool has_table = false, utf8 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // version 1
    f.glyphs = (d[2] & 1) ? 512 : 256;
    f.height = d[3];
    f.width = 8;
    f.bytes_per_glyph = f.height;
    f.header = 4;
    has_table = (d[2] & 6) != 0;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864ab572) {  // version 2
    f.header = le32(d, 8);
    has_table = (le32(d, 12) & 1) != 0;
    f.glyphs = le32(d, 16);
    f.bytes_per_glyph = le32(d, 20);
    f.height = le32(d, 24);
    f.width = le32(d, 28);
    utf8 = true;
  } else {
    return false;
  }
  table = f.header + std::size_t{f.glyphs} * f.bytes_per_glyph;
  if (f.width != 8 || table > d.size()) return false;
  if (!has_table) {
    for (char32_t c = first_char; c <= last_char; ++c) f.glyph_of.emplace(c, static_cast<std::uint32_t>(c));
    return true;
  }
  // Each glyph's entry lists the characters it shows, then after a start mark the sequences of
  // several characters it shows as well (a letter and a combining accent): those say nothing of
  // their characters alone, so they are passed over up to the entry's end.
  std::uint32_t glyph = 0;
  std::size_t at = table;
  bool in_sequences = false;
  while (at < d.size() && glyph < f.glyphs) {
    std::uint32_t v = 0;
    bool end = false, start = false;
    if (utf8) {
      const std::uint8_t b = d[at++];
      end = b == 0xFF;
      start = b == 0xFE;
      v = b < 0x80 ? b : 0xFFFFFFFFu;  // the printable characters are all ASCII
    } else {
      if (at + 1 >= d.size()) break;
      v = d[at] | (d[at + 1] << 8);
      at += 2;
      end = v == 0xFFFF;
      start = v == 0xFFFE;
    }
    if (end) {
      ++glyph;
      in_sequences = false;
    } else if (start) {
      in_sequences = true;
    } else if (!in_sequences) {
      f.glyph_of.emplace(static_cast<char32_t>(v), glyph);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: font_compiler FONT.psf.gz SYMBOL OUTPUT.cpp\n");
    return 2;
  }
  const std::vector<std::uint8_t> data = read_gzip(argv[1]);
  Psf font;
  if (data.empty() || !parse(data, font)) {
    std::fprintf(stderr, "font_compiler: %s is not a readable 8-pixel-wide PSF font\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[3]);
  out << "// Generated at build time from " << argv[1] << "; do not edit.\n"
      << "#include \"console/font.h\"\n\nnamespace mesh {\nnamespace {\n"
      << "const std::uint8_t rows[] = {\n";
  for (char32_t c = first_char; c <= last_char; ++c) {
    const auto found = font.glyph_of.find(c);
    out << "   ";
    for (std::uint32_t r = 0; r < font.height; ++r) {
      const std::uint32_t byte =
          found == font.glyph_of.end() ? 0u : data[font.header + found->second * font.bytes_per_glyph + r];
      out << ' ' << byte << ',';
    }
    out << "  // " << static_cast<unsigned>(c);
    if (c != '\\') out << ' ' << static_cast<char>(c);
    out << '\n';
  }
  out << "};\n}  // namespace\n\nconst Font " << argv[2] << "{" << font.height << ", rows};\n"
      << "}  // namespace mesh\n";
  return out ? 0 : 1;
}
