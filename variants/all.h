#pragma once
// The three deliverables, for the tools that take a variant by its name.
#include <array>
#include <string_view>

#include "variants/mesh200.h"
#include "variants/mesh350.h"
#include "variants/meshsolo.h"

namespace mesh::variants {

inline constexpr std::array<const Variant*, 3> all{&mesh200, &mesh350, &meshsolo};

// The variant of that name, or nullptr.
inline const Variant* find(std::string_view name) {
  for (const Variant* b : all)
    if (b->name == name) return b;
  return nullptr;
}

}  // namespace mesh::variants
