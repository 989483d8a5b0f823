/*
 * Turns a command line into a process exit status. Arguments are settled first, so help, version
 * and refused usage return before any signal handling or window exists. Otherwise the window is
 * built, a console is set on top of it, and the program runs until it returns or an exception
 * unwinds to here and becomes a status.
 */
#include "builds/launch.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/window/signal_watch.h"
#include "console/window/window.h"
#include "program/run.h"

namespace mesh::builds {

namespace {

constexpr int bad_usage_status = 2;

void say(std::string_view program, std::string_view text) { std::cerr << program << ": " << text << std::endl; }

}  // namespace

int launch(const Build& build, int argc, char** argv, LaunchOptions options) {
  const std::string name(build.name);
  // One option at most, --help or --version; anything else is refused in one line.
  if (argc > 1) {
    const std::string arg = argv[1];
    const bool help = arg == "--help" || arg == "-h";
    if (help && argc == 2) {
      std::cout << "usage: " << name << "\n"
                << "       " << name << " --help | --version\n\n"
                << "Draws twelve surfaces, dot by dot, in a window. Answer the questions (Enter takes the\n"
                << "default), press a key when the picture beeps, then R, N or E: repeat, next, exit.\n"
                << "Alt+Enter or F11 switches between the window and the full screen.\n";
      return 0;
    }
    if (arg == "--version" && argc == 2) {
      std::cout << name << ' ' << MESH_VERSION << '\n';
      return 0;
    }
    // A known option gets here only when argc exceeds 2, which is what makes reading argv[2]
    // valid: "--help x" reports "unexpected argument x", while "-x" reports "unknown argument -x".
    const bool option = help || arg == "--version";
    say(name, (option ? "unexpected argument " + std::string(argv[2]) : "unknown argument " + arg) + " (try " + name +
                  " --help)");
    return bad_usage_status;
  }

  window::take_over_signals();
  // Declared outside both try blocks because the console keeps a reference to it: the console is
  // destroyed first, and the window still exists while the handlers below run.
  std::unique_ptr<WindowBackend> window;
  try {
    window = std::make_unique<WindowBackend>(build.mode, WindowOptions{name, &window_icon, options.needs_whole_mode});
  } catch (const ConsoleStop& stop) {
    say(name, stop.report);
    return stop.status;
  }

  try {
    Console console(build.mode, *window);
    run_program(build, console);
    return 0;
  } catch (const ConsoleStop& stop) {
    // A closed window needs no word; an error report is on stderr already.
    if (stop.status >= stopped_by_signal_status) say(name, stop.report);
    return stop.status;
  } catch (const std::exception& e) {
    // ConsoleStop has no base class, so this handler never sees a deliberate stop.
    say(name, std::string("stopped by an internal error: ") + e.what());
    return 1;
  }
}

}  // namespace mesh::builds
