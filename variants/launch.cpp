/*
 * Turns a variant's command line into one run of its program in a window. The arguments are read
 * first, so help, version and usage errors return before signals are taken over or a window is
 * opened. The pace then carries the draw time from the arguments and the frame time from the
 * window into the run. Stops and standard exceptions from opening the window or running the
 * program end as an exit status.
 */
#include "variants/launch.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/window/window.h"
#include "process/signal_watch.h"
#include "process/stderr_lines.h"
#include "program/draw_time.h"
#include "program/run.h"

namespace mesh::variants {

int launch(const Variant& variant, int argc, char** argv) {
  const std::string name(variant.name);
  // Returns the status as well as reporting, so a caller can leave with "return refuse(...)".
  const auto refuse = [&](const std::string& reason) {
    say(name, reason + " (try " + name + " --help)");
    return exit_status::bad_usage;
  };
  DrawingPace pace;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The argument named as unexpected is the second if this one is first, else the first: "--help
    // x" names x, "--draw-time 5 --help" names --draw-time.
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      // Either alone, or not at all.
      if (argc > 2) return refuse("unexpected argument " + std::string(argv[i == 1 ? 2 : 1]));
      if (arg == "--version") {
        std::cout << name << ' ' << MESH_VERSION << '\n';
        return exit_status::exited;
      }
      std::cout << "usage: " << name << " [--draw-time SECONDS]\n"
                << "       " << name << " --help | --version\n\n"
                << "Draws twelve surfaces, dot by dot, in a window. Answer the questions (Enter takes the\n"
                << "default), press a key when the picture beeps, then R, N or E: repeat, next, exit.\n"
                << "Alt+Enter or F11 switches between the window and the full screen.\n\n"
                << "  --draw-time SECONDS  spread each picture over so many seconds (0 to 3600), its dots\n"
                << "                       appearing in the order they are drawn; 0, the default, draws at once\n";
      return exit_status::exited;
    }
    if (arg == "--draw-time" || arg.rfind("--draw-time=", 0) == 0) {
      std::string value;
      if (arg == "--draw-time") {
        if (i + 1 == argc) return refuse("--draw-time needs a number of seconds");
        // The increment consumes the value, so the loop doesn't read it as an option; whatever
        // follows is taken, even "--help".
        value = argv[++i];
      } else {
        value = arg.substr(arg.find('=') + 1);
      }
      const std::optional<float> seconds = parse_draw_time(value);
      if (!seconds) return refuse("the draw time is a number of seconds from 0 to 3600, not " + value);
      // When the option is repeated, the last value holds.
      pace.seconds = *seconds;
      continue;
    }
    return refuse("unknown argument " + arg);
  }

  window::take_over_signals();
  // Declared outside both try blocks: the console refers to the window, which must outlive it and
  // still exists while the handlers below report.
  std::unique_ptr<WindowBackend> window;
  try {
    window = std::make_unique<WindowBackend>(variant.mode, WindowOptions{name, &window_icon, variant.needs_whole_mode});
  } catch (const ConsoleStop& stop) {
    say(name, stop.report);
    // Must precede the std::exception handler, which would otherwise catch this derived type too.
    return stop.status;
  } catch (const std::bad_alloc&) {
    say(name, "cannot open a window: out of memory");
    return exit_status::error_stop;
  } catch (const std::exception& e) {  // a thread that cannot be made (a limit on processes or memory)
    say(name, std::string("cannot open a window: ") + e.what());
    return exit_status::error_stop;
  }

  try {
    Console console(variant.mode, *window);
    pace.frame_seconds = window->frame_seconds();
    run_program(variant, console, nullptr, pace);
    return exit_status::exited;
  } catch (const ConsoleStop& stop) {
    // A closed window needs no word; an error report is on stderr already.
    if (stop.status >= exit_status::signal_base) mesh::window::say_stopped(name, stop.report);
    return stop.status;
  } catch (const std::bad_alloc&) {
    say(name, "stopped: out of memory");
    return exit_status::error_stop;
  } catch (const std::exception& e) {
    say(name, std::string("stopped by an internal error: ") + e.what());
    return exit_status::error_stop;
  }
}

}  // namespace mesh::variants
