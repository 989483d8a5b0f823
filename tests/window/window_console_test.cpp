// The window console under SDL's dummy video and audio drivers (unless the run chooses others):
// the keys that reach the program, the keyboard buffer, the stops (a closed window, a signal, an
// error report), the clock, and a whole run against the offscreen console.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "builds/mesh200.h"
#include "builds/mesh350.h"
#include "builds/meshsolo.h"
#include "console/offscreen.h"
#include "console/window.h"
#include "program/run.h"

namespace mesh {
namespace {

// SDL's drivers without a display or sound card, unless the run chooses others.
const bool drivers_chosen = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

// --- Typing: events as SDL delivers them for key presses ---------------------------------------
void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event key_down(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = modifiers;
  return e;
}

SDL_Event text(const char* typed) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
  return e;
}

SDL_Event window_closed() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return e;
}

// A key as a person types it: the key press, and for a printable key its character as text.
void type(const Key& key) {
  if (key == keys::enter) return push(key_down(SDLK_RETURN));
  if (key == keys::escape) return push(key_down(SDLK_ESCAPE));
  if (key == keys::backspace) return push(key_down(SDLK_BACKSPACE));
  if (key == keys::left) return push(key_down(SDLK_LEFT));
  if (key == keys::up) return push(key_down(SDLK_UP));
  push(key_down(static_cast<SDL_Keycode>(key[0])));
  push(text(key.c_str()));
}

std::string printable(const std::optional<Key>& key) {
  if (!key) return "nothing";
  std::string s;
  for (char c : *key) s += c == '\0' ? std::string("NUL ") : std::string(1, c);
  return s;
}

std::vector<Key> keys_waiting(WindowConsole& console) {
  std::vector<Key> taken;
  while (std::optional<Key> key = console.poll_key()) taken.push_back(*key);
  return taken;
}

class WindowConsoleTest : public ::testing::Test {
 protected:
  WindowConsole console{builds::mesh200.mode, {"mesh200"}};
};

struct KeyCase {
  const char* what;
  SDL_Event event;
  std::optional<Key> expected;
};

Key scan(char code) { return std::string{'\0', code}; }

TEST_F(WindowConsoleTest, KeysReachTheProgramAsOneOrTwoCharacters) {
  const KeyCase cases[] = {
      {"a typed letter", text("a"), Key("a")},
      {"a tilde", text("~"), Key("~")},
      {"a blank", text(" "), Key(" ")},
      {"a letter's key press alone (its text is the key)", key_down(SDLK_a), std::nullopt},
      {"a character beyond ASCII", text("\xC3\xA9"), std::nullopt},
      {"Enter", key_down(SDLK_RETURN), keys::enter},
      {"Enter on the keypad", key_down(SDLK_KP_ENTER), keys::enter},
      {"Esc", key_down(SDLK_ESCAPE), keys::escape},
      {"Backspace", key_down(SDLK_BACKSPACE), keys::backspace},
      {"Tab", key_down(SDLK_TAB), keys::tab},
      {"Up", key_down(SDLK_UP), scan('H')},
      {"Down", key_down(SDLK_DOWN), scan('P')},
      {"Left", key_down(SDLK_LEFT), scan('K')},
      {"Right", key_down(SDLK_RIGHT), scan('M')},
      {"Home", key_down(SDLK_HOME), scan('G')},
      {"End", key_down(SDLK_END), scan('O')},
      {"Page Up", key_down(SDLK_PAGEUP), scan('I')},
      {"Page Down", key_down(SDLK_PAGEDOWN), scan('Q')},
      {"Insert", key_down(SDLK_INSERT), scan('R')},
      {"Delete", key_down(SDLK_DELETE), scan('S')},
      {"F1", key_down(SDLK_F1), scan(';')},
      {"F10", key_down(SDLK_F10), scan('D')},
      {"Left held down (auto-repeat)", key_down(SDLK_LEFT, KMOD_NONE, 1), scan('K')},
      {"keypad 4 without Num Lock", key_down(SDLK_KP_4), scan('K')},
      {"keypad 4 with Num Lock (its digit comes as text)", key_down(SDLK_KP_4, KMOD_NUM), std::nullopt},
      {"F11 (full screen)", key_down(SDLK_F11), std::nullopt},
      {"Alt+Enter (full screen)", key_down(SDLK_RETURN, KMOD_LALT), std::nullopt},
      {"F12", key_down(SDLK_F12), std::nullopt},
  };
  for (const KeyCase& c : cases) {
    push(c.event);
    EXPECT_EQ(printable(console.poll_key()), printable(c.expected)) << c.what;
    EXPECT_EQ(printable(console.poll_key()), "nothing") << "after " << c.what;
  }
}

TEST_F(WindowConsoleTest, AltEnterAndF11SwitchTheFullScreenOnAndOff) {
  const SDL_Event presses[] = {key_down(SDLK_F11), key_down(SDLK_F11), key_down(SDLK_RETURN, KMOD_RALT),
                               key_down(SDLK_KP_ENTER, KMOD_LALT)};
  bool expected = false;
  for (const SDL_Event& press : presses) {
    push(press);
    EXPECT_EQ(console.poll_key(), std::nullopt);
    expected = !expected;
    EXPECT_EQ(console.fullscreen(), expected);
  }
  push(key_down(SDLK_F11, KMOD_NONE, 1));  // held down: no flicker
  console.poll_key();
  EXPECT_FALSE(console.fullscreen());
}

TEST_F(WindowConsoleTest, TextOfSeveralCharactersGivesAKeyEach) {
  push(text("1e5"));
  EXPECT_EQ(keys_waiting(console), (std::vector<Key>{"1", "e", "5"}));
}

TEST_F(WindowConsoleTest, TheBufferHoldsFifteenKeysAndDropsFurtherOnes) {
  const std::string typed = "abcdefghijklmnopqrst";  // 20 keys while the program was busy
  for (char c : typed) push(text(std::string(1, c).c_str()));
  std::vector<Key> expected;
  for (char c : typed.substr(0, WindowConsole::keyboard_buffer_keys)) expected.emplace_back(1, c);
  EXPECT_EQ(keys_waiting(console), expected);
}

TEST_F(WindowConsoleTest, AWaitWithATimeoutEndsWithoutAKey) {
  EXPECT_EQ(console.next_key(0.05f), std::nullopt);
  push(text("k"));
  EXPECT_EQ(console.next_key(5.0f), std::optional<Key>("k"));
}

// Closing the window stops the program from every wait, and from a picture being drawn.
TEST(WindowConsoleStops, ClosingTheWindowStopsEveryWait) {
  struct Case {
    const char* what;
    SDL_Event close;
    void (*wait)(WindowConsole&);
  };
  const Case cases[] = {
      {"a wait for a key", window_closed(), [](WindowConsole& c) { c.wait_key(); }},
      {"a poll", window_closed(), [](WindowConsole& c) { c.poll_key(); }},
      {"a pause", window_closed(), [](WindowConsole& c) { c.pause(30); }},
      {"a typed line", window_closed(), [](WindowConsole& c) { c.read_number("Dot density"); }},
      {"a picture", window_closed(),
       [](WindowConsole& c) {
         plot::Stores stores;
         const SurfaceParameters p{true, 8, 64, 70, plot::prepare_angle<float>(70)};
         builds::mesh200.draw(1, plot_input(builds::mesh200, 1, p), stores, c.screen());
       }},
      {"the last window gone (quit)", SDL_Event{.type = SDL_QUIT}, [](WindowConsole& c) { c.wait_key(); }},
      {"Alt+F4", key_down(SDLK_F4, KMOD_LALT), [](WindowConsole& c) { c.wait_key(); }},
  };
  for (const Case& c : cases) {
    WindowConsole console(builds::mesh200.mode, {"mesh200"});
    push(c.close);
    try {
      c.wait(console);
      ADD_FAILURE() << c.what << " went on after the window was closed";
    } catch (const ConsoleStop& stop) {
      EXPECT_EQ(stop.status, window_closed_status) << c.what;
    }
  }
}

TEST(WindowConsoleStops, SignalsStopAWaitWithTheirOwnStatus) {
  for (const int number : {SIGINT, SIGTERM}) {
    {
      WindowConsole console(builds::mesh200.mode, {"mesh200"});
      std::thread sender([number] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(getpid(), number);  // to the process, as from outside
      });
      try {
        console.wait_key();
        ADD_FAILURE() << "no stop";
      } catch (const ConsoleStop& stop) {
        EXPECT_EQ(stop.status, 128 + number);
        EXPECT_NE(stop.report.find(number == SIGINT ? "SIGINT" : "SIGTERM"), std::string::npos) << stop.report;
      }
      sender.join();
    }
    sigset_t blocked;
    pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
    EXPECT_FALSE(sigismember(&blocked, number)) << "the signal stays blocked after the console is gone";
  }
}

// An answer beyond the single-precision range: the report is on the screen and on stderr, and
// the window stays until a key pressed after the report, or until it is closed; either way the
// stop's status is 1.
TEST(WindowConsoleStops, AnErrorReportWaitsForAKeyOrTheWindowsClose) {
  struct Case {
    const char* what;
    SDL_Event ends_the_wait;
  };
  const Case cases[] = {{"a key", text("q")}, {"the window's close", window_closed()}};
  for (const Case& c : cases) {
    WindowConsole console(builds::mesh200.mode, {"mesh200"});
    for (const char* k : {"1", "e", "3", "9"}) push(text(k));
    push(key_down(SDLK_RETURN));
    push(text("z"));  // typed ahead: it does not end the wait
    std::atomic<bool> sent{false};
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sent = true;
      push(c.ends_the_wait);
    });
    ::testing::internal::CaptureStderr();
    try {
      console.read_number("Dot density");
      ADD_FAILURE() << "no error report";
    } catch (const ConsoleStop& stop) {
      EXPECT_EQ(stop.status, 1) << c.what;
      EXPECT_EQ(stop.report, "Overflow");
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    user.join();
    EXPECT_TRUE(sent) << "the report did not wait for " << c.what;
    EXPECT_EQ(said, "mesh200: Overflow\n");
    EXPECT_EQ(console.screen().text_row(2).substr(0, 8), "Overflow");
  }
}

TEST_F(WindowConsoleTest, TheClockReadsLocalTimeInTicks) {
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  const auto at = [&](const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
    return console.clock();
  };
  const float utc = at("UTC0");
  const float east = at("<+05>-5");  // five hours ahead of UTC
  if (zone) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
  for (const float c : {utc, east}) {
    EXPECT_GE(c, 0.0f);
    EXPECT_LT(c, 86400.0f);
    const double ticks = std::round(static_cast<double>(c) * ticks_per_second);
    EXPECT_EQ(c, static_cast<float>(ticks / ticks_per_second)) << "not a whole number of ticks";
  }
  const double ahead = std::fmod(static_cast<double>(east) - static_cast<double>(utc) + 86400.0, 86400.0);
  EXPECT_NEAR(ahead, 5 * 3600.0, 1.0);
}

// --- The speaker, recorded by SDL's disk audio driver --------------------------------------------
// The console opens 48 000 samples a second, 16-bit, one channel: a 1000 Hz square wave is then
// 24 samples up and 24 down.
class Recording {
 public:
  Recording() : path_(::testing::TempDir() + "window-tone-" + std::to_string(getpid()) + ".raw") {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    saved_driver_ = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  ~Recording() {
    setenv("SDL_AUDIODRIVER", saved_driver_.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(path_.c_str());
  }
  std::vector<std::int16_t> samples() const {
    std::vector<std::int16_t> s;
    if (FILE* f = std::fopen(path_.c_str(), "rb")) {
      std::int16_t v;
      while (std::fread(&v, sizeof v, 1, f) == 1) s.push_back(v);
      std::fclose(f);
    }
    return s;
  }

 private:
  std::string path_;
  std::string saved_driver_;
};

// The stretches of equal samples, from the first sound to the last.
std::vector<std::pair<std::int16_t, std::size_t>> runs_of(const std::vector<std::int16_t>& samples) {
  std::vector<std::pair<std::int16_t, std::size_t>> runs;
  for (const std::int16_t v : samples) {
    if (!runs.empty() && runs.back().first == v) ++runs.back().second;
    else runs.emplace_back(v, 1);
  }
  while (!runs.empty() && runs.front().first == 0) runs.erase(runs.begin());
  while (!runs.empty() && runs.back().first == 0) runs.pop_back();
  return runs;
}

struct ToneCase {
  const char* what;
  float second_tone_after;  // seconds; negative: one tone only
  std::size_t fewest_cycles, most_cycles;
};

TEST(WindowSpeaker, PlaysWholeCyclesOfASquareWave) {
  const ToneCase cases[] = {
      // 2 ticks are 5274.7 samples: 110 whole cycles.
      {"one tone of two ticks", -1, 110, 110},
      // The second tone replaces the first wherever it has got to: one tone, no gap, no broken
      // cycle, two ticks long from the second start.
      {"a tone replaced while it plays", 0.05f, 110 + 1, 110 + 50 + 40},
  };
  for (const ToneCase& c : cases) {
    Recording recording;
    {
      WindowConsole console(builds::mesh200.mode, {"mesh200"});
      ASSERT_TRUE(console.has_speaker()) << SDL_GetError();
      console.tone(1000, 2);
      if (c.second_tone_after >= 0) {
        console.pause(c.second_tone_after);
        console.tone(1000, 2);
      }
      console.pause(0.4f);
    }
    const auto runs = runs_of(recording.samples());
    ASSERT_FALSE(runs.empty()) << c.what << ": silence";
    ASSERT_EQ(runs.size() % 2, 0u) << c.what << ": ends within a cycle";
    EXPECT_GT(runs.front().first, 0) << c.what << ": starts low";
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].second, 24u) << c.what << ": run " << i;
      EXPECT_EQ(runs[i].first, i % 2 == 0 ? runs.front().first : -runs.front().first) << c.what << ": run " << i;
    }
    EXPECT_GE(runs.size() / 2, c.fewest_cycles) << c.what;
    EXPECT_LE(runs.size() / 2, c.most_cycles) << c.what;
  }
}

// --- A whole run, typed by a person at each step ------------------------------------------------
// The answers use the line editor: "79", Backspace, Enter gives 7; "20", Left, "4" gives 24;
// "30", Esc, "45" gives 45. Then any key ends the signal and E exits.
const std::vector<Key> answers = {"7", "9", keys::backspace, keys::enter, "2", "0", keys::left, "4",
                                  keys::enter, "3", "0", keys::escape, "4", "5", keys::enter};
constexpr const char* answer_script = "79\\b\\n20\\l4\\n30\\e45\\n";

class Recorder : public RunObserver {
 public:
  Recorder(Console& console, WindowConsole* window) : console_(console), window_(window) {}
  void run_started(int) override {
    if (!window_) return;
    for (const Key& k : answers) type(k);
  }
  void parameters_entered(int, const SurfaceParameters&) override { entries.push_back(console_.screen()); }
  void picture_drawn(int) override {
    if (window_) type("x");
  }
  void choice_shown(int demo) override {
    choices.push_back(console_.screen());
    if (window_) {
      shown.push_back(window_->shown_image());
      type(demo == 1 ? "N" : "e");
    }
  }
  std::vector<Screen> entries, choices;
  std::vector<DisplayImage> shown;

 private:
  Console& console_;
  WindowConsole* window_;
};

// Demonstrations 1 and 2 (N), then E: the window console's screens are the offscreen
// console's, pixel for pixel, and the window shows them as the scaler makes them.
TEST(WindowConsoleRun, ShowsWhatTheOffscreenConsoleShowsForTheSameKeys) {
  const std::string script = std::string(answer_script) + "xN" + answer_script + "xe";
  for (const Build* build : {&builds::mesh200, &builds::mesh350, &builds::meshsolo}) {
    OffscreenConsole offscreen(build->mode, parse_key_script(script));
    Recorder expected(offscreen, nullptr);
    run_program(*build, offscreen, &expected);

    WindowConsole window(build->mode, {std::string(build->name)});
    Recorder got(window, &window);
    run_program(*build, window, &got);

    ASSERT_EQ(got.entries.size(), expected.entries.size()) << build->name;
    ASSERT_EQ(got.choices.size(), expected.choices.size()) << build->name;
    for (std::size_t i = 0; i < got.entries.size(); ++i) {
      EXPECT_EQ(got.entries[i].pixels(), expected.entries[i].pixels()) << build->name << " entry " << i + 1;
      EXPECT_EQ(got.choices[i].pixels(), expected.choices[i].pixels()) << build->name << " choice " << i + 1;
      const DisplayImage& shown = got.shown[i];
      ASSERT_GT(shown.width, 0);
      EXPECT_EQ(shown.pixels, display_image(expected.choices[i], shown.width, shown.height).pixels)
          << build->name << " window at choice " << i + 1;
    }
    EXPECT_NE(expected.entries[0].text_row(10).find("Line density (MAX=8)? 7 "), std::string::npos);
  }
}

}  // namespace
}  // namespace mesh
