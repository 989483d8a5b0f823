// The window backend under SDL's dummy video and audio drivers (unless the run chooses others):
// the keys that reach the program, the keyboard buffer, the stops (a closed window, a signal, an
// error report), the clock, the speaker, and a whole run against the offscreen backend.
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

#include "console/console.h"
#include "console/offscreen/offscreen.h"
#include "console/window/window.h"
#include "process/signal_watch.h"
#include "process/signals.h"
#include "program/run.h"
#include "variants/all.h"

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
void type(Key key) {
  if (key == keys::enter) return push(key_down(SDLK_RETURN));
  if (key == keys::escape) return push(key_down(SDLK_ESCAPE));
  if (key == keys::backspace) return push(key_down(SDLK_BACKSPACE));
  if (key == keys::left) return push(key_down(SDLK_LEFT));
  if (key == keys::up) return push(key_down(SDLK_UP));
  push(key_down(static_cast<SDL_Keycode>(key.character)));
  const char typed[] = {key.character, '\0'};
  push(text(typed));
}

std::string printable(const std::optional<Key>& key) {
  if (!key) return "nothing";
  if (key->scan != '\0') return std::string("NUL ") + key->scan;
  return std::string(1, key->character);
}

std::optional<Key> poll(WindowBackend& window) { return window.next_key(0.0f); }

std::vector<Key> keys_waiting(WindowBackend& window) {
  std::vector<Key> taken;
  while (std::optional<Key> key = poll(window)) taken.push_back(*key);
  return taken;
}

class WindowBackendTest : public ::testing::Test {
 protected:
  WindowBackend window{variants::mesh200.mode, {"mesh200"}};
};

struct KeyCase {
  const char* what;
  SDL_Event event;
  std::optional<Key> expected;
};

Key scan(char code) { return scan_code(code); }

TEST_F(WindowBackendTest, KeysReachTheProgramAsOneOrTwoCharacters) {
  const KeyCase cases[] = {
      {"a typed letter", text("a"), Key{'a'}},
      {"a tilde", text("~"), Key{'~'}},
      {"a blank", text(" "), Key{' '}},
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
    EXPECT_EQ(printable(poll(window)), printable(c.expected)) << c.what;
    EXPECT_EQ(printable(poll(window)), "nothing") << "after " << c.what;
  }
}

TEST_F(WindowBackendTest, AltEnterAndF11SwitchTheFullScreenOnAndOff) {
  const SDL_Event presses[] = {key_down(SDLK_F11), key_down(SDLK_F11), key_down(SDLK_RETURN, KMOD_RALT),
                               key_down(SDLK_KP_ENTER, KMOD_LALT)};
  bool expected = false;
  for (const SDL_Event& press : presses) {
    push(press);
    EXPECT_EQ(poll(window), std::nullopt);
    expected = !expected;
    EXPECT_EQ(window.fullscreen(), expected);
  }
  push(key_down(SDLK_F11, KMOD_NONE, 1));  // held down: no flicker
  poll(window);
  EXPECT_FALSE(window.fullscreen());
}

TEST_F(WindowBackendTest, TextOfSeveralCharactersGivesAKeyEach) {
  push(text("1e5"));
  EXPECT_EQ(keys_waiting(window), (std::vector<Key>{Key{'1'}, Key{'e'}, Key{'5'}}));
}

TEST_F(WindowBackendTest, TheBufferHoldsFifteenKeysAndDropsFurtherOnes) {
  const std::string typed = "abcdefghijklmnopqrst";  // 20 keys while the program was busy
  for (char c : typed) push(text(std::string(1, c).c_str()));
  std::vector<Key> expected;
  for (char c : typed.substr(0, KeyboardLoop::buffer_keys)) expected.push_back(Key{c});
  EXPECT_EQ(keys_waiting(window), expected);
}

TEST_F(WindowBackendTest, AWaitWithATimeoutEndsWithoutAKey) {
  EXPECT_EQ(window.next_key(0.05f), std::nullopt);
  push(text("k"));
  EXPECT_EQ(window.next_key(5.0f), Key{'k'});
}

// Closing the window stops the program from every wait, and from a picture being drawn.
TEST(WindowBackendStops, ClosingTheWindowStopsEveryWait) {
  struct Case {
    const char* what;
    SDL_Event close;
    void (*wait)(Console&);
  };
  const Case cases[] = {
      {"a wait for a key", window_closed(), [](Console& c) { c.wait_key(); }},
      {"a poll", window_closed(), [](Console& c) { c.poll_key(); }},
      {"a pause", window_closed(), [](Console& c) { c.pause(30); }},
      {"a typed line", window_closed(), [](Console& c) { c.read_number("Dot density"); }},
      {"a picture", window_closed(),
       [](Console& c) {
         plot::Stores stores;
         const SurfaceParameters p{true, 8, 64, 64, 70, plot::prepare_angle<float>(70)};
         Canvas canvas = c.canvas();
         variants::mesh200.arithmetic.draw(1, plot_input(variants::mesh200, 1, p), stores, canvas);
       }},
      {"the last window gone (quit)", SDL_Event{.type = SDL_QUIT}, [](Console& c) { c.wait_key(); }},
      {"Alt+F4", key_down(SDLK_F4, KMOD_LALT), [](Console& c) { c.wait_key(); }},
  };
  for (const Case& c : cases) {
    WindowBackend window(variants::mesh200.mode, {"mesh200"});
    Console console(variants::mesh200.mode, window);
    push(c.close);
    try {
      c.wait(console);
      ADD_FAILURE() << c.what << " went on after the window was closed";
    } catch (const ConsoleStop& stop) {
      EXPECT_EQ(stop.status, exit_status::exited) << c.what;
    }
  }
}

TEST(WindowBackendStops, SignalsStopAWaitWithTheirOwnStatus) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    {
      WindowBackend window(variants::mesh200.mode, {"mesh200"});
      std::thread sender([number] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(getpid(), number);  // to the process, as from outside
      });
      try {
        window.next_key(std::nullopt);
        ADD_FAILURE() << "no stop";
      } catch (const ConsoleStop& stop) {
        EXPECT_EQ(stop.status, 128 + number);
        EXPECT_EQ(stop.report, "stopped by " + stop_signal_name(number));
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
TEST(WindowBackendStops, AnErrorReportWaitsForAKeyOrTheWindowsClose) {
  struct Case {
    const char* what;
    SDL_Event ends_the_wait;
  };
  const Case cases[] = {{"a key", text("q")}, {"the window's close", window_closed()}};
  for (const Case& c : cases) {
    WindowBackend window(variants::mesh200.mode, {"mesh200"});
    Console console(variants::mesh200.mode, window);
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

// The size the window opens at, for the usable room of common desktops: whole multiples of
// 640×480 below a title bar of 48 pixels, and on a desktop too small for 640×480 the largest 4:3
// rectangle, never below 160×120.
TEST(WindowSize, WholeMultiplesOf640By480ThatFitBelowATitleBar) {
  struct Case {
    int usable_width, usable_height, width, height;
  };
  for (const Case& c :
       {Case{1920, 1080, 1280, 960}, Case{1920, 1008, 1280, 960}, Case{1920, 1007, 640, 480}, Case{1366, 768, 640, 480},
        Case{2560, 1440, 1280, 960}, Case{3840, 2160, 2560, 1920}, Case{1280, 1008, 1280, 960},
        Case{1279, 1080, 640, 480}, Case{640, 528, 640, 480}, Case{800, 500, 603, 452}, Case{639, 2000, 639, 479},
        Case{100, 100, 160, 120}, Case{0, 0, 160, 120}}) {
    EXPECT_EQ(window::default_window_size(c.usable_width, c.usable_height), std::pair(c.width, c.height))
        << c.usable_width << "x" << c.usable_height;
  }
}

TEST_F(WindowBackendTest, TheClockReadsLocalTimeInTicks) {
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  const auto at = [&](const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
    return window.clock();
  };
  const float utc = at("UTC0");
  const float east = at("<+05>-5");  // five hours ahead of UTC
  if (zone) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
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
      WindowBackend window(variants::mesh200.mode, {"mesh200"});
      ASSERT_TRUE(window.has_speaker()) << SDL_GetError();
      window.tone(1000, 2);
      if (c.second_tone_after >= 0) {
        window.pause(c.second_tone_after);
        window.tone(1000, 2);
      }
      window.pause(0.4f);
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

// The sound device is open only while tones sound: not at a prompt, and no longer once no tone
// has started for the signal's period (and the tick by which its next tone may come late), even
// while the program waits for a key without a deadline, as at the choice.
TEST(WindowSpeaker, IsOpenOnlyWhileTonesSound) {
  WindowBackend window(variants::mesh200.mode, {"mesh200"});
  ASSERT_TRUE(window.has_speaker()) << SDL_GetError();
  EXPECT_FALSE(window.speaker_open()) << "finding the sound device left it open";
  EXPECT_EQ(window.next_key(0.05f), std::nullopt);
  EXPECT_FALSE(window.speaker_open()) << "a wait opened the sound device";
  window.tone(1000, 2);
  EXPECT_TRUE(window.speaker_open());
  std::thread user([] {
    std::this_thread::sleep_for(window::Speaker::linger + std::chrono::milliseconds(500));
    push(text("x"));
  });
  EXPECT_EQ(window.next_key(std::nullopt), Key{'x'});
  user.join();
  EXPECT_FALSE(window.speaker_open()) << "the sound device stayed open while the program waited for a key";
}

// --- A whole run, typed by a person at each step ------------------------------------------------
// The answers use the line editor: "79", Backspace, Enter gives 7; "20", Left, "4" gives 24;
// "30", Esc, "45" gives 45. Then any key ends the signal and E exits.
const std::vector<Key> answers = {Key{'7'}, Key{'9'},     keys::backspace, keys::enter, Key{'2'},
                                  Key{'0'}, keys::left,   Key{'4'},        keys::enter, Key{'3'},
                                  Key{'0'}, keys::escape, Key{'4'},        Key{'5'},    keys::enter};
constexpr const char* answer_script = "79\\b\\n20\\l4\\n30\\e45\\n";

class Recorder : public RunObserver {
 public:
  Recorder(const Console& console, WindowBackend* window) : console_(console), window_(window) {}
  void run_started(int) override {
    if (!window_) return;
    for (const Key& k : answers) type(k);
  }
  void parameters_entered(int, const SurfaceParameters&) override { entries.push_back(console_.screen()); }
  void picture_drawn(int) override {
    if (window_) type(Key{'x'});
  }
  void choice_shown(int demo) override {
    choices.push_back(console_.screen());
    if (window_) {
      shown.push_back(window_->shown_image());
      type(demo == 1 ? Key{'N'} : Key{'e'});
    }
  }
  std::vector<Screen> entries, choices;
  std::vector<DisplayImage> shown;

 private:
  const Console& console_;
  WindowBackend* window_;
};

// Demonstrations 1 and 2 (N), then E: the window console's screens are the offscreen
// console's, pixel for pixel, and the window shows them as the scaler makes them.
TEST(WindowBackendRun, ShowsWhatTheOffscreenBackendShowsForTheSameKeys) {
  const std::string script = std::string(answer_script) + "xN" + answer_script + "xe";
  for (const Variant* variant : variants::all) {
    Offscreen offscreen(variant->mode, parse_key_script(script));
    Recorder expected(offscreen.console, nullptr);
    run_program(*variant, offscreen.console, &expected);

    WindowBackend window(variant->mode, {std::string(variant->name)});
    Console console(variant->mode, window);
    Recorder got(console, &window);
    run_program(*variant, console, &got);

    ASSERT_EQ(got.entries.size(), expected.entries.size()) << variant->name;
    ASSERT_EQ(got.choices.size(), expected.choices.size()) << variant->name;
    for (std::size_t i = 0; i < got.entries.size(); ++i) {
      EXPECT_EQ(got.entries[i].pixels(), expected.entries[i].pixels()) << variant->name << " entry " << i + 1;
      EXPECT_EQ(got.choices[i].pixels(), expected.choices[i].pixels()) << variant->name << " choice " << i + 1;
      const DisplayImage& shown = got.shown[i];
      ASSERT_GT(shown.width, 0);
      EXPECT_EQ(shown.pixels, display_image(expected.choices[i], shown.width, shown.height).pixels)
          << variant->name << " window at choice " << i + 1;
    }
    EXPECT_NE(expected.entries[0].text_row(10).find("Line density (MAX=8)? 7 "), std::string::npos);
  }
}

}  // namespace
}  // namespace mesh
