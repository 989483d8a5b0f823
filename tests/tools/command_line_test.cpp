// mesh200, mesh350 and meshsolo on the command line: --help and --version, and one line of
// reason for anything else. None of it opens a window, so it runs without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/command.h"
#include "variants/all.h"

namespace {

namespace fs = std::filesystem;

using Result = mesh::testing_support::CommandResult;

// Runs the program with the arguments (already quoted for the shell), with no display to open.
Result run(const std::string& program, const std::string& args) {
  const fs::path dir = fs::temp_directory_path() / ("mesh-command-line-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Result r = mesh::testing_support::run_command(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + program + " " + args + " </dev/null", dir);
  fs::remove_all(dir);
  return r;
}

// Every program the build defines, by its name and its file in bin/.
struct Program {
  std::string name;
  std::string path;
};
std::vector<Program> programs() {
  std::vector<Program> all;
  all.reserve(mesh::variants::all.size());
  for (const mesh::Variant* v : mesh::variants::all)
    all.push_back({std::string(v->name), MESH_BIN_DIR "/" + std::string(v->name)});
  return all;
}

TEST(CommandLine, VersionAndHelp) {
  for (const Program& p : programs()) {
    const std::string name = p.name;
    const Result version = run(p.path, "--version");
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(version.out, name + " " MESH_VERSION "\n");
    EXPECT_EQ(version.err, "") << name;
    for (const char* help : {"--help", "-h"}) {
      const Result r = run(p.path, help);
      EXPECT_EQ(r.status, 0) << name << ' ' << help;
      EXPECT_EQ(r.out.rfind("usage: " + name + " [--draw-time SECONDS]\n       " + name + " --help | --version\n", 0),
                0u)
          << r.out;
      EXPECT_NE(r.out.find("R, N or E"), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "") << name << ' ' << help;
    }
  }
}

TEST(CommandLine, AnythingElseIsRefusedInOneLine) {
  const struct {
    const char* args;
    std::string reason;
  } cases[] = {
      {"--bogus", "unknown argument --bogus"},
      {"-v", "unknown argument -v"},
      {"demo", "unknown argument demo"},
      {"''", "unknown argument "},
      {"--version --help", "unexpected argument --help"},
      {"--help 2", "unexpected argument 2"},
      {"-h -h", "unexpected argument -h"},
      {"--draw-time 5 --help", "unexpected argument --draw-time"},
      {"--draw-time", "--draw-time needs a number of seconds"},
      {"--draw-time x", "the draw time is a number of seconds from 0 to 3600, not x"},
      {"--draw-time=-1", "the draw time is a number of seconds from 0 to 3600, not -1"},
      {"--draw-time 3601", "the draw time is a number of seconds from 0 to 3600, not 3601"},
      {"--draw-time nan", "the draw time is a number of seconds from 0 to 3600, not nan"},
      {"--draw-time 2s", "the draw time is a number of seconds from 0 to 3600, not 2s"},
      // The seconds are a plain decimal number: no blank, sign, exponent or hexadecimal form.
      {"--draw-time ' 5'", "the draw time is a number of seconds from 0 to 3600, not  5"},
      {"--draw-time '5 '", "the draw time is a number of seconds from 0 to 3600, not 5 "},
      {"--draw-time +5", "the draw time is a number of seconds from 0 to 3600, not +5"},
      {"--draw-time -0", "the draw time is a number of seconds from 0 to 3600, not -0"},
      {"--draw-time 0x10", "the draw time is a number of seconds from 0 to 3600, not 0x10"},
      {"--draw-time 0x1p-149", "the draw time is a number of seconds from 0 to 3600, not 0x1p-149"},
      {"--draw-time 1e3", "the draw time is a number of seconds from 0 to 3600, not 1e3"},
      {"--draw-time inf", "the draw time is a number of seconds from 0 to 3600, not inf"},
      {"--draw-time .", "the draw time is a number of seconds from 0 to 3600, not ."},
      {"--draw-time 1.2.3", "the draw time is a number of seconds from 0 to 3600, not 1.2.3"},
      {"--draw-time 3600.5", "the draw time is a number of seconds from 0 to 3600, not 3600.5"},
      {"--draw-time ''", "the draw time is a number of seconds from 0 to 3600, not "},
  };
  for (const Program& p : programs()) {
    const std::string name = p.name;
    for (const auto& c : cases) {
      const Result r = run(p.path, c.args);
      EXPECT_EQ(r.status, 2) << name << ' ' << c.args;
      EXPECT_EQ(r.err, name + ": " + c.reason + " (try " + name + " --help)\n") << c.args;
      EXPECT_EQ(r.out, "") << name << ' ' << c.args;
    }
  }
}

// Plain decimal seconds are taken: with no display to open, the program then stops for want of a
// window (status 1), not for its command line (status 2).
TEST(CommandLine, DecimalDrawTimesAreTaken) {
  for (const Program& p : programs()) {
    for (const char* seconds : {"0", "5", "2.5", ".5", "5.", "0005", "3600", "3600.000"}) {
      const Result r = run(p.path, std::string("--draw-time ") + seconds);
      EXPECT_EQ(r.status, 1) << p.name << ' ' << seconds << ": " << r.err;
      EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << p.name << ' ' << seconds << ": " << r.err;
    }
  }
}

}  // namespace
