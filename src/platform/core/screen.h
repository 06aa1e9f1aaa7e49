#pragma once
// The size of the screen (the window's drawable area) in pixels. Front ends
// set it; the sim uses a fixed 1280 x 720 unless told otherwise. The safe
// area is the part a phone's notch, rounded corners or system bars leave
// free: insets in pixels from each edge, zero on the desktop.

namespace kestrel {

struct ScreenInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Sizes below 1 pixel are taken as 1.
  static void setSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }

  using Insets = ScreenInsets;
  static const Insets& safeAreaInsets() { return insets_; }
  // Negative insets are taken as 0.
  static void setSafeAreaInsets(Insets insets) {
    insets_ = {insets.left < 0 ? 0 : insets.left, insets.top < 0 ? 0 : insets.top,
               insets.right < 0 ? 0 : insets.right, insets.bottom < 0 ? 0 : insets.bottom};
  }

 private:
  static inline Insets insets_;
  static inline int width_ = 1280;
  static inline int height_ = 720;
};

}  // namespace kestrel
