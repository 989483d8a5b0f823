// The keys of the web page against the window's: a key press means the same to the program in
// both, and the page gives the program nothing that the window does not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "console/web/keys.h"
#include "console/window/keys.h"

namespace mesh {
namespace {

// The page's names of the keys without a character, and the window's.
const std::pair<std::string, SDL_Keycode> same_key[] = {
    {"Enter", SDLK_RETURN},
    {"Escape", SDLK_ESCAPE},
    {"Backspace", SDLK_BACKSPACE},
    {"Tab", SDLK_TAB},
    {"ArrowUp", SDLK_UP},
    {"ArrowDown", SDLK_DOWN},
    {"ArrowLeft", SDLK_LEFT},
    {"ArrowRight", SDLK_RIGHT},
    {"Home", SDLK_HOME},
    {"End", SDLK_END},
    {"PageUp", SDLK_PAGEUP},
    {"PageDown", SDLK_PAGEDOWN},
    {"Insert", SDLK_INSERT},
    {"Delete", SDLK_DELETE},
    {"F1", SDLK_F1},
    {"F2", SDLK_F2},
    {"F3", SDLK_F3},
    {"F4", SDLK_F4},
    {"F5", SDLK_F5},
    {"F6", SDLK_F6},
    {"F7", SDLK_F7},
    {"F8", SDLK_F8},
    {"F9", SDLK_F9},
    {"F10", SDLK_F10},
};

TEST(WebKeys, MeanWhatTheWindowsKeysMean) {
  for (const auto& [name, keycode] : same_key) {
    const std::optional<Key> window_key = window::key_without_character(keycode, KMOD_NONE);
    ASSERT_TRUE(window_key.has_value()) << name;
    EXPECT_EQ(web::key_named(name), window_key) << name;
  }
  for (int c = 0; c < 128; ++c) {
    const std::string name(1, static_cast<char>(c));
    EXPECT_EQ(web::key_named(name), window::typed_key(static_cast<char>(c))) << "character " << c;
  }
}

TEST(WebKeys, OthersAreNoKeys) {
  // F11 is the window's full screen, the modifiers and dead keys make no key press of their own,
  // and other characters than ASCII have no glyph.
  for (const char* name : {"F11", "F12", "Shift", "Control", "Alt", "Meta", "CapsLock", "NumLock", "Dead",
                           "Unidentified", "", "\xc3\xa9", "\xe2\x82\xac", "enter", "Enter "})
    EXPECT_EQ(web::key_named(name), std::nullopt) << name;
}

// The page holds back from the browser the keys it gives the program, and no others.
TEST(WebKeys, ThePageHoldsBackTheNamedKeys) {
  std::istringstream names(web::key_names());
  std::set<std::string> held{std::istream_iterator<std::string>(names), {}};
  std::set<std::string> named;
  for (const auto& key : same_key) named.insert(key.first);
  EXPECT_EQ(held, named);
}

}  // namespace
}  // namespace mesh
