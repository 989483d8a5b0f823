// meshshot as its users call it: the command line, the files it writes, its exit statuses.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "builds/mesh200.h"
#include "builds/mesh350.h"
#include "console/display_scale.h"
#include "tests/core/support.h"

namespace mesh {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Meshshot : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("meshshot-test-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs meshshot with the arguments (already quoted for the shell).
  Result run(const std::string& args) const {
    const std::string cmd = std::string(MESHSHOT) + " " + args + " >" + (dir / "stdout").string() + " 2>" +
                            (dir / "stderr").string();
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"), slurp(dir / "stderr")};
  }
  std::string out_arg() const { return "--out '" + (dir / "shots").string() + "'"; }

  fs::path dir;
};

struct Png {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour_type = 0, palette_size = 0;
  std::vector<std::uint8_t> pixels;  // the rows' bytes: a colour number, or R, G and B, a pixel
};

Png read_png(const fs::path& path) {
  Png png;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return png;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p)) == 0) {
    png_init_io(p, f);
    png_read_info(p, info);
    png.width = png_get_image_width(p, info);
    png.height = png_get_image_height(p, info);
    png.depth = png_get_bit_depth(p, info);
    png.colour_type = png_get_color_type(p, info);
    png_colorp palette = nullptr;
    png_get_PLTE(p, info, &palette, &png.palette_size);
    const std::size_t row_bytes = png_get_rowbytes(p, info);
    png.pixels.resize(row_bytes * png.height);
    for (png_uint_32 y = 0; y < png.height; ++y) png_read_row(p, png.pixels.data() + y * row_bytes, nullptr);
  }
  png_destroy_read_struct(&p, &info, nullptr);
  std::fclose(f);
  return png;
}

TEST_F(Meshshot, SavesTheEntryAndTheChoiceScreens) {
  const Result r = run("--keys '\\n\\n\\nxE' " + out_arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "001 demo=01 l=5 D=32 angle=70 tones=1\n");
  for (const char* name : {"001-demo01-entry.png", "001-demo01-entry.txt", "001-demo01.png", "001-demo01.txt"})
    EXPECT_TRUE(fs::exists(dir / "shots" / name)) << name;

  const std::string text = slurp(dir / "shots" / "001-demo01.txt");
  ASSERT_EQ(text.size(), 25u * 81u);
  EXPECT_EQ(text.substr(24 * 81, 33), "Press <R>epeat, <N>ext or <E>xit ");
  EXPECT_EQ(slurp(dir / "shots" / "001-demo01-entry.txt").substr(11 * 81 + 32, 13), "Dot density? ");

  const Png png = read_png(dir / "shots" / "001-demo01.png");
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette_size, 2);
  // Above the choice prompt's row the file holds exactly the picture, as colour numbers.
  const Screen picture = testing_support::picture(builds::mesh200, 1, 0, 0, 0);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < 640u * 192u; ++i) differ += png.pixels[i] != picture.pixels()[i];
  EXPECT_EQ(differ, 0u);
}

TEST_F(Meshshot, NumbersTheRunsAndReportsWhatThePlotReceived) {
  const Result r = run("--build mesh350 --keys '2.5\\n40\\n400\\nxR\\n\\n\\nxN\\n\\n\\nxE' " + out_arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "001 demo=01 l=2.5 D=40 angle=70 tones=1\n"
            "002 demo=01 l=5 D=32 angle=70 tones=1\n"
            "003 demo=02 l=3 D=32 angle=75 tones=1\n");
  EXPECT_TRUE(fs::exists(dir / "shots" / "003-demo02.png"));
  const Png png = read_png(dir / "shots" / "003-demo02.png");
  EXPECT_EQ(png.height, 350u);
  EXPECT_EQ(png.palette_size, 16);
}

TEST_F(Meshshot, KeysFileLineBreaksAreEnter) {
  {
    std::ofstream keys(dir / "keys");
    keys << "\n16\r\n\n" "xE\n";
  }
  const Result r = run("--build meshsolo --keys-file '" + (dir / "keys").string() + "' " + out_arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "001 demo=01 l=5 D=16 angle=70 tones=1\n");
  EXPECT_EQ(read_png(dir / "shots" / "001-demo01.png").height, 480u);
}

// The screen an indexed file holds, and the picture an RGB file holds as 0x00RRGGBB pixels.
Screen screen_of(const Png& png, const ScreenMode& mode) {
  Screen screen(mode);
  for (png_uint_32 y = 0; y < png.height; ++y)
    for (png_uint_32 x = 0; x < png.width; ++x)
      screen.set_pixel(static_cast<float>(x), static_cast<float>(y), png.pixels[y * png.width + x]);
  return screen;
}
std::vector<std::uint32_t> rgb_pixels(const Png& png) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i + 2 < png.pixels.size(); i += 3)
    out.push_back(std::uint32_t{png.pixels[i]} << 16 | std::uint32_t{png.pixels[i + 1]} << 8 | png.pixels[i + 2]);
  return out;
}

TEST_F(Meshshot, DisplayShapeSavesEachScreenAsTheWindowShowsIt) {
  // Demonstration 3 of mesh350 has yellow lower horizons, so the colours' order in the file shows.
  const Result r =
      run("--build mesh350 --shape display --keys '\\n\\n\\nxN\\n\\n\\nxN\\n\\n\\nxE' " + out_arg());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* stem : {"003-demo03", "003-demo03-entry"}) {
    const Png native = read_png(dir / "shots" / (std::string(stem) + ".png"));
    const Png shown = read_png(dir / "shots" / (std::string(stem) + "-display.png"));
    ASSERT_EQ(shown.width, 1280u) << stem;
    ASSERT_EQ(shown.height, 960u) << stem;
    EXPECT_EQ(shown.depth, 8);
    EXPECT_EQ(shown.colour_type, PNG_COLOR_TYPE_RGB);
    const DisplayImage expected = display_image(screen_of(native, builds::mesh350.mode), 1280, 960);
    const std::vector<std::uint32_t> pixels = rgb_pixels(shown);
    EXPECT_TRUE(pixels == expected.pixels) << stem << ": not the window's picture of the saved screen";
  }
  const std::vector<std::uint32_t> picture = rgb_pixels(read_png(dir / "shots" / "003-demo03-display.png"));
  EXPECT_NE(std::count(picture.begin(), picture.end(), 0xFFFF55u), 0) << "no yellow in the picture";
}

TEST_F(Meshshot, DisplaySizeOfAnotherShapeLeavesBlackBars) {
  const Result r = run("--shape display --display-size 800x480 --keys '\\n\\n\\nxE' " + out_arg());
  ASSERT_EQ(r.status, 0) << r.err;
  const Png shown = read_png(dir / "shots" / "001-demo01-display.png");
  ASSERT_EQ(shown.width, 800u);
  ASSERT_EQ(shown.height, 480u);
  const DisplayImage expected =
      display_image(screen_of(read_png(dir / "shots" / "001-demo01.png"), builds::mesh200.mode), 800, 480);
  EXPECT_TRUE(rgb_pixels(shown) == expected.pixels);
}

TEST_F(Meshshot, NativeShapeWritesNoPictures) {
  for (const char* shape : {"", "--shape native "}) {
    fs::remove_all(dir / "shots");
    const Result r = run(std::string(shape) + "--keys '\\n\\n\\nxE' " + out_arg());
    ASSERT_EQ(r.status, 0) << r.err;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "shots")) {
      ++files;
      EXPECT_EQ(entry.path().filename().string().find("display"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(files, 4) << shape;
  }
}

TEST_F(Meshshot, HelpAndVersion) {
  const Result help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: meshshot", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--shape native|display"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const Result version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "meshshot " MESH_VERSION "\n");
}

TEST_F(Meshshot, ExitStatuses) {
  const Result ran_out = run("--keys '\\n' " + out_arg());
  EXPECT_EQ(ran_out.status, 3);
  EXPECT_NE(ran_out.err.find("at the prompt \"Dot density\""), std::string::npos) << ran_out.err;

  const Result during_signal = run("--keys '\\n\\n\\n' " + out_arg());
  EXPECT_EQ(during_signal.status, 3);
  EXPECT_NE(during_signal.err.find("end-of-picture signal"), std::string::npos) << during_signal.err;

  const Result overflow = run("--keys '\\n1e39\\n' " + out_arg());
  EXPECT_EQ(overflow.status, 1);
  EXPECT_NE(overflow.err.find("Overflow"), std::string::npos) << overflow.err;
  // The screen of the report is saved: the answer, and the report at the start of the next row.
  const std::string report_screen = slurp(dir / "shots" / "001-demo01-report.txt");
  EXPECT_NE(report_screen.find("Dot density? 1e39 "), std::string::npos) << report_screen;
  EXPECT_NE(report_screen.find("1e39" + std::string(31, ' ') + "\nOverflow "), std::string::npos) << report_screen;

  const std::string size_rule = "the display size is WIDTHxHEIGHT, each side from 1 to 8192, not ";
  const struct {
    std::string args, reason;
  } bad_command_lines[] = {
      {"--bogus", "unknown argument --bogus"},
      {"bogus", "unknown argument bogus"},
      {"--build mesh999", "the build is mesh200, mesh350 or meshsolo, not mesh999"},
      {"--keys a --keys b", "give the keys once, with --keys or --keys-file"},
      {"--keys a --keys-file /dev/null", "give the keys once, with --keys or --keys-file"},
      {"--keys '\\q'", "unknown escape \\q in the key script"},
      {"--keys 'a\\'", "the key script ends in a lone backslash"},
      {"--out", "--out needs a value"},
      {"--keys-file /nonexistent/keys", "cannot read the keys file /nonexistent/keys"},
      {"--shape round", "the shape is native or display, not round"},
      {"--shape display --display-size 0x10", size_rule + "0x10"},
      {"--shape display --display-size 640", size_rule + "640"},
      {"--shape display --display-size 8193x10", size_rule + "8193x10"},
      {"--shape display --display-size 640x-3", size_rule + "640x-3"},
      {"--shape display --display-size x480", size_rule + "x480"},
      {"--display-size 640x480", "--display-size goes with --shape display"},
  };
  for (const auto& bad : bad_command_lines) {
    const Result r = run(bad.args);
    EXPECT_EQ(r.status, 2) << bad.args;
    // One line: what is wrong, and where the usage is.
    EXPECT_EQ(r.err, "meshshot: " + bad.reason + " (try meshshot --help)\n") << bad.args;
    EXPECT_EQ(r.out, "") << bad.args;
  }

  const Result unwritable = run("--keys '\\n\\n\\nxE' --out /proc/no-such-dir");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace mesh
