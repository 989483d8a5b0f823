// meshshot as its users call it: the command line, the files it writes, its exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/display_scale.h"
#include "tests/core/support.h"
#include "tests/tools/command.h"
#include "tests/tools/gif_reading.h"
#include "tests/tools/png_reading.h"
#include "variants/mesh200.h"
#include "variants/mesh350.h"

namespace mesh {
namespace {

namespace fs = std::filesystem;

using Result = testing_support::CommandResult;
using testing_support::Png;
using testing_support::read_png;
using testing_support::rgb_pixels;
using testing_support::slurp;

class Meshshot : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("meshshot-test-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs meshshot with the arguments (already quoted for the shell), started by `prefix` (a
  // command that sets a limit) if one is given, its stdout to the shell's redirection target
  // `stdout_to` if one is given (and then nothing in the result's out).
  Result run(const std::string& args, const std::string& prefix = "", const std::string& stdout_to = "") const {
    return testing_support::run_command(prefix + " " + MESHSHOT + " " + args, dir, stdout_to);
  }
  std::string out_arg() const { return "--out '" + (dir / "shots").string() + "'"; }

  fs::path dir;
};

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

  const Png png = read_png((dir / "shots" / "001-demo01.png").string());
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.depth, 1);  // the fewest bits that hold two colour numbers
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette.size(), 2u);
  // Above the choice prompt's row the file holds exactly the picture, as colour numbers.
  const Screen picture = testing_support::picture(variants::mesh200, 1, 0, 0, 0);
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
  const Png png = read_png((dir / "shots" / "003-demo02.png").string());
  EXPECT_EQ(png.height, 350u);
  EXPECT_EQ(png.depth, 4);
  EXPECT_EQ(png.palette.size(), 16u);
}

TEST_F(Meshshot, KeysFileLineBreaksAreEnter) {
  {
    std::ofstream keys(dir / "keys");
    keys << "\n16\r\n\n"
            "xE\n";
  }
  const Result r = run("--build meshsolo --keys-file '" + (dir / "keys").string() + "' " + out_arg());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "001 demo=01 l=5 D=16 angle=70 tones=1\n");
  EXPECT_EQ(read_png((dir / "shots" / "001-demo01.png").string()).height, 480u);
}

// The screen an indexed file holds.
Screen screen_of(const Png& png, const ScreenMode& mode) {
  Screen screen(mode);
  for (png_uint_32 y = 0; y < png.height; ++y)
    for (png_uint_32 x = 0; x < png.width; ++x)
      screen.set_pixel(static_cast<float>(x), static_cast<float>(y), png.pixels[y * png.width + x]);
  return screen;
}

TEST_F(Meshshot, DisplayShapeSavesEachScreenAsTheWindowShowsIt) {
  // Demonstration 3 of mesh350 has yellow lower horizons, so the file's colours show.
  const Result r = run("--build mesh350 --shape display --keys '\\n\\n\\nxN\\n\\n\\nxN\\n\\n\\nxE' " + out_arg());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* stem : {"003-demo03", "003-demo03-entry"}) {
    const Png native = read_png((dir / "shots" / (std::string(stem) + ".png")).string());
    const Png shown = read_png((dir / "shots" / (std::string(stem) + "-display.png")).string());
    ASSERT_EQ(shown.width, 1280u) << stem;
    ASSERT_EQ(shown.height, 960u) << stem;
    EXPECT_EQ(shown.colour_type, PNG_COLOR_TYPE_PALETTE) << stem << ": a picture of fewer than 256 colours";
    const DisplayImage expected = display_image(screen_of(native, variants::mesh350.mode), 1280, 960);
    const std::vector<std::uint32_t> pixels = rgb_pixels(shown);
    EXPECT_TRUE(pixels == expected.pixels) << stem << ": not the window's picture of the saved screen";
  }
  const std::vector<std::uint32_t> picture = rgb_pixels(read_png((dir / "shots" / "003-demo03-display.png").string()));
  EXPECT_NE(std::count(picture.begin(), picture.end(), 0xFFFF55u), 0) << "no yellow in the picture";
}

TEST_F(Meshshot, DisplaySizeOfAnotherShapeLeavesBlackBars) {
  const Result r = run("--shape display --display-size 800x480 --keys '\\n\\n\\nxE' " + out_arg());
  ASSERT_EQ(r.status, 0) << r.err;
  const Png shown = read_png((dir / "shots" / "001-demo01-display.png").string());
  ASSERT_EQ(shown.width, 800u);
  ASSERT_EQ(shown.height, 480u);
  const DisplayImage expected =
      display_image(screen_of(read_png((dir / "shots" / "001-demo01.png").string()), variants::mesh200.mode), 800, 480);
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

// --draw-time with --animate: the drawing as NNN-demoDD.gif, the screen ten times a second as
// the picture grows in the plot's own order, then the finished picture through the beep (here
// one period), then the choice screen, which is the saved picture, held.
TEST_F(Meshshot, AnimatesTheDrawing) {
  const Result r = run("--keys '\\n\\n\\nxE' --draw-time 2 --animate 10 " + out_arg());
  EXPECT_EQ(r.status, 0) << r.err;
  const auto gif = testing_support::read_gif((dir / "shots" / "001-demo01.gif").string(), 640, 200);
  ASSERT_GE(gif.pictures.size(), 3u);
  const std::size_t n = gif.pictures.size();

  testing_support::RecordingSink sink;
  plot::Stores stores;
  draw_demonstration<plot::Single>(1, testing_support::input_for(variants::mesh200, 1, 0, 0, 0), stores, sink);
  const std::vector<std::vector<std::uint8_t>> drawing(gif.pictures.begin(), gif.pictures.end() - 1);
  EXPECT_TRUE(testing_support::frames_follow(drawing, sink.calls, variants::mesh200.mode));
  EXPECT_EQ(gif.pictures[0], std::vector<std::uint8_t>(640 * 200, 0));
  EXPECT_EQ(gif.pictures[n - 2], testing_support::picture(variants::mesh200, 1, 0, 0, 0).pixels());
  EXPECT_EQ(gif.pictures[n - 1], read_png((dir / "shots" / "001-demo01.png").string()).pixels);

  int drawn = 0;
  for (std::size_t i = 0; i + 2 < n; ++i) {
    EXPECT_EQ(gif.delays[i], 10) << "frame " << i;
    drawn += gif.delays[i];
  }
  EXPECT_EQ(drawn, 200);  // the draw time
  // The finished picture stands through the beep, one period here: 1.5 s, to the clock's next tick.
  EXPECT_GE(gif.delays[n - 2], 150);
  EXPECT_LE(gif.delays[n - 2], 156);
  EXPECT_EQ(gif.delays[n - 1], 400);  // the choice screen, held
  EXPECT_TRUE(gif.loops);
  EXPECT_FALSE(fs::exists(dir / "shots" / "001-demo01-entry.gif"));
}

// --hidden: beside each picture its hidden-dots map, of the screen's size: 1 exactly where the
// program's picture has a pixel (the text is not in it), 2 only where it has none.
TEST_F(Meshshot, SavesTheHiddenDotsMapOfEachPicture) {
  const Result r = run("--build mesh350 --hidden --keys '\\n\\n\\nxN7\\n20\\n50\\nxE' " + out_arg());
  ASSERT_EQ(r.status, 0) << r.err;
  struct Picture {
    const char* stem;
    int demo;
    float line, dot, angle;
  };
  for (const Picture& p : {Picture{"001-demo01", 1, 0, 0, 0}, Picture{"002-demo02", 2, 7, 20, 50}}) {
    SCOPED_TRACE(p.stem);
    EXPECT_FALSE(fs::exists(dir / "shots" / (std::string(p.stem) + "-entry-hidden.png")));
    const Png map = read_png((dir / "shots" / (std::string(p.stem) + "-hidden.png")).string());
    ASSERT_TRUE(map.read);
    ASSERT_EQ(map.width, 640u);
    ASSERT_EQ(map.height, 350u);
    EXPECT_EQ(map.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(map.palette.size(), 3u);
    const Screen picture = testing_support::picture(variants::mesh350, p.demo, p.line, p.dot, p.angle);
    std::size_t wrong = 0, left_out = 0;
    for (std::size_t i = 0; i < map.pixels.size(); ++i) {
      wrong += map.pixels[i] > 2 || (map.pixels[i] == 1) != (picture.pixels()[i] != 0);
      left_out += map.pixels[i] == 2;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(left_out, 100u);
  }
}

// The finished picture stands in the animation through the whole beep, also a beep longer than
// the 655.35 s that one GIF frame can stand: here the key comes 700 s after the start.
TEST_F(Meshshot, AnimatesABeepLongerThanAFrameCanStand) {
  std::string waits;
  for (int i = 0; i < 700; ++i) waits += "\\w";
  const Result r = run("--keys '\\n\\n\\n" + waits + "xE' --draw-time 1 --animate 10 " + out_arg());
  EXPECT_EQ(r.status, 0) << r.err;
  const auto gif = testing_support::read_gif((dir / "shots" / "001-demo01.gif").string(), 640, 200);
  // The drawing's frames, the finished picture as two frames, the choice screen.
  const std::size_t n = gif.pictures.size();
  ASSERT_GE(n, 4u);
  int drawn = 0;
  for (std::size_t i = 0; i + 3 < n; ++i) drawn += gif.delays[i];
  EXPECT_EQ(drawn, 100);
  const std::vector<std::uint8_t> finished = testing_support::picture(variants::mesh200, 1, 0, 0, 0).pixels();
  EXPECT_EQ(gif.pictures[n - 3], finished);
  EXPECT_EQ(gif.pictures[n - 2], finished);
  EXPECT_EQ(gif.delays[n - 3], 0xFFFF);  // the longest a frame stands
  const int stands = gif.delays[n - 3] + gif.delays[n - 2];
  EXPECT_GE(stands, 69'900) << "from the end of the drawing at 1 s to the key at 700 s";
  EXPECT_LE(stands, 70'000 + 156) << "and at most a period and a tick more";
  EXPECT_EQ(gif.delays.back(), 400);
}

// An out directory that cannot be made is refused with what stands in its way, where the system
// would say only "File exists" or "Not a directory".
TEST_F(Meshshot, AnOutDirectoryInTheWaySaysWhatIsThere) {
  fs::create_symlink("gone", dir / "dangling");
  std::ofstream(dir / "file") << "x";
  fs::create_symlink("file", dir / "to-file");
  const struct {
    std::string out, reason;
  } cases[] = {
      {"dangling", "it is a symbolic link to " + (dir / "gone").string() + ", which does not exist"},
      {"dangling/shots",
       (dir / "dangling").string() + " is a symbolic link to " + (dir / "gone").string() + ", which does not exist"},
      {"file", "it is a file, not a directory"},
      {"file/shots", (dir / "file").string() + " is a file, not a directory"},
      {"to-file", "it is a symbolic link to a file, not to a directory"},
  };
  for (const auto& c : cases) {
    const Result r = run("--keys '\\n\\n\\nxE' --out '" + (dir / c.out).string() + "'");
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_EQ(r.err, "meshshot: cannot create " + (dir / c.out).string() + ": " + c.reason + "\n");
    EXPECT_EQ(r.out, "") << c.out;
  }
  EXPECT_FALSE(fs::exists(dir / "gone"));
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
  const std::string draw_time_rule = "the draw time is a number of seconds from 0 to 3600, not ";
  const std::string frames_rule = "the animation's frames a second are a whole number from 1 to 50, not ";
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
      {"--keys \"$(printf 'a\\\\\\377')\"",
       "unknown escape: a backslash before the byte 0xff (not UTF-8 text) in the key script"},
      {"--keys 'a\\é'", "unknown escape \\é in the key script"},
      {"--out", "--out needs a value"},
      {"--keys-file /nonexistent/keys", "cannot read the keys file /nonexistent/keys: No such file or directory"},
      {"--shape round", "the shape is native or display, not round"},
      {"--shape display --display-size 0x10", size_rule + "0x10"},
      {"--shape display --display-size 640", size_rule + "640"},
      {"--shape display --display-size 8193x10", size_rule + "8193x10"},
      {"--shape display --display-size 640x-3", size_rule + "640x-3"},
      {"--shape display --display-size x480", size_rule + "x480"},
      {"--display-size 640x480", "--display-size goes with --shape display"},
      {"--draw-time x", draw_time_rule + "x"},
      {"--draw-time -1", draw_time_rule + "-1"},
      {"--draw-time ' 5'", draw_time_rule + " 5"},
      {"--draw-time +5", draw_time_rule + "+5"},
      {"--draw-time -0", draw_time_rule + "-0"},
      {"--draw-time 0x10", draw_time_rule + "0x10"},
      {"--draw-time 0x1p-149", draw_time_rule + "0x1p-149"},
      {"--draw-time 1e3", draw_time_rule + "1e3"},
      {"--draw-time ''", draw_time_rule},
      {"--draw-time 2 --animate +5", frames_rule + "+5"},
      {"--draw-time 2 --animate ' 5'", frames_rule + " 5"},
      {"--shape display --display-size '+640x480'", size_rule + "+640x480"},
      {"--shape display --display-size '640x 480'", size_rule + "640x 480"},
      {"--out ''", "--out needs the name of a directory, not an empty one"},
      {"--keys-file ''", "--keys-file needs the name of a file, not an empty one"},
      {"--animate 10", "--animate goes with a --draw-time above 0"},
      {"--draw-time 0 --animate 10", "--animate goes with a --draw-time above 0"},
      {"--draw-time 2 --animate 0", frames_rule + "0"},
      {"--draw-time 2 --animate 51", frames_rule + "51"},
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

// The names of the files in the folder (none if it is missing), temporaries included.
std::set<std::string> files_in(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

// A keys file that cannot be read, or that is wrong anywhere in it, is refused before the run:
// one line naming the file and the reason, status 2, no line on stdout and no file saved.
TEST_F(Meshshot, BadKeysFilesAreRefusedBeforeTheRun) {
  const fs::path file = dir / "keys";
  struct Case {
    std::string path, contents, reason;  // contents: written to `file` when path is empty
  };
  std::vector<Case> cases{
      {dir.string(), "", "cannot read the keys file " + dir.string() + ": Is a directory"},
      {"/proc/self/mem", "", "cannot read the keys file /proc/self/mem: Input/output error"},
      {"", "\n\n\nxR\n\\\x07",
       "unknown escape: a backslash before the control character 0x07 on line 5 of the keys file " + file.string()},
      {"", "\n\\\r\n", "line 2 of the keys file " + file.string() + " ends in a lone backslash"},
      {"", "\n\\", "the keys file " + file.string() + " ends in a lone backslash"},
  };
  // A mistake at the end of a long file, far beyond the keys of the first run.
  std::string long_file;
  for (int run = 0; run < 100000; ++run) long_file += "\n\n\nxR";
  cases.push_back({"", long_file + "\\q", "unknown escape \\q on line 300001 of the keys file " + file.string()});
  if (::geteuid() != 0)  // permission bits do not stop root
    cases.push_back({"", "xE", "cannot read the keys file " + file.string() + ": Permission denied"});
  for (const Case& c : cases) {
    fs::remove_all(dir / "shots");
    if (c.path.empty()) {
      fs::remove(file);
      std::ofstream(file, std::ios::binary) << c.contents;
      if (c.reason.ends_with("Permission denied")) fs::permissions(file, fs::perms::none);
    }
    const Result r = run("--keys-file '" + (c.path.empty() ? file.string() : c.path) + "' " + out_arg());
    EXPECT_EQ(r.status, 2) << c.reason;
    EXPECT_EQ(r.err, "meshshot: " + c.reason + " (try meshshot --help)\n");
    EXPECT_EQ(r.out, "") << c.reason;
    EXPECT_TRUE(files_in(dir / "shots").empty()) << c.reason;
  }
}

// A keys file that can be read only once (a pipe) is read as the program takes the keys: what it
// gave before a mistake is run and saved, and the mistake stops the run where it stands.
TEST_F(Meshshot, APipedKeysFileIsCheckedAsItIsRead) {
  const Result r = run("--keys-file /dev/stdin " + out_arg(), "printf '\\n\\n\\nxR\\\\q' |");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "001 demo=01 l=5 D=32 angle=70 tones=1\n");
  EXPECT_EQ(r.err,
            "meshshot: unknown escape \\q on line 4 of the keys file /dev/stdin in run 002 (demonstration 01) "
            "at the prompt \"Line density (MAX=8)\"\n");
  EXPECT_TRUE(fs::exists(dir / "shots" / "001-demo01.png"));
}

// A keys file runs in the same memory whatever its size, also one that keeps a beep going for
// long; and running out of memory is one line.
TEST_F(Meshshot, UnderAMemoryLimit) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
#endif
  const std::string limit = "prlimit --as=64000000";  // 64 MB
  const fs::path file = dir / "keys";
  std::ofstream(file, std::ios::binary) << "\n\n\nxE";
  fs::resize_file(file, 128 << 20);  // and NUL keys after the E: 128 MB, sparse on disk
  const Result big = run("--keys-file '" + file.string() + "' " + out_arg(), limit);
  EXPECT_EQ(big.status, 0) << big.err;
  EXPECT_EQ(big.out, "001 demo=01 l=5 D=32 angle=70 tones=1\n");

  // A beep that goes on while the keys wait, here ten million seconds (6.5 million tones), costs
  // no memory for its tones.
  {
    std::ofstream keys(file, std::ios::binary | std::ios::trunc);
    std::string thousand_waits;
    for (int i = 0; i < 1000; ++i) thousand_waits += "\\w";
    keys << "\\n\\n\\n";
    for (int i = 0; i < 10'000; ++i) keys << thousand_waits;
    keys << "xE";
  }
  fs::remove_all(dir / "shots");
  const Result long_beep = run("--keys-file '" + file.string() + "' " + out_arg(), limit);
  EXPECT_EQ(long_beep.status, 0) << long_beep.err;
  EXPECT_EQ(long_beep.out, "001 demo=01 l=5 D=32 angle=70 tones=6500000\n");

  fs::remove_all(dir / "shots");
  const Result huge = run("--shape display --display-size 8192x8192 --keys '\\n\\n\\nxE' " + out_arg(), limit);
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.err, "meshshot: out of memory in run 001 (demonstration 01) at the prompt \"Angle in degrees\"\n");
  EXPECT_TRUE(files_in(dir / "shots").empty());
}

// A file that cannot be written whole takes the rest of its screen's files with it: a screen's
// .txt, .png and -display.png are all saved or none, and no temporary stays. The file size limit
// (RLIMIT_FSIZE, which makes a write fail part way with EFBIG) is set between the sizes of the
// files of a run without a limit.
TEST_F(Meshshot, AFileThatCannotBeWrittenLeavesNoPartOfItsScreen) {
  const std::string keys = "--keys '\\n\\n\\nxE' ";
  const fs::path shots = dir / "shots";
  ASSERT_EQ(run("--shape display " + keys + out_arg()).status, 0);
  const auto size = [&](const char* name) { return fs::file_size(shots / name); };
  const auto entry_txt = size("001-demo01-entry.txt"), entry_png = size("001-demo01-entry.png");
  const auto entry_display = size("001-demo01-entry-display.png");
  const auto choice_txt = size("001-demo01.txt"), choice_png = size("001-demo01.png");
  const auto native_entry = std::max(entry_txt, entry_png);
  ASSERT_GT(choice_png, std::max(native_entry, choice_txt));
  ASSERT_GT(entry_display, native_entry);

  const struct {
    std::string shape;
    std::uintmax_t limit;
    std::string failing;
    std::set<std::string> left;
  } cases[] = {
      {"native", entry_txt / 2, "001-demo01-entry.txt", {}},
      {"native",
       (std::max(native_entry, choice_txt) + choice_png) / 2,
       "001-demo01.png",
       {"001-demo01-entry.txt", "001-demo01-entry.png"}},
      {"display", (native_entry + entry_display) / 2, "001-demo01-entry-display.png", {}},
  };
  for (const auto& c : cases) {
    fs::remove_all(shots);
    const Result r = run("--shape " + c.shape + " " + keys + out_arg(), "prlimit --fsize=" + std::to_string(c.limit));
    EXPECT_EQ(r.status, 1) << c.failing;
    EXPECT_EQ(r.err, "meshshot: cannot write " + (shots / c.failing).string() + ": File too large\n");
    EXPECT_EQ(r.out, "") << c.failing;
    EXPECT_EQ(files_in(shots), c.left) << c.failing;
  }
}

// The same on a full file system: a tmpfs of three pages, mounted in a mount namespace of its own.
TEST_F(Meshshot, AFullFileSystemLeavesNoPartOfAScreen) {
  const fs::path shots = dir / "shots";
  fs::create_directories(shots);
  const std::string inside = "unshare --user --map-root-user --mount sh -c ";
  const std::string mount = "mount -t tmpfs -o size=12k tmpfs '" + shots.string() + "'";
  if (std::system((inside + "\"" + mount + "\" 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a tmpfs in a namespace of its own here (user namespaces not allowed)";
  const std::string cmd = inside + "\"" + mount + " && { " + MESHSHOT + " --keys '\\n\\n\\nxE' " + out_arg() + " >'" +
                          (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'; echo \\$? >'" +
                          (dir / "status").string() + "'; ls -a '" + shots.string() + "' >'" +
                          (dir / "listing").string() + "'; }\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(dir / "status"), "1\n");
  const std::string err = slurp(dir / "stderr");
  EXPECT_EQ(err.rfind("meshshot: cannot write " + shots.string() + "/", 0), 0u) << err;
  EXPECT_TRUE(err.ends_with(": No space left on device\n")) << err;
  std::istringstream listing(slurp(dir / "listing"));
  std::set<std::string> left;
  for (std::string name; std::getline(listing, name);)
    if (name != "." && name != "..") left.insert(name);
  for (const std::string& name : left) {
    EXPECT_FALSE(name.starts_with(".")) << "a temporary left: " << name;
    if (name.ends_with(".txt")) {
      EXPECT_TRUE(left.count(name.substr(0, name.size() - 4) + ".png")) << name << " without its .png";
    }
  }
}

// Starts meshshot with the arguments, its stdout a pipe (returned in `out`) and its stderr the
// file `err`; returns its process number.
pid_t start_meshshot(const std::vector<std::string>& args, const fs::path& err, int& out) {
  std::array<int, 2> pipe_ends{};
  if (::pipe(pipe_ends.data()) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> line{MESHSHOT};
  line.insert(line.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(line.size() + 1);
  for (std::string& arg : line) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, MESHSHOT, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  out = pipe_ends[0];
  return pid;
}

// A stop signal at any moment of a long run ends it with 128 plus the signal's number and one
// line, and leaves no temporary and no part of a screen: of each screen its .txt, .png and
// -display.png are all there or none, and every run reported on stdout has its screens. Each
// signal comes after a random number of the run's report lines and a random short while more,
// into a run of 300000 keys; a second signal straight after the first ends the run on the spot,
// and that too between two screens. The seed of the random moments is in a failure's message.
TEST_F(Meshshot, AStopSignalAtAnyMomentLeavesNoPartOfAScreen) {
  const fs::path keys = dir / "keys", shots = dir / "shots", err = dir / "stderr";
  {
    std::ofstream file(keys, std::ios::binary);
    for (int run = 0; run < 60000; ++run) file << "\n\n\nxR";
  }
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 random(seed);
  struct Stop {
    int signal;
    const char* name;
    int times;  // signals sent in a row
  };
  std::vector<Stop> stops(25, {SIGTERM, "SIGTERM", 1});
  for (int i = 0; i < 3; ++i) {
    stops.push_back({SIGINT, "SIGINT", 1});
    stops.push_back({SIGHUP, "SIGHUP", 1});
    stops.push_back({SIGTERM, "SIGTERM", 2});
  }
  for (const Stop& stop : stops) {
    fs::remove_all(shots);
    int out = -1;
    const pid_t pid = start_meshshot({"--build", "mesh350", "--shape", "display", "--display-size", "320x240",
                                      "--keys-file", keys.string(), "--out", shots.string()},
                                     err, out);
    ASSERT_GT(pid, 0);
    // Once the run has begun (its folder is there: the signals are meshshot's to take), wait for
    // some of the report's lines, then a little more: a moment anywhere in a run.
    const auto running = [pid] {
      siginfo_t info{};
      return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    while (!fs::exists(shots) && running()) ::usleep(1000);
    const int lines = std::uniform_int_distribution<int>(0, 3)(random);
    std::string report;
    std::array<char, 4096> block{};
    while (std::count(report.begin(), report.end(), '\n') < lines) {
      const ssize_t got = ::read(out, block.data(), block.size());
      if (got <= 0) break;
      report.append(block.data(), static_cast<std::size_t>(got));
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    for (int i = 0; i < stop.times; ++i) ::kill(pid, stop.signal);
    for (ssize_t got; (got = ::read(out, block.data(), block.size())) > 0;)
      report.append(block.data(), static_cast<std::size_t>(got));
    ::close(out);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    const std::string what =
        std::string(stop.name) + " x" + std::to_string(stop.times) + " after " + std::to_string(lines) + " lines";

    ASSERT_TRUE(WIFEXITED(raw)) << what << ": ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    EXPECT_EQ(WEXITSTATUS(raw), 128 + stop.signal) << what;
    const std::string said = slurp(err);
    EXPECT_EQ(said.rfind("meshshot: stopped by " + std::string(stop.name), 0), 0u) << what << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << what << ": " << said;

    const std::set<std::string> left = files_in(shots);
    std::set<std::string> screens;
    for (const std::string& name : left) {
      EXPECT_FALSE(name.starts_with(".")) << what << ": a temporary left: " << name;
      const auto dot = name.rfind('.');
      screens.insert(name.substr(0, name.ends_with("-display.png") ? name.size() - 12 : dot));
    }
    for (const std::string& screen : screens)
      for (const char* ending : {".txt", ".png", "-display.png"})
        EXPECT_TRUE(left.count(screen + ending)) << what << ": " << screen << " without its " << ending;
    std::istringstream lines_said(report.substr(0, report.rfind('\n') + 1));  // whole lines only
    for (std::string line; std::getline(lines_said, line);)
      EXPECT_TRUE(left.count(line.substr(0, 3) + "-demo01.png")) << what << ": reported but not saved: " << line;
  }
}

// A report that cannot be written is an error: a full disk, a reader that has gone.
TEST_F(Meshshot, AReportThatCannotBeWrittenIsAnError) {
  const std::string keys = "--keys '\\n\\n\\nxE' " + out_arg();
  const Result full = run(keys, "", "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "meshshot: cannot write the report to stdout: No space left on device\n");
  const Result help = run("--help", "", "/dev/full");
  EXPECT_EQ(help.status, 1);
  EXPECT_EQ(help.err, "meshshot: cannot write to stdout: No space left on device\n");

  // A pipe whose reader has closed it before the first line: SIGPIPE does not end meshshot.
  std::array<int, 2> pipe_ends{};
  ASSERT_EQ(::pipe(pipe_ends.data()), 0);
  ::close(pipe_ends[0]);
  const Result closed = run(keys, "", "&" + std::to_string(pipe_ends[1]));
  ::close(pipe_ends[1]);
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err, "meshshot: cannot write the report to stdout: Broken pipe\n");
}

}  // namespace
}  // namespace mesh
