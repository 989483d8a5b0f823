#include "tools/shot.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <vector>

#include "process/stop_signals.h"
#include "tools/gif_file.h"
#include "tools/png_file.h"
#include "tools/whole_files.h"

namespace mesh {
namespace {

std::string number_text(float v) {
  std::array<char, 32> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v).ptr;
  return {buffer.data(), end};
}

std::string two_digits(int n) {
  std::array<char, 8> b{};
  std::snprintf(b.data(), b.size(), "%02d", n);
  return b.data();
}

std::string three_digits(int n) {
  std::array<char, 16> b{};
  std::snprintf(b.data(), b.size(), "%03d", n);
  return b.data();
}

// What stands where a directory of the path should be, in words: a file or a symbolic link to
// nothing, which the system reports only as "File exists" or "Not a directory"; nothing if every
// part of the path that is there is a directory.
std::optional<std::string> not_a_directory(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const auto kind = [](fs::file_type type) -> std::string {
    switch (type) {
      case fs::file_type::regular: return "a file";
      case fs::file_type::fifo: return "a named pipe";
      case fs::file_type::socket: return "a socket";
      case fs::file_type::character: return "a character device";
      case fs::file_type::block: return "a block device";
      default: return "something else";
    }
  };
  const auto named = [&](const fs::path& part) {
    return (part / "").lexically_normal() == (dir / "").lexically_normal() ? std::string("it") : part.string();
  };
  fs::path part;
  for (const fs::path& name : dir) {
    if (name.empty()) break;  // the end of "out/"
    part /= name;
    std::error_code ec;
    const fs::file_status itself = fs::symlink_status(part, ec);
    if (ec || !fs::exists(itself)) return std::nullopt;  // not there: the rest can be made
    const fs::file_status target = fs::status(part, ec);
    if (fs::is_symlink(itself)) {
      std::error_code unread;
      fs::path to = fs::read_symlink(part, unread);
      if (to.is_relative()) to = part.parent_path() / to;
      if (target.type() == fs::file_type::not_found)
        return named(part) + " is a symbolic link to " + to.string() + ", which does not exist";
      if (ec) return std::nullopt;  // a loop of links: the system's reason says so
      if (!fs::is_directory(target))
        return named(part) + " is a symbolic link to " + kind(target.type()) + ", not to a directory";
    } else if (!fs::is_directory(itself)) {
      return named(part) + " is " + kind(itself.type()) + ", not a directory";
    }
  }
  return std::nullopt;
}

// The offscreen backend, handing each screen shown while a picture is drawn to the animation, and
// stopping the run at its next step once a stop signal has come.
class Filming final : public OffscreenBackend {
 public:
  using OffscreenBackend::OffscreenBackend;
  void show(const Screen& screen, Cursor cursor) override {
    stop_if_signalled();
    OffscreenBackend::show(screen, cursor);
    if (animation) animation->add(screen, elapsed() - started);
  }
  std::optional<Key> next_key(std::optional<float> timeout_seconds) override {
    stop_if_signalled();
    return OffscreenBackend::next_key(timeout_seconds);
  }
  void pause(float seconds) override {
    stop_if_signalled();
    OffscreenBackend::pause(seconds);
  }
  void tone(float frequency, float ticks) override {
    stop_if_signalled();
    OffscreenBackend::tone(frequency, ticks);
  }
  std::unique_ptr<GifAnimation> animation;  // while a picture is drawn
  double started = 0;
};

// How long the finished picture with its choice prompt stands at the end of an animation.
constexpr double final_frame_seconds = 4;

class Recorder : public RunObserver {
 public:
  Recorder(const ShotRequest& request, Filming& backend, const Console& console, std::ostream& out)
      : request_(request), backend_(backend), console_(console), out_(out) {}

  void run_started(int demo) override {
    ++run_;
    demo_ = demo;
    phase_ = Phase::entry;
    tones_before_ = backend_.tone_count();
  }
  void parameters_entered(int /*demo*/, const SurfaceParameters& p) override {
    parameters_ = p;
    save("-entry");
    if (request_.hidden) {  // the plot recorded on a screen of its own; the program draws its own
      Screen scratch(request_.variant->mode);
      const plot::VisitRecording recording = record_picture(*request_.variant, demo_, p, scratch);
      hidden_ = plot::hidden_map(recording, recording.visits.size(), scratch.width(), scratch.height());
    }
    phase_ = Phase::plotting;
    if (request_.animate_fps > 0) {  // from the cleared screen on
      backend_.animation = std::make_unique<GifAnimation>(request_.variant->mode);
      backend_.started = backend_.elapsed();
    }
  }
  void picture_drawn(int /*demo*/) override {
    phase_ = Phase::signal;
    animation_ = std::move(backend_.animation);
  }
  void choice_shown(int /*demo*/) override {
    phase_ = Phase::choice;
    save("", animation_.get());
    animation_.reset();
    errno = 0;
    out_ << three_digits(run_) << " demo=" << two_digits(demo_)
         << " l=" << (parameters_.line_density_asked ? number_text(parameters_.line_density) : "-")
         << " D=" << number_text(parameters_.dot_density) << " angle=" << number_text(parameters_.angle_degrees)
         << " tones=" << backend_.tone_count() - tones_before_ << '\n'
         << std::flush;
    // A report that nobody can read is no success: a full disk, or a pipe whose reader is gone.
    stop_if_signalled();
    if (!out_)
      fail(std::string("cannot write the report to stdout: ") +
           (errno != 0 ? std::strerror(errno) : "the write failed"));
  }

  // Where the program stood, for a report.
  std::string where() const {
    if (run_ == 0) return "at the start";
    std::string at = "in run " + three_digits(run_) + " (demonstration " + two_digits(demo_) + ") ";
    switch (phase_) {
      case Phase::entry: return at + "at the prompt \"" + console_.last_prompt() + "\"";
      case Phase::plotting: return at + "while drawing the picture";
      case Phase::signal: return at + "during the end-of-picture signal";
      case Phase::choice: return at + "at the choice prompt";
    }
    return at;
  }

  // Why the recorder stopped the run, if it did.
  const std::string& failure() const { return failure_; }

  // An error report stands on the screen: it is saved as NNN-demoDD-report.
  void report_shown() {
    try {
      save("-report");
    } catch (const ConsoleStop&) {  // the failure to write is told instead
    }
  }

 private:
  enum class Phase { entry, plotting, signal, choice };

  // Saves the screen's files; with an animation, its last frame is this screen, when it came.
  void save(const std::string& suffix, GifAnimation* animation = nullptr) {
    const std::string stem = three_digits(run_) + "-demo" + two_digits(demo_) + suffix;
    const Screen& screen = console_.screen();
    std::vector<WholeFile> files{{request_.out_dir / (stem + ".txt"), screen_text(screen)},
                                 {request_.out_dir / (stem + ".png"), png_.indexed(screen)}};
    if (request_.shape == ShotShape::display) {
      if (!camera_) camera_.emplace(request_.variant->mode, request_.display_width, request_.display_height);
      files.push_back({request_.out_dir / (stem + "-display.png"), png_.picture(camera_->take(screen))});
    }
    if (suffix.empty() && !hidden_.empty()) {
      files.push_back({request_.out_dir / (stem + "-hidden.png"),
                       png_.indexed(screen.width(), screen.height(), hidden_, hidden_map_colours)});
      hidden_.clear();
    }
    if (animation != nullptr) {
      animation->add(screen, backend_.elapsed() - backend_.started);
      std::optional<std::string> gif = animation->finish(final_frame_seconds);
      if (!gif) fail("cannot make " + (request_.out_dir / (stem + ".gif")).string() + ": " + *animation->failed());
      files.push_back({request_.out_dir / (stem + ".gif"), std::move(*gif)});
    }
    const auto failure = write_whole_files(files);
    stop_if_signalled();  // a signal held back while the files were written: the screen is whole or gone
    if (failure) fail(*failure);
  }

  [[noreturn]] void fail(std::string failure) {
    failure_ = std::move(failure);
    throw ConsoleStop{exit_status::error_stop, failure_};
  }

  const ShotRequest& request_;
  Filming& backend_;
  const Console& console_;
  std::ostream& out_;
  int run_ = 0;
  int demo_ = 0;
  Phase phase_ = Phase::entry;
  std::size_t tones_before_ = 0;
  SurfaceParameters parameters_;
  std::unique_ptr<GifAnimation> animation_;  // of the picture drawn, until the choice prompt
  std::vector<std::uint8_t> hidden_;         // the hidden-dots map of the picture, until its choice prompt
  PngEncoder png_;
  std::optional<DisplayCamera> camera_;  // with ShotShape::display, from the first screen saved
  std::string failure_;
};

}  // namespace

std::string screen_text(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::text_rows; ++row) text += screen.text_row(row) + '\n';
  return text;
}

int take_shots(const ShotRequest& request, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(request.out_dir, ec);
  if (ec) {
    err << "meshshot: cannot create " << request.out_dir.string() << ": "
        << not_a_directory(request.out_dir).value_or(ec.message()) << '\n';
    return exit_status::error_stop;
  }
  KeyList no_keys({});
  Filming backend(request.keys ? *request.keys : no_keys, request.start_seconds);
  Console console(request.variant->mode, backend);
  Recorder recorder(request, backend, console, out);
  const DrawingPace pace{
      request.draw_seconds, request.animate_fps > 0 ? 1.0f / static_cast<float>(request.animate_fps) : 1.0f / 60, {}};
  try {
    run_program(*request.variant, console, &recorder, pace);
    return exit_status::exited;
  } catch (const std::bad_alloc&) {
    err << "meshshot: out of memory " << recorder.where() << '\n';
    return exit_status::error_stop;
  } catch (const ConsoleStop& stop) {
    if (!recorder.failure().empty()) {
      err << "meshshot: " << recorder.failure() << '\n';
    } else if (stop.status == exit_status::keys_ran_out) {
      err << "meshshot: the keys ran out " << recorder.where() << '\n';
    } else {
      if (stop.status == exit_status::error_stop) recorder.report_shown();
      err << "meshshot: " << stop.report << " " << recorder.where() << '\n';
      if (!recorder.failure().empty()) err << "meshshot: " << recorder.failure() << '\n';
    }
    return stop.status;
  }
}

}  // namespace mesh
