#pragma once
// The three deliverables, for the tools that take a build by its name.
#include <array>
#include <string_view>

#include "variants/mesh200.h"
#include "variants/mesh350.h"
#include "variants/meshsolo.h"

namespace mesh::builds {

inline constexpr std::array<const Build*, 3> all{&mesh200, &mesh350, &meshsolo};

// The build of that name, or nullptr.
inline const Build* find(std::string_view name) {
  for (const Build* b : all)
    if (b->name == name) return b;
  return nullptr;
}

}  // namespace mesh::builds
