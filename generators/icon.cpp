// mesh_icon: draws a program's icon from one of its own pictures. The program runs on the
// offscreen console with the defaults typed ahead up to its icon's demonstration (the variant's
// icon_demonstration); the finished picture
// is cut to the square around its lit pixels, in the shape the monitor shows, and scaled to
// SIZE × SIZE with the window's scaler. FILE.png is the icon of the desktop entry; FILE.cpp the
// same picture as the window's icon (mesh::variants::window_icon), compiled into the program.
//
//   mesh_icon VARIANT SIZE FILE
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/display_scale.h"
#include "console/offscreen/offscreen.h"
#include "console/palette.h"
#include "program/run.h"
#include "tools/png_file.h"
#include "variants/all.h"

namespace {

using mesh::Screen;

// Keeps the screen as it stands when demonstration `demo` has drawn its picture, and stops.
class PictureTaker : public mesh::RunObserver {
 public:
  PictureTaker(const mesh::Console& console, int demo) : console_(console), demo_(demo) {}
  void picture_drawn(int demo) override {
    if (demo != demo_) return;
    picture = console_.screen();
    throw mesh::ConsoleStop{0, "picture taken"};
  }
  std::optional<Screen> picture;

 private:
  const mesh::Console& console_;
  int demo_;
};

std::optional<Screen> finished_picture(const mesh::Variant& variant, int demo) {
  std::string keys;  // Enter at every question, a key for the signal, N for the next demonstration
  for (int d = 1; d <= demo; ++d) keys += mesh::demonstration(d).entry.asks_line_density ? "\\n\\n\\nxN" : "\\n\\nxN";
  mesh::Offscreen offscreen(variant.mode, mesh::parse_key_script(keys));
  PictureTaker taker(offscreen.console, demo);
  try {
    mesh::run_program(variant, offscreen.console, &taker);
  } catch (const mesh::ConsoleStop&) {
  }
  return taker.picture;
}

// Colour values as light: an icon is several times smaller than the picture, and averaging
// encoded values would dim its lines of single dots far below what the eye sees of them.
double linear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}
double encoded(double light) { return light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055; }
std::uint8_t byte(double unit) { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }

// The icon: the smallest square (as the 4:3 monitor shows the screen) around the lit pixels, with
// a margin, its pixels off the screen black, scaled down in light.
mesh::DisplayImage icon_of(const Screen& screen, int size) {
  int left = screen.width(), right = -1, top = screen.height(), bottom = -1;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (screen.pixel(x, y) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) left = right = screen.width() / 2, top = bottom = screen.height() / 2;
  // A column is 4/width of the monitor's width, a row 3/height of its height.
  const double column = 4.0 / screen.width();
  const double row = 3.0 / screen.height();
  const double side = std::max((right - left + 1) * column, (bottom - top + 1) * row) * 1.06;
  const int columns = std::max(1, static_cast<int>(std::lround(side / column)));
  const int rows = std::max(1, static_cast<int>(std::lround(side / row)));
  const int x0 = (left + right + 1 - columns) / 2;
  const int y0 = (top + bottom + 1 - rows) / 2;
  std::vector<std::uint8_t> cut(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      if (x0 + x >= 0 && x0 + x < screen.width() && y0 + y >= 0 && y0 + y < screen.height())
        cut[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)] =
            screen.pixel(x0 + x, y0 + y);
  mesh::DisplayImage icon{size, size,
                          std::vector<std::uint32_t>(static_cast<std::size_t>(size) * static_cast<std::size_t>(size))};
  std::vector<mesh::Rgb> light;
  for (const mesh::Rgb& c : mesh::palette(screen.mode().colours))
    light.push_back({byte(linear(c.r / 255.0)), byte(linear(c.g / 255.0)), byte(linear(c.b / 255.0))});
  mesh::ScreenScaler scaler(columns, rows, size, size, light);
  scaler.scale(cut, 0, size, icon.pixels.data(), static_cast<std::size_t>(size));
  for (std::uint32_t& p : icon.pixels) {
    const auto channel = [p](int shift) { return byte(encoded(((p >> shift) & 0xFF) / 255.0)); };
    p = mesh::pack_rgb(channel(16), channel(8), channel(0));
  }
  return icon;
}

// The icon as C++ source that defines mesh::variants::window_icon.
bool write_source(const std::string& path, std::string_view program, int demo, const mesh::DisplayImage& icon) {
  std::ofstream out(path, std::ios::binary);
  out << "// The window's icon of " << program << ", drawn by mesh_icon from its demonstration " << demo << ": "
      << icon.width << "x" << icon.height << " pixels, 0x00RRGGBB.\n"
      << "#include \"variants/launch.h\"\n\nnamespace mesh::variants {\nnamespace {\n"
      << "constexpr std::uint32_t pixels[] = {";
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X,", static_cast<unsigned>(icon.pixels[i]));
    out << (i % 8 == 0 ? "\n    " : " ") << hex;
  }
  out << "\n};\n}  // namespace\n\nconst WindowIcon window_icon{" << icon.width << ", " << icon.height
      << ", pixels};\n\n}  // namespace mesh::variants\n";
  out.close();
  return static_cast<bool>(out);
}

std::optional<int> whole_number(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mesh_icon VARIANT SIZE FILE\n";
    return 2;
  }
  const std::string_view name = argv[1];
  const mesh::Variant* variant = mesh::variants::find(name);
  const auto size = whole_number(argv[2]);
  if (variant == nullptr || !size || *size < 1 || *size > 1024) {
    std::cerr << "mesh_icon: VARIANT is mesh200, mesh350 or meshsolo, SIZE 1 to 1024\n";
    return 2;
  }
  const int demo = variant->icon_demonstration;
  const auto picture = finished_picture(*variant, demo);
  if (!picture) {
    std::cerr << "mesh_icon: " << name << " drew no picture " << demo << '\n';
    return 1;
  }
  const std::string file = argv[3];
  const mesh::DisplayImage icon = icon_of(*picture, *size);
  const bool source = file.size() > 4 && file.compare(file.size() - 4, 4, ".cpp") == 0;
  if (!(source ? write_source(file, name, demo, icon) : mesh::write_picture_png(file, icon))) {
    std::cerr << "mesh_icon: cannot write " << argv[3] << '\n';
    return 1;
  }
  return 0;
}
