#include "console/web/keys.h"

#include <array>
#include <utility>

namespace mesh::web {
namespace {

constexpr std::array<std::pair<std::string_view, Key>, 24> named_keys{{
    {"Enter", keys::enter},          {"Escape", keys::escape},        {"Backspace", keys::backspace},
    {"Tab", keys::tab},              {"ArrowUp", keys::up},           {"ArrowDown", keys::down},
    {"ArrowLeft", keys::left},       {"ArrowRight", keys::right},     {"Home", scan_code('G')},
    {"End", scan_code('O')},         {"PageUp", scan_code('I')},      {"PageDown", scan_code('Q')},
    {"Insert", scan_code('R')},      {"Delete", scan_code('S')},      {"F1", scan_code(';')},
    {"F2", scan_code('<')},          {"F3", scan_code('=')},          {"F4", scan_code('>')},
    {"F5", scan_code('?')},          {"F6", scan_code('@')},          {"F7", scan_code('A')},
    {"F8", scan_code('B')},          {"F9", scan_code('C')},          {"F10", scan_code('D')},
}};

}  // namespace

std::optional<Key> key_named(std::string_view name) {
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
  for (const auto& named : named_keys) (names += named.first) += ' ';
  return names;
}

}  // namespace mesh::web
