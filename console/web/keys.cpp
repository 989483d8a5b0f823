/*
 * Translates the page's key names into the program's keys: single characters by their code, the
 * others through one table. key_names lists that same table, so a row added there is both
 * recognised and reported to the page.
 */
#include "console/web/keys.h"

#include <array>
#include <utility>

namespace mesh::web {
namespace {

constexpr std::array<std::pair<std::string_view, Key>, 24> named_keys{{
    {"Enter", keys::enter},    {"Escape", keys::escape},  {"Backspace", keys::backspace}, {"Tab", keys::tab},
    {"ArrowUp", keys::up},     {"ArrowDown", keys::down}, {"ArrowLeft", keys::left},      {"ArrowRight", keys::right},
    {"Home", keys::home},      {"End", keys::end},        {"PageUp", keys::page_up},      {"PageDown", keys::page_down},
    {"Insert", keys::insert},  {"Delete", keys::del},     {"F1", keys::function(1)},      {"F2", keys::function(2)},
    {"F3", keys::function(3)}, {"F4", keys::function(4)}, {"F5", keys::function(5)},      {"F6", keys::function(6)},
    {"F7", keys::function(7)}, {"F8", keys::function(8)}, {"F9", keys::function(9)},      {"F10", keys::function(10)},
}};

}  // namespace

std::optional<Key> key_named(std::string_view name) {
  // Size counts bytes, so in UTF-8 an accented letter has size 2, goes on to the table and matches
  // nothing there.
  if (name.size() == 1) {
    const char c = name.front();
    if (c >= ' ' && c <= '~') return Key{c};
    return std::nullopt;
  }
  for (const auto& [key_name, key] : named_keys)
    if (key_name == name) return key;
  return std::nullopt;
}

std::string key_names() {
  std::string names;
  // The brackets make the blank go onto names as well, after the key's name.
  for (const auto& named : named_keys) (names += named.first) += ' ';
  return names;
}

}  // namespace mesh::web
