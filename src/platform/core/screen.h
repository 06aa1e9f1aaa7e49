#pragma once
// The size of the screen (the window's drawable area) in pixels. Front ends
// set it; the sim uses a fixed 1280 x 720 unless told otherwise.

namespace kestrel {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Sizes below 1 pixel are taken as 1.
  static void setSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
};

}  // namespace kestrel
