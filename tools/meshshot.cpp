// meshshot: runs mesh200, mesh350 or meshsolo on the offscreen console with keys typed ahead and
// saves every screen worth seeing as PNG and text files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "process/stop_signals.h"
#include "program/draw_time.h"
#include "tools/key_file.h"
#include "tools/shot.h"
#include "variants/all.h"

namespace {

// The limits stand here as plain text, apart from the constants that the parser checks against, so
// that a changed limit has to be changed here as well.
constexpr std::string_view usage =
    "usage: meshshot [--build mesh200|mesh350|meshsolo] [--keys TEXT | --keys-file FILE] [--out DIR]\n"
    "                [--shape native|display] [--display-size WIDTHxHEIGHT]\n"
    "                [--draw-time SECONDS [--animate FPS]] [--hidden]\n"
    "       meshshot --help | --version\n"
    "\n"
    "Runs the program on an offscreen console with the keys typed ahead and saves, for each run of a\n"
    "demonstration NNN, the screens NNN-demoDD-entry.png/.txt (the answers) and NNN-demoDD.png/.txt\n"
    "(the picture with the choice prompt) in DIR (default: the current directory), and after an error\n"
    "report (\"Overflow\") its screen as NNN-demoDD-report.png/.txt. The PNG files are indexed:\n"
    "each pixel's value is its colour number. One line per run goes to stdout: NNN demo=DD l=L\n"
    "D=D angle=A tones=T, the values the picture was drawn with.\n"
    "\n"
    "With --shape display each screen is saved a second time, as NNN-demoDD-entry-display.png and\n"
    "NNN-demoDD-display.png: an RGB picture of the screen as a window of WIDTHxHEIGHT pixels shows it,\n"
    "in the 4:3 shape of the monitor (default 1280x960; each side 1 to 8192).\n"
    "\n"
    "With --draw-time each picture is drawn over so many seconds (0 to 3600) of the simulated clock,\n"
    "as the programs draw it with the same option. --animate FPS (1 to 50) also saves the drawing of\n"
    "each picture as NNN-demoDD.gif: the screen FPS times a second while the picture grows, in the\n"
    "screen's own colours, then the finished picture with its choice prompt.\n"
    "\n"
    "With --hidden each picture's hidden-dots map is saved beside it, as NNN-demoDD-hidden.png: an\n"
    "indexed PNG of the screen's size whose pixels are 1 where the plot set a pixel, 2 where it visited\n"
    "a point that the floating horizon left out and set no pixel there, and 0 elsewhere (the text is\n"
    "not in it), shown black, white and violet.\n"
    "\n"
    "In TEXT, \\n is Enter, \\e Esc, \\b Backspace, \\l Left arrow, \\u Up arrow, \\\\ a backslash, and\n"
    "\\w makes the keys after it arrive one second later; every other ASCII character is that key,\n"
    "and a character beyond ASCII (é) is none, as the keyboard has none for it.\n"
    "In a keys file a line break is Enter as well.\n"
    "\n"
    "Example, demonstration 1 at its defaults (three Enters, x ends the beep, E exits):\n"
    "  meshshot --build mesh350 --keys '\\n\\n\\nxE' --shape display --out shots\n"
    "\n"
    "Each screen's files are written whole, all of them or none. A keys file is read as the keys are\n"
    "taken, so that a file of any size runs in the same memory.\n"
    "\n"
    "Exit status: 0 after E; 1 after an error report, or when a file or a line of the report cannot be\n"
    "written or memory runs out; 2 for a bad command line or keys file; 3 when the keys ran out;\n"
    "129, 130 or 143 when SIGHUP, SIGINT or SIGTERM stopped it (128 plus the signal's number), its\n"
    "temporary files removed and each screen's files all there or none.\n";

// A bad command line: one line saying what is wrong and where the usage is.
int bad_usage(std::string_view problem) {
  std::cerr << "meshshot: " << problem << " (try meshshot --help)\n";
  return mesh::exit_status::bad_usage;
}

// A whole number from 1 to `largest`, in figures only.
std::optional<int> parse_whole(std::string_view digits, int largest) {
  // At most five figures keep n at 99999 or below, so that the sum cannot overflow an int. Leading
  // zeros count among the five: "00012" gives 12, "000012" nothing.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > largest) return std::nullopt;
  return n;
}

// WIDTHxHEIGHT, each side a whole number from 1 to the largest side.
std::optional<std::pair<int, int>> parse_display_size(std::string_view text) {
  // Split at the first x: "1280x960" gives 1280 and 960. A second x falls into the height and
  // fails there as no figure, and a missing side fails as an empty number.
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = parse_whole(text.substr(0, x), mesh::ShotRequest::largest_display_side);
  const auto height = parse_whole(text.substr(x + 1), mesh::ShotRequest::largest_display_side);
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

// Prints the text on stdout; a text that cannot be written is an error (status 1).
int print(std::string_view text) {
  // Cleared first, so that an old error is not taken for the reason of this write's failure. The
  // flush makes a failure show here, while the exit status can still tell of it.
  errno = 0;
  std::cout << text << std::flush;
  if (std::cout) return mesh::exit_status::exited;
  std::cerr << "meshshot: cannot write to stdout: " << (errno != 0 ? std::strerror(errno) : "the write failed") << '\n';
  return mesh::exit_status::error_stop;
}

// Gathers the command line into one request, then checks the options that depend on one another,
// then makes the source of the keys, and only then starts the shots. Each bad argument returns at
// once with its own line. An option given twice takes its last value, except the keys, which may
// be given only once.
int shoot(int argc, char** argv) {
  mesh::ShotRequest request{&mesh::variants::mesh200, {}, "."};
  // Optional, so that an option left out differs from one given an empty value: --keys '' counts
  // as given, and a second --keys after it is refused.
  std::optional<std::string> script, keys_file;
  std::optional<std::pair<int, int>> display_size;
  std::optional<std::string> animate;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Answered as soon as it is met: the arguments before it have been checked, those after it are
    // not looked at.
    if (arg == "--help" || arg == "-h") return print(usage);
    if (arg == "--version") return print("meshshot " MESH_VERSION "\n");
    if (arg == "--hidden") {
      request.hidden = true;
      continue;
    }
    // Names are checked before the value is fetched, so that the last branch below can only be
    // --keys or --keys-file. A new option with a value needs both a place in this list and a
    // branch of its own; with the first alone its value would be taken as the name of a keys file.
    if (arg != "--build" && arg != "--keys" && arg != "--keys-file" && arg != "--out" && arg != "--shape" &&
        arg != "--display-size" && arg != "--draw-time" && arg != "--animate")
      return bad_usage("unknown argument " + std::string(arg));
    if (i + 1 == argc) return bad_usage(std::string(arg) + " needs a value");
    // The next argument is the value whatever it looks like: after --out, "--hidden" is the name
    // of a directory. Moving i keeps the loop from reading it again as an option.
    const std::string value = argv[++i];
    if (arg == "--build") {
      request.variant = mesh::variants::find(value);
      if (request.variant == nullptr) return bad_usage("the build is mesh200, mesh350 or meshsolo, not " + value);
    } else if (arg == "--out") {
      if (value.empty()) return bad_usage("--out needs the name of a directory, not an empty one");
      request.out_dir = value;
    } else if (arg == "--shape") {
      if (value == "native") {
        request.shape = mesh::ShotShape::native;
      } else if (value == "display") {
        request.shape = mesh::ShotShape::display;
      } else {
        return bad_usage("the shape is native or display, not " + value);
      }
    } else if (arg == "--draw-time") {
      const std::optional<float> seconds = mesh::parse_draw_time(value);
      if (!seconds) return bad_usage("the draw time is a number of seconds from 0 to 3600, not " + value);
      request.draw_seconds = *seconds;
    } else if (arg == "--animate") {
      const auto fps = parse_whole(value, mesh::ShotRequest::fastest_animation);
      if (!fps)
        return bad_usage("the animation's frames a second are a whole number from 1 to " +
                         std::to_string(mesh::ShotRequest::fastest_animation) + ", not " + value);
      request.animate_fps = *fps;
      animate = value;
    } else if (arg == "--display-size") {
      const auto size = parse_display_size(value);
      if (!size)
        return bad_usage("the display size is WIDTHxHEIGHT, each side from 1 to " +
                         std::to_string(mesh::ShotRequest::largest_display_side) + ", not " + value);
      display_size = size;
    } else {
      // Either one counts against the other, so that --keys together with --keys-file is refused
      // in both orders.
      if (script || keys_file) return bad_usage("give the keys once, with --keys or --keys-file");
      if (arg == "--keys-file" && value.empty())
        return bad_usage("--keys-file needs the name of a file, not an empty one");
      (arg == "--keys" ? script : keys_file) = value;
    }
  }
  // Checked after the loop, so that --animate may come before its --draw-time. Written as not
  // above 0 rather than as at most 0, the test would refuse a NaN too.
  if (animate && !(request.draw_seconds > 0)) return bad_usage("--animate goes with a --draw-time above 0");
  if (display_size) {
    // The size waited in display_size until here because --shape may come after it; without the
    // option the request keeps its own default size.
    if (request.shape != mesh::ShotShape::display) return bad_usage("--display-size goes with --shape display");
    std::tie(request.display_width, request.display_height) = *display_size;
  }
  if (keys_file) {
    auto file = std::make_unique<mesh::KeyFile>(*keys_file);
    // A file found bad here ends the run before any screen is saved. The file moves into the
    // request only after the check, and goes on from where check() left it. A stop signal during
    // the wait for a pipe passes through as a ConsoleStop, which main catches.
    if (const auto problem = file->check()) return bad_usage(*problem);
    request.keys = std::move(file);
  } else {
    try {
      // With neither option the script is the empty text. Unlike a keys file, a script is parsed
      // whole here, so that a bad escape in it is always a bad command line and never an error in
      // the middle of the run.
      request.keys = std::make_unique<mesh::KeyList>(mesh::parse_key_script(script.value_or("")));
    } catch (const std::invalid_argument& e) {
      return bad_usage(e.what());
    }
  }
  return mesh::take_shots(request, std::cout, std::cerr);
}

}  // namespace

// Memory held back from the start and given up when memory runs out, so that there is still
// room for the exception and the one line about it (without it, a run at the edge of a memory
// limit could not even throw std::bad_alloc and would abort).
// (std::malloc, because a failing nothrow new throws and catches inside itself.)
void* reserve = nullptr;
// Operator new calls this when it finds no memory, and would try again if it returned; the throw
// ends that. The reserve has to be freed before the throw, which needs memory itself. With the
// handler taken away, a later failure throws std::bad_alloc directly instead of coming back here
// with nothing left to give up.
void out_of_memory() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

int main(int argc, char** argv) {
  // Taken before the handler is set, so that the handler has something to free from its first call
  // on.
  reserve = std::malloc(64 * 1024);
  if (reserve == nullptr) {
    std::fputs("meshshot: out of memory\n", stderr);
    return mesh::exit_status::error_stop;
  }
  std::set_new_handler(out_of_memory);
  // A report line that cannot be written is an error that meshshot reports: a reader that has
  // gone or a file size limit must not end it without a word.
  mesh::report_failed_writes();
  // In place before shoot(), which may already wait in the opening of a named pipe for its writer.
  mesh::catch_stop_signals();
  try {
    return shoot(argc, argv);
  } catch (const std::bad_alloc&) {
    // By now the stack is unwound: the request and the keys file in shoot() are destroyed, and
    // their memory is free for this line along with the reserve.
    std::cerr << "meshshot: out of memory\n";
    return mesh::exit_status::error_stop;
  } catch (const mesh::ConsoleStop& stop) {  // a stop signal before the run, waiting for a keys file
    std::cerr << "meshshot: " << stop.report << '\n';
    // The stop brings its own status, for a signal 128 plus its number: SIGINT, number 2, gives
    // 130.
    return stop.status;
  }
}
