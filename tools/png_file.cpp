#include "tools/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>

#include "console/palette.h"
#include "tools/whole_files.h"

namespace mesh {
namespace {

constexpr int rgb_colour_type = 2;
constexpr int palette_colour_type = 3;
constexpr std::uint8_t no_filter = 0;
constexpr std::uint8_t up_filter = 2;  // each byte less the byte above it

// The fewest bits a pixel (1, 2, 4 or 8) that hold the indices of so many colours.
int bits_for(std::size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

std::size_t row_bytes(std::size_t width, int bits) { return (width * static_cast<std::size_t>(bits) + 7) / 8; }

// Eight bytes as one number, the first in the low bits.
std::uint64_t eight_bytes(const std::uint8_t* bytes) {
  std::uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// One row of indices (below 2^Bits each) packed Bits to a pixel, the first pixel in the high bits
// of the first byte, the last byte filled up with zeros.
template <int Bits>
void pack_row(const std::uint8_t* indices, std::size_t width, std::uint8_t* out) {
  constexpr std::size_t per_byte = 8 / Bits;
  constexpr unsigned mask = (1u << Bits) - 1;
  std::size_t x = 0;
  // Eight pixels at a time as one number, for the two depths of the screens.
  if constexpr (Bits == 4) {
    const auto pack_eight = [](std::uint64_t v, std::uint8_t* to) {
      v &= 0x0F0F0F0F0F0F0F0Full;
      v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFull;  // bytes 0, 2, 4, 6: two pixels each
      v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
      auto four = static_cast<std::uint32_t>(v | (v >> 16));  // the four bytes, the first lowest
      if constexpr (std::endian::native == std::endian::big) four = __builtin_bswap32(four);
      std::memcpy(to, &four, sizeof four);
    };
    // A stretch of black, most of a screen, is zeros at once.
    for (; x + 32 <= width; x += 32, out += 16) {
      const std::uint64_t v0 = eight_bytes(indices + x), v1 = eight_bytes(indices + x + 8);
      const std::uint64_t v2 = eight_bytes(indices + x + 16), v3 = eight_bytes(indices + x + 24);
      if ((v0 | v1 | v2 | v3) == 0) {
        std::memset(out, 0, 16);
        continue;
      }
      pack_eight(v0, out);
      pack_eight(v1, out + 4);
      pack_eight(v2, out + 8);
      pack_eight(v3, out + 12);
    }
    for (; x + 8 <= width; x += 8, out += 4) pack_eight(eight_bytes(indices + x), out);
  } else if constexpr (Bits == 1) {
    for (; x + 8 <= width; x += 8, ++out) {
      // Pixel k, at bit 8k, goes to bit 63 - k of the product and no two bits meet.
      const std::uint64_t v = eight_bytes(indices + x) & 0x0101010101010101ull;
      *out = static_cast<std::uint8_t>((v * 0x8040201008040201ull) >> 56);
    }
  }
  for (; x < width; x += per_byte, ++out) {
    unsigned byte = 0;
    for (std::size_t k = 0; k < per_byte; ++k) byte = byte << Bits | (x + k < width ? indices[x + k] & mask : 0u);
    *out = static_cast<std::uint8_t>(byte);
  }
}

void pack_row(int bits, const std::uint8_t* indices, std::size_t width, std::uint8_t* out) {
  switch (bits) {
    case 1: return pack_row<1>(indices, width, out);
    case 2: return pack_row<2>(indices, width, out);
    case 4: return pack_row<4>(indices, width, out);
    default: std::memmove(out, indices, width);
  }
}

constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t high_bits = 0x8080808080808080ull;

// How many of the eight bytes are not zero: each byte's high bit marks it, and the product adds
// up the marks in the top byte.
std::size_t nonzero_bytes(std::uint64_t v) {
  const std::uint64_t marks = ((((v & low_bits) + low_bits) | v) & high_bits) >> 7;
  return static_cast<std::size_t>((marks * 0x0101010101010101ull) >> 56);
}

// The row's cost unfiltered and as the difference from the row above: how many bytes are not
// zero. Rows of few bytes that are not zero compress best.
std::size_t nonzero_bytes(const std::uint8_t* row, std::size_t size) {
  std::size_t n = 0, i = 0;
  for (; i + 8 <= size; i += 8) n += nonzero_bytes(eight_bytes(row + i));
  for (; i < size; ++i) n += row[i] != 0;
  return n;
}
std::size_t differing_bytes(const std::uint8_t* row, const std::uint8_t* above, std::size_t size) {
  std::size_t n = 0, i = 0;
  for (; i + 8 <= size; i += 8) n += nonzero_bytes(eight_bytes(row + i) ^ eight_bytes(above + i));
  for (; i < size; ++i) n += row[i] != above[i];
  return n;
}

// Each byte of the row less the byte above it, modulo 256 (eight at a time, no borrow crossing
// from one byte into the next).
void subtract_row(const std::uint8_t* row, const std::uint8_t* above, std::size_t size, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t x = eight_bytes(row + i), y = eight_bytes(above + i);
    std::uint64_t d = ((x | high_bits) - (y & low_bits)) ^ ((x ^ ~y) & high_bits);
    if constexpr (std::endian::native == std::endian::big) d = __builtin_bswap64(d);
    std::memcpy(out + i, &d, sizeof d);
  }
  for (; i < size; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

void append_u32(std::string& out, std::uint32_t v) {
  const std::array<char, 4> bytes{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                                  static_cast<char>(v)};
  out.append(bytes.data(), bytes.size());
}

// zlib's Adler-32 checksum of the bytes, quick over the long runs of zeros that filtered screens
// and pictures are made of: a zero adds nothing to the first sum, and the first sum to the second.
std::uint32_t adler32_of(const std::uint8_t* bytes, std::size_t size) {
  constexpr std::uint64_t base = 65521;
  constexpr std::size_t block = std::size_t{1} << 20;  // the sums stay far below 2^64 within one
  std::uint64_t a = 1, b = 0;
  for (std::size_t i = 0; i < size;) {
    const std::size_t end = std::min(size, i + block);
    for (; i + 8 <= end; i += 8) {
      if (eight_bytes(bytes + i) == 0) {
        b += 8 * a;
        continue;
      }
      for (std::size_t k = 0; k < 8; ++k) {
        a += bytes[i + k];
        b += a;
      }
    }
    for (; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= base;
    b %= base;
  }
  return static_cast<std::uint32_t>(b << 16 | a);
}

// The chunk's CRC, of its type and data, which stand in `out` from `at` on.
void append_crc(std::string& out, std::size_t at) {
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + at);
  append_u32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes, static_cast<uInt>(out.size() - at))));
}

void append_chunk(std::string& out, const char* type, std::span<const std::uint8_t> data) {
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t at = out.size();
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data.data()), data.size());
  append_crc(out, at);
}

// The picture's colours as palette indices: `palette` gets them, 3 bytes each, in the order they
// first appear. False when there are more than 256.
bool index_colours(const DisplayImage& image, std::vector<std::uint8_t>& indices, std::vector<std::uint8_t>& palette) {
  constexpr std::uint32_t empty = 0xFFFFFFFFu;  // no colour: they are 0x00RRGGBB
  constexpr std::size_t slots = 1024;           // four times the most colours: short probes
  std::array<std::uint32_t, slots> colour;
  std::array<std::uint8_t, slots> index{};
  colour.fill(empty);
  std::size_t count = 0;
  const auto width = static_cast<std::size_t>(image.width);
  indices.resize(image.pixels.size());
  std::uint32_t last = empty;
  std::uint8_t last_index = 0;
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    const std::uint32_t* row = image.pixels.data() + y * width;
    std::uint8_t* out = indices.data() + y * width;
    // An enlarged screen repeats most rows: the row above's indices.
    if (y > 0 && std::memcmp(row, row - width, width * sizeof *row) == 0) {
      std::memcpy(out, out - width, width);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t c = row[x];
      if (c != last) {
        std::size_t slot = (c * 0x9E3779B1u) >> 22;
        while (colour[slot] != c && colour[slot] != empty) slot = (slot + 1) % slots;
        if (colour[slot] == empty) {
          if (count == 256) return false;
          colour[slot] = c;
          index[slot] = static_cast<std::uint8_t>(count++);
          palette.insert(palette.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                         static_cast<std::uint8_t>(c)});
        }
        last = c;
        last_index = index[slot];
      }
      out[x] = last_index;
    }
  }
  return true;
}

// A zlib stream's two bytes of header (RFC 1950): deflate with a window of 32 KiB, the level's
// mark, and the check bits that make the pair a multiple of 31.
std::array<char, 2> zlib_header(unsigned level_mark) {
  const unsigned cmf = 0x78;
  unsigned flg = level_mark << 6;
  flg += 31 - (cmf << 8 | flg) % 31;
  return {static_cast<char>(cmf), static_cast<char>(flg)};
}

}  // namespace

// Raw deflate streams: the zlib header and the checksum around them are written here, the
// checksum quicker than zlib's over runs of zeros.
struct PngEncoder::Compressors {
  struct Stream {
    z_stream z{};
    unsigned level_mark = 0;  // the header's mark of the level, as zlib writes it
  };
  Compressors() {
    if (deflateInit2(&runs.z, 6, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) throw std::bad_alloc();
    if (deflateInit2(&fine.z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      deflateEnd(&runs.z);
      throw std::bad_alloc();
    }
  }
  ~Compressors() {
    deflateEnd(&runs.z);
    deflateEnd(&fine.z);
  }
  Compressors(const Compressors&) = delete;
  Compressors& operator=(const Compressors&) = delete;

  // Under Z_RLE zlib looks for repeats of the byte before only: the fastest it compresses, and on
  // screens of dots and text, at 4 bits a pixel, smaller than its default search at 8. pako, at
  // the same settings (level 6, window bits 15, memory level 8), writes the same bytes; zlib marks
  // its header as of the fastest level.
  Stream runs{{}, 0};
  // The pictures: zlib's default search, which finds the rows of the screen above (level 6, marked 2).
  Stream fine{{}, 2};
};

PngEncoder::PngEncoder() = default;
PngEncoder::~PngEncoder() = default;

std::string PngEncoder::file(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type,
                             const std::vector<std::uint8_t>& palette, bool runs) {
  if (!compressors_) compressors_ = std::make_unique<Compressors>();
  Compressors::Stream& stream = runs ? compressors_->runs : compressors_->fine;
  z_stream& z = stream.z;
  if (deflateReset(&z) != Z_OK) throw std::bad_alloc();
  compressed_.resize(deflateBound(&z, static_cast<uLong>(rows_.size())));
  z.next_in = rows_.data();
  z.avail_in = static_cast<uInt>(rows_.size());
  for (;;) {
    z.next_out = compressed_.data() + z.total_out;
    z.avail_out = static_cast<uInt>(compressed_.size() - z.total_out);
    const int result = deflate(&z, Z_FINISH);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && result != Z_BUF_ERROR) throw std::bad_alloc();
    compressed_.resize(compressed_.size() * 2);  // deflateBound's bound was not enough after all
  }
  const std::size_t size = z.total_out;

  std::string out("\x89PNG\r\n\x1a\n", 8);
  const std::array<std::uint8_t, 13> header{static_cast<std::uint8_t>(width >> 24),
                                            static_cast<std::uint8_t>(width >> 16),
                                            static_cast<std::uint8_t>(width >> 8),
                                            static_cast<std::uint8_t>(width),
                                            static_cast<std::uint8_t>(height >> 24),
                                            static_cast<std::uint8_t>(height >> 16),
                                            static_cast<std::uint8_t>(height >> 8),
                                            static_cast<std::uint8_t>(height),
                                            static_cast<std::uint8_t>(bit_depth),
                                            static_cast<std::uint8_t>(colour_type),
                                            0,
                                            0,
                                            0};  // deflate, the five filters, not interlaced
  append_chunk(out, "IHDR", header);
  if (!palette.empty()) append_chunk(out, "PLTE", palette);
  // The image data: one zlib stream in one chunk.
  out.reserve(out.size() + size + 30);
  append_u32(out, static_cast<std::uint32_t>(size + 6));
  const std::size_t idat_at = out.size();
  out.append("IDAT", 4);
  const std::array<char, 2> zlib = zlib_header(stream.level_mark);
  out.append(zlib.data(), zlib.size());
  out.append(reinterpret_cast<const char*>(compressed_.data()), size);
  append_u32(out, adler32_of(rows_.data(), rows_.size()));
  append_crc(out, idat_at);
  append_chunk(out, "IEND", {});
  return out;
}

std::string PngEncoder::indexed(const Screen& screen) {
  return indexed(screen.width(), screen.height(), screen.pixels(), palette(screen.mode().colours));
}

std::string PngEncoder::indexed(int width, int height, std::span<const std::uint8_t> pixels,
                                std::span<const Rgb> colours) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("an indexed picture needs width × height pixels");
  std::vector<std::uint8_t> plte;
  for (const Rgb& c : colours) plte.insert(plte.end(), {c.r, c.g, c.b});
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  const int bits = bits_for(colours.size());
  const std::size_t stride = row_bytes(w, bits) + 1;
  rows_.resize(stride * h);
  for (std::size_t y = 0; y < h; ++y) {
    rows_[y * stride] = no_filter;
    pack_row(bits, pixels.data() + y * w, w, rows_.data() + y * stride + 1);
  }
  return file(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), bits, palette_colour_type, plte,
              true);
}

std::string PngEncoder::picture(const DisplayImage& image) {
  if (image.width <= 0 || image.height <= 0) throw std::invalid_argument("an empty picture has no PNG file");
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  std::vector<std::uint8_t> plte;
  int bits = 8;
  int colour_type = palette_colour_type;
  std::size_t row_size = width;
  if (index_colours(image, indices_, plte)) {
    bits = bits_for(plte.size() / 3);
    row_size = row_bytes(width, bits);
    if (bits < 8) {  // packed in place: a packed row never reaches past the row it comes from
      for (std::size_t y = 0; y < height; ++y)
        pack_row(bits, indices_.data() + y * width, width, indices_.data() + y * row_size);
    }
  } else {
    plte.clear();
    colour_type = rgb_colour_type;
    row_size = width * 3;
    indices_.resize(row_size * height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const std::uint32_t p = image.pixels[i];
      indices_[3 * i] = static_cast<std::uint8_t>(p >> 16);
      indices_[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
      indices_[3 * i + 2] = static_cast<std::uint8_t>(p);
    }
  }
  // Each row unfiltered or as the difference from the row above, whichever has fewer bytes that
  // are not zero (a row the same as the one above becomes zeros).
  const std::size_t stride = row_size + 1;
  rows_.resize(stride * height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = indices_.data() + y * row_size;
    std::uint8_t* out = rows_.data() + y * stride;
    const std::uint8_t* above = row - row_size;
    if (y > 0 && differing_bytes(row, above, row_size) < nonzero_bytes(row, row_size)) {
      out[0] = up_filter;
      subtract_row(row, above, row_size, out + 1);
    } else {
      out[0] = no_filter;
      std::memcpy(out + 1, row, row_size);
    }
  }
  return file(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), bits, colour_type, plte, false);
}

std::string indexed_png(const Screen& screen) { return PngEncoder().indexed(screen); }
std::string picture_png(const DisplayImage& image) { return PngEncoder().picture(image); }

bool write_picture_png(const std::filesystem::path& path, const DisplayImage& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  return !write_whole_files({{path, picture_png(image)}});
}

}  // namespace mesh
