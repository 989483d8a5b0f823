// Explore, the program's side: the page's Explore view calls these functions of a program's module
// (a module of its own, never the one that runs the program) to draw a demonstration for any
// answers at once, with the program's own entry rules and plots, and to show the picture as it
// stood at any visit of the plot, with the hidden-dots map. Nothing here waits: each call draws,
// shows and returns. The variant is chosen when this file is compiled (MESH_VARIANT, as in start.cpp).
//
// What the page is told lands on the module as `Module.meshExplore` (see js_explore_* below):
//   longestAnswer, maxLineDensity   the most characters an answer holds, the largest line density
//   hiddenColour  [r, g, b]: the colour of the dots the floating horizon left out
//   palette   the screen's colours, [[r, g, b], ...]
//   demonstrations  [{demo, name, words, plot, asksLineDensity, lineDensity, dotDensity, angle
//             (the defaults), maxDotDensity, maxAngle (null: no limit), halves}], in order
//   drawn     the picture last drawn: {demo, lineDensity (NaN where not asked), dotDensity (as
//             accepted), plotDotDensity (what the plot works with), angle, visits (0 unless
//             recorded), hidden (of the visits), pixels (where its colour numbers stand in memory),
//             width, height}
//   shown     what the canvas shows: {pixels (where the colour numbers of the screen shown stand
//             in memory), count (visits drawn), hidden (of them), map (where the
//             hidden-dots map of those visits stands in memory, 0 without it), visit (the last
//             of them: {column, mirrorColumn, row, lowerRow, upperRow, paired, hidden}, or
//             null), placement {x, y, width, height}}
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/key.h"
#include "console/number.h"
#include "console/palette.h"
#include "console/presenter.h"
#include "program/demonstrations.h"
#include MESH_VARIANT_HEADER

// The page's side, on `Module`: Explore's canvas is `Module.meshExploreCanvas`, and the size in
// device pixels that the page has fitted it to is `Module.meshExploreSize`, [width, height] (so
// that a picture never waits for the page's layout to be measured).
EM_JS(void, js_explore_fit_canvas, (int* width, int* height), {
  const canvas = Module["meshExploreCanvas"];
  const [w, h] = Module["meshExploreSize"] || [1, 1];
  if (canvas.width !== w) canvas.width = w;
  if (canvas.height !== h) canvas.height = h;
  HEAP32[width >> 2] = w;
  HEAP32[height >> 2] = h;
});
EM_JS(void, js_explore_clear, (), {
  const canvas = Module["meshExploreCanvas"];
  const context = canvas.getContext("2d", {alpha: false});
  context.fillStyle = "#000";
  context.fillRect(0, 0, canvas.width, canvas.height);
});
// RGBA rows at (x, y), of which the columns [part_x, part_x + part_width) are put on the canvas.
EM_JS(void, js_explore_paint, (const void* rgba, int width, int height, int x, int y, int part_x, int part_width), {
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module["meshExploreCanvas"].getContext("2d", {alpha: false})
      .putImageData(new ImageData(pixels, width, height), x, y, part_x, 0, part_width, height);
});
EM_JS(void, js_explore_begin, (int longest_answer, double max_line_density, int r, int g, int b,
                               const void* palette, int colours), {
  const rgb = HEAPU8.subarray(palette, palette + 3 * colours);
  const entries = [];
  for (let i = 0; i < colours; ++i) entries.push([rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]]);
  Module["meshExplore"] = {longestAnswer: longest_answer, maxLineDensity: max_line_density, hiddenColour: [r, g, b],
                           palette: entries, demonstrations: [], drawn: null, shown: null};
});
EM_JS(void, js_explore_profile, (int demo, const char* name, const char* words, const char* plot, int asks_line,
                                 double line, double dot, double angle, double max_dot, double max_angle,
                                 int halves), {
  Module["meshExplore"].demonstrations[demo - 1] = {
    demo, name: UTF8ToString(name), words: UTF8ToString(words), plot: UTF8ToString(plot),
    asksLineDensity: !!asks_line, lineDensity: line, dotDensity: dot, angle, maxDotDensity: max_dot,
    maxAngle: Number.isFinite(max_angle) ? max_angle : null, halves: !!halves};
});
EM_JS(void, js_explore_drawn, (int demo, double line, double dot, double plot_dot, double angle, int visits,
                               int hidden, const void* pixels, int width, int height), {
  Module["meshExplore"].drawn = {demo, lineDensity: line, dotDensity: dot, plotDotDensity: plot_dot, angle, visits,
                                 hidden, pixels, width, height};
});
EM_JS(void, js_explore_shown, (const void* pixels, int count, int hidden, const void* map, int has_visit, float column,
                               float mirror_column, float row, float lower_row, float upper_row, int paired,
                               int visit_hidden, int x, int y, int width, int height), {
  Module["meshExplore"].shown = {
    pixels, count, hidden, map,
    visit: has_visit ? {column, mirrorColumn: mirror_column, row, lowerRow: lower_row, upperRow: upper_row,
                        paired: !!paired, hidden: !!visit_hidden} : null,
    placement: {x, y, width, height},
  };
});

namespace {

const mesh::Variant& variant = mesh::variants::MESH_VARIANT;

// Explore's canvas, shown as the program's window shows its screen.
class ExploreDisplay final : private mesh::Presenter::Surface {
 public:
  ExploreDisplay() : presenter_(variant.mode, *this, mesh::Presenter::PixelOrder::rgba_bytes) {}
  void show(const mesh::Screen& screen) {
    int width = 0;
    int height = 0;
    js_explore_fit_canvas(&width, &height);
    if (presenter_.fit(width, height)) js_explore_clear();
    presenter_.present(screen, mesh::Cursor{});
  }
  mesh::PictureRect placement() const { return presenter_.placement(); }

 private:
  void picture_changed(mesh::PictureRect area, const std::uint32_t* pixels, std::size_t pitch) override {
    const mesh::PictureRect at = presenter_.placement();
    js_explore_paint(pixels - area.x, static_cast<int>(pitch), area.height, at.x, at.y + area.y, area.x, area.width);
  }
  void cursor_moved(const mesh::Cursor&, mesh::PictureRect, mesh::Rgb) override {}

  mesh::Presenter presenter_;
};

struct Explore {
  int demo = 0;
  mesh::Screen picture{variant.mode};  // the program's picture for the answers, without the prompt
  mesh::Screen shown{variant.mode};    // the picture up to a visit
  mesh::Screen saved{variant.mode};    // the picture with its choice prompt, as the program shows it
  std::optional<mesh::plot::VisitRecording> recording;
  std::vector<std::uint8_t> map;
  ExploreDisplay display;
};

// The page's name of a kind of plot, which picks its caption.
const char* plot_kind(mesh::plot::PlotKind kind) {
  switch (kind) {
    case mesh::plot::PlotKind::disc_grid: return "disc grid";
    case mesh::plot::PlotKind::oblique_sweep: return "oblique sweep";
    case mesh::plot::PlotKind::diagonal_mesh: return "diagonal mesh";
  }
  return "";
}

Explore& explore() {
  static Explore e;
  return e;
}

// The answer the keyboard would type for this text: its characters that are keys, as many as an
// answer holds.
std::string typed(const char* text) {
  std::string answer;
  for (const char* c = text; *c != '\0' && answer.size() < mesh::longest_answer; ++c)
    if (mesh::Key{*c}.printable()) answer.push_back(*c);
  return answer;
}

}  // namespace

extern "C" {

// Tells the page what it needs to know before the first draw (Module.meshExplore), each
// demonstration's entry profile and names among it.
EMSCRIPTEN_KEEPALIVE void mesh_explore_begin() {
  const mesh::Rgb hidden = mesh::hidden_map_colours[mesh::plot::left_out];
  const std::span<const mesh::Rgb> colours = mesh::palette(variant.mode.colours);
  static_assert(sizeof(mesh::Rgb) == 3);
  js_explore_begin(static_cast<int>(mesh::longest_answer), static_cast<double>(mesh::max_line_density), hidden.r,
                   hidden.g, hidden.b, colours.data(), static_cast<int>(colours.size()));
  for (int demo = 1; demo <= mesh::demonstration_count; ++demo) {
    const mesh::EntryProfile p = mesh::entry_profile(variant, demo);
    const mesh::Demonstration& d = mesh::demonstration(demo);
    const std::string name(d.name);
    const std::string words(d.words);
    js_explore_profile(demo, name.c_str(), words.c_str(), plot_kind(d.figure.plot), p.asks_line_density ? 1 : 0,
                       static_cast<double>(p.default_line_density), static_cast<double>(p.default_dot_density),
                       static_cast<double>(p.default_angle), static_cast<double>(p.max_dot_density),
                       static_cast<double>(p.max_angle), p.halves_dot_density ? 1 : 0);
  }
}

// Draws demonstration `demo` for the three answers as typed (each as the keyboard would type it:
// its characters that are keys, as many as an answer holds; the line density's is not read where
// the demonstration does not ask for it), with `record` also recording the plot's visits, and
// shows the whole picture. Returns 0 when it drew; otherwise nothing is drawn and it returns -1
// for a demonstration that is not one of the twelve, or which answers are beyond the
// single-precision range (where the program stops with its report "Overflow"): 1 the line
// density's, 2 the dot density's, 4 the angle's, added up.
EMSCRIPTEN_KEEPALIVE int mesh_explore_draw(int demo, const char* line, const char* dot, const char* angle, int record) {
  if (demo < 1 || demo > mesh::demonstration_count) return -1;
  Explore& e = explore();
  const bool asks_line_density = mesh::entry_profile(variant, demo).asks_line_density;
  const mesh::ParsedNumber l = asks_line_density ? mesh::parse_number(typed(line)) : mesh::ParsedNumber{};
  const mesh::ParsedNumber d = mesh::parse_number(typed(dot));
  const mesh::ParsedNumber a = mesh::parse_number(typed(angle));
  const int overflow = (l.overflow ? 1 : 0) + (d.overflow ? 2 : 0) + (a.overflow ? 4 : 0);
  if (overflow != 0) return overflow;

  e.demo = demo;
  e.picture.clear();
  mesh::plot::Stores stores;
  if (record != 0) {
    e.recording.emplace();
  } else {
    e.recording.reset();
  }
  const mesh::SurfaceParameters p = mesh::draw_with_answers(variant, demo, {l.value, d.value, a.value}, stores,
                                                            e.picture, e.recording ? &*e.recording : nullptr);
  const int visits = e.recording ? static_cast<int>(e.recording->visits.size()) : 0;
  const int hidden =
      e.recording ? static_cast<int>(mesh::plot::hidden_visits(*e.recording, e.recording->visits.size())) : 0;
  js_explore_drawn(demo, p.line_density_asked ? static_cast<double>(p.line_density) : __builtin_nan(""),
                   static_cast<double>(p.accepted_dot_density), static_cast<double>(p.dot_density),
                   static_cast<double>(p.angle_degrees), visits, hidden, e.picture.pixels().data(), e.picture.width(),
                   e.picture.height());
  return 0;
}

// Shows the picture as it stood after the first `count` visits of the recorded plot (the whole
// picture for a count beyond them, or without a recording), and with `with_map` the hidden-dots
// map of those visits for the page to lay over it. A new canvas size shows it anew.
EMSCRIPTEN_KEEPALIVE void mesh_explore_show(int count, int with_map) {
  Explore& e = explore();
  const std::size_t visits = e.recording ? e.recording->visits.size() : 0;
  const std::size_t upto = count < 0 ? 0 : std::min(static_cast<std::size_t>(count), visits);
  const mesh::Screen* screen = &e.picture;
  if (e.recording && upto < visits) {
    e.shown.clear();
    mesh::plot::replay_visits(*e.recording, upto, e.shown);
    screen = &e.shown;
  }
  e.display.show(*screen);
  const std::size_t drawn = e.recording ? upto : 0;
  if (e.recording && with_map != 0) {
    e.map = mesh::plot::hidden_map(*e.recording, drawn, variant.mode.width, variant.mode.height);
  } else {
    std::vector<std::uint8_t>().swap(e.map);
  }
  const mesh::PictureRect at = e.display.placement();
  const int hidden = e.recording ? static_cast<int>(mesh::plot::hidden_visits(*e.recording, drawn)) : 0;
  const void* map = e.map.empty() ? nullptr : e.map.data();
  const mesh::plot::Visit none{};
  const mesh::plot::Visit& v = drawn > 0 ? e.recording->visits[drawn - 1] : none;
  js_explore_shown(screen->pixels().data(), static_cast<int>(drawn), hidden, map, drawn > 0 ? 1 : 0, v.column,
                   v.mirror_column, v.row, v.lower_row, v.upper_row, v.paired ? 1 : 0, v.hidden() ? 1 : 0, at.x, at.y,
                   at.width, at.height);
}

// The program's screen at the choice prompt after this picture, as Save writes it: where its
// colour numbers stand in memory (the screen's size and palette are those of the last draw).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* mesh_explore_saved() {
  Explore& e = explore();
  e.saved = e.picture;
  e.saved.locate(mesh::choice_prompt_row, mesh::choice_prompt_column);
  e.saved.print(mesh::demonstration(e.demo).choice_prompt);
  return e.saved.pixels().data();
}

}  // extern "C"
