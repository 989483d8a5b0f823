// Floods on the offscreen console: ten thousand keys typed while a picture is drawn, or into one
// answer, are taken without the program's memory growing.
// (The window's keyboard buffer, which keeps 15 keys and drops the rest, is tried through a real
// window by tests/faults/window.)
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "console/offscreen/offscreen.h"
#include "program/run.h"
#include "tests/core/support.h"
#include "variants/mesh200.h"

// Every allocation of this test program is counted, so that a test can see how much memory is
// in use and the most that was in use since it last looked.
namespace {
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;
}  // namespace

__attribute__((noinline)) void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  live_bytes += malloc_usable_size(p);
  peak_bytes = std::max(peak_bytes, live_bytes);
  return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  live_bytes -= malloc_usable_size(p);
  std::free(p);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace mesh {
namespace {

// The peak since the last look starts again at what is in use now.
std::size_t look() { return peak_bytes = live_bytes; }

// Keys of every kind that the choice ignores: digits, other letters, arrows and other keys
// without a character, Enter, Esc and Backspace.
std::vector<ScriptedKey> ignored_keys(std::size_t n) {
  const std::vector<Key> kinds{Key{'1'},     Key{'x'},        Key{'Q'}, Key{' '},   Key{'\\'},      keys::enter,
                               keys::escape, keys::backspace, keys::up, keys::left, scan_code(';'), scan_code('R')};
  std::mt19937 random(6);
  std::vector<ScriptedKey> keys;
  for (std::size_t i = 0; i < n; ++i) keys.push_back({kinds[random() % kinds.size()]});
  return keys;
}

// Notes the memory in use when the choice prompt appears, and the most in use from then until the
// console ends.
class Meter : public RunObserver {
 public:
  void choice_shown(int) override { at_choice = look(); }
  std::size_t at_choice = 0;
};
class MeteredBackend : public OffscreenBackend {
 public:
  using OffscreenBackend::OffscreenBackend;
  void end() override {
    OffscreenBackend::end();
    peak_until_end = peak_bytes;
    at_end = live_bytes;
  }
  std::size_t peak_until_end = 0, at_end = 0;
};

TEST(Flood, TenThousandKeysDuringAPictureAreTakenAndMemoryStaysFlat) {
  std::vector<ScriptedKey> keys = parse_key_script("\\n\\n\\n");
  for (const ScriptedKey& k : ignored_keys(10000)) keys.push_back(k);
  keys.push_back({Key{'E'}});
  MeteredBackend backend(std::move(keys));
  Console console(variants::mesh200.mode, backend);
  Meter meter;
  run_program(variants::mesh200, console, &meter);

  ASSERT_GT(meter.at_choice, 0u) << "the allocations are not counted";
  EXPECT_TRUE(backend.ended());
  EXPECT_EQ(backend.tone_count(), 1u);  // the first key ended the signal after its first period
  EXPECT_EQ(backend.keys_left(), 0u);   // the other 9 999 were taken by the choice and ignored
  EXPECT_LE(backend.peak_until_end, meter.at_choice) << "the choice loop allocated while taking keys";
  EXPECT_LE(backend.at_end, meter.at_choice);
}

TEST(Flood, TenThousandKeysIntoOneAnswerKeepItsLength) {
  std::vector<ScriptedKey> keys;
  keys.reserve(10001);
  for (int i = 0; i < 10000; ++i) keys.push_back({Key{static_cast<char>('0' + i % 10)}});
  keys.push_back({keys::enter});
  Offscreen offscreen(variants::mesh200.mode, std::move(keys));
  Console& console = offscreen.console;
  console.locate(18, 30);
  const std::size_t before = look();
  ASSERT_GT(before, 0u) << "the allocations are not counted";
  try {
    console.read_number("Angle in degrees");
    FAIL() << "255 figures are beyond the single-precision range";
  } catch (const ConsoleStop& stop) {
    EXPECT_EQ(stop.report, "Overflow");
  }
  EXPECT_LE(peak_bytes - before, 1024u) << "more than the 255 characters of one line";
  const Screen& s = console.screen();
  const std::string echo = s.text_row(18).substr(47) + s.text_row(19) + s.text_row(20) + s.text_row(21);
  EXPECT_EQ(echo.substr(0, 255),
            "0123456789012345678901234567890123456789012345678901234567890123456789"
            "0123456789012345678901234567890123456789012345678901234567890123456789"
            "0123456789012345678901234567890123456789012345678901234567890123456789"
            "012345678901234567890123456789012345678901234");
  EXPECT_EQ(echo.substr(255).find_first_not_of(' '), std::string::npos);
}

}  // namespace
}  // namespace mesh
