#pragma once
// The keyboard buffer of a backend that hears key presses as events: it holds a fixed number of
// keys, as the PC's did, and drops the keys typed while it is full.
#include <array>
#include <cstddef>
#include <optional>

#include "console/key.h"

namespace mesh {

template <std::size_t Capacity>
class KeyBuffer {
 public:
  static constexpr std::size_t capacity = Capacity;

  // Keeps the key if there is room; returns whether it was kept.
  bool push(Key key) {
    if (count_ == Capacity) return false;
    keys_[(first_ + count_) % Capacity] = key;
    ++count_;
    return true;
  }
  std::optional<Key> pop() {
    if (count_ == 0) return std::nullopt;
    const Key key = keys_[first_];
    first_ = (first_ + 1) % Capacity;
    --count_;
    return key;
  }
  bool empty() const { return count_ == 0; }
  void clear() { first_ = count_ = 0; }

 private:
  std::array<Key, Capacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace mesh
