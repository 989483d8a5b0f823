#include "tools/shot.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <ostream>

#include "tools/png_file.h"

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

class Recorder : public RunObserver {
 public:
  Recorder(const ShotRequest& request, Offscreen& offscreen, std::ostream& out)
      : request_(request), backend_(offscreen.backend), console_(offscreen.console), out_(out) {}

  void run_started(int demo) override {
    ++run_;
    demo_ = demo;
    phase_ = Phase::entry;
    tones_before_ = backend_.tones().size();
  }
  void parameters_entered(int /*demo*/, const SurfaceParameters& p) override {
    parameters_ = p;
    save("-entry");
    phase_ = Phase::plotting;
  }
  void picture_drawn(int /*demo*/) override { phase_ = Phase::signal; }
  void choice_shown(int /*demo*/) override {
    phase_ = Phase::choice;
    save("");
    out_ << three_digits(run_) << " demo=" << two_digits(demo_)
         << " l=" << (parameters_.line_density_asked ? number_text(parameters_.line_density) : "-")
         << " D=" << number_text(parameters_.dot_density) << " angle=" << number_text(parameters_.angle_degrees)
         << " tones=" << backend_.tones().size() - tones_before_ << '\n'
         << std::flush;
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

  const std::string& write_failure() const { return write_failure_; }

  // An error report stands on the screen: it is saved as NNN-demoDD-report.
  void report_shown() {
    try {
      save("-report");
    } catch (const ConsoleStop&) {  // the failure to write is told instead
    }
  }

 private:
  enum class Phase { entry, plotting, signal, choice };

  void save(const std::string& suffix) {
    const std::string stem = three_digits(run_) + "-demo" + two_digits(demo_) + suffix;
    const auto png = request_.out_dir / (stem + ".png");
    const auto txt = request_.out_dir / (stem + ".txt");
    std::ofstream text(txt, std::ios::binary);
    text << screen_text(console_.screen());
    text.close();
    if (!text || !write_indexed_png(png, console_.screen())) fail_to_write(text ? png : txt);
    if (request_.shape == ShotShape::display) {
      const auto picture = request_.out_dir / (stem + "-display.png");
      if (!write_rgb_png(picture, display_image(console_.screen(), request_.display_width,
                                                request_.display_height)))
        fail_to_write(picture);
    }
  }

  [[noreturn]] void fail_to_write(const std::filesystem::path& path) {
    write_failure_ = "cannot write " + path.string();
    throw ConsoleStop{shot_error_stop, write_failure_};
  }

  const ShotRequest& request_;
  const OffscreenBackend& backend_;
  const Console& console_;
  std::ostream& out_;
  int run_ = 0;
  int demo_ = 0;
  Phase phase_ = Phase::entry;
  std::size_t tones_before_ = 0;
  SurfaceParameters parameters_;
  std::string write_failure_;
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
    err << "meshshot: cannot create " << request.out_dir.string() << ": " << ec.message() << '\n';
    return shot_error_stop;
  }
  Offscreen offscreen(request.build->mode, request.keys, request.start_seconds);
  Recorder recorder(request, offscreen, out);
  try {
    run_program(*request.build, offscreen.console, &recorder);
    return shot_exited;
  } catch (const ConsoleStop& stop) {
    if (!recorder.write_failure().empty()) {
      err << "meshshot: " << recorder.write_failure() << '\n';
    } else if (stop.status == OffscreenBackend::keys_ran_out) {
      err << "meshshot: the keys ran out " << recorder.where() << '\n';
    } else {
      if (stop.status == shot_error_stop) recorder.report_shown();
      err << "meshshot: " << stop.report << " " << recorder.where() << '\n';
      if (!recorder.write_failure().empty()) err << "meshshot: " << recorder.write_failure() << '\n';
    }
    return stop.status;
  }
}

}  // namespace mesh
