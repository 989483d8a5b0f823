#pragma once
// The drawing of a picture as an animated GIF, made in memory: the screen frame by frame, in the
// screen's own palette, each frame after the first only the rectangle that changed since the one
// before. The animation plays in a loop; each frame stands for its own time, the last one for a
// hold. A frame stands at most 655.35 s in a GIF: a longer stand is written as that frame and
// after it frames that change nothing, so that the animation lasts as long as the screens did.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"

typedef struct GifFileType GifFileType;

namespace mesh {

class GifAnimation {
 public:
  // Starts the animation for screens of the mode. Afterwards failed() tells whether that went
  // wrong, and why.
  explicit GifAnimation(const ScreenMode& mode);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // The screen as it stands `seconds` after the animation's start. A frame is written once the
  // next one tells how long it stood; frames less than 2 hundredths of a second apart (which
  // viewers show for a tenth) are taken together.
  void add(const Screen& screen, double seconds);
  // Writes the last frame, standing for `hold_seconds`, and ends the animation: the bytes of the
  // GIF file, or nothing if it failed.
  std::optional<std::string> finish(double hold_seconds);

  const std::optional<std::string>& failed() const { return failure_; }

 private:
  void write_frame(const std::vector<std::uint8_t>& pixels, std::int64_t centiseconds);
  void write_image(const std::vector<std::uint8_t>& pixels, int centiseconds);
  void fail(int error);
  static int take(GifFileType* gif, const unsigned char* bytes, int length);

  GifFileType* gif_ = nullptr;
  std::string bytes_;  // the file so far
  int width_, height_;
  std::vector<std::uint8_t> written_;  // the picture as the frames so far leave it
  std::vector<std::uint8_t> pending_;  // the frame still waiting for its time
  bool has_pending_ = false;
  std::int64_t written_centiseconds_ = 0;  // the time the written frames stand for, together
  std::optional<std::string> failure_;
};

}  // namespace mesh
