#pragma once
// The OpenGL renderer: draws a World as its main camera sees it (sky, terrain,
// water, models, shadows, particles), then the UI over it (the retained
// widgets and the immediate GUI's draw list). Needs a current OpenGL 3.3 core
// context with a depth buffer (the shaders also compile as GLSL ES 3.00); the
// front end owns the window and the context. No GL type appears in this header.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrel {

class World;

class Renderer {
 public:
  struct Stats {
    int drawCalls = 0;  // in the last frame
    int triangles = 0;
    double cpuMs = 0;  // CPU time spent in renderFrame
  };

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles shaders and makes the shared meshes; false with the reason.
  bool init(std::string& error);
  // The drawable size in pixels (may differ from the window size on high-DPI screens).
  void resize(int pixelWidth, int pixelHeight);
  // One frame: the 3D scene from Camera::main() (the sky alone without one), then the UI.
  // The graphics settings apply at once: the scene is drawn at the quality's
  // render scale into a smaller target and scaled up under the full-size UI,
  // and graphics.shadows switches the ground shadows.
  void renderFrame(World& world);
  // The last frame's times (seconds between frames, and of them the time
  // spent making it), which the automatic quality steers by.
  void noteFrameTime(double interval, double work);
  float renderScale() const;
  const Stats& stats() const;
  // The last frame's pixels, RGBA8, top row first (read before swapping buffers).
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes RGBA8 pixels (top row first) as a PNG file.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
             std::string& error);

}  // namespace kestrel
