#pragma once
// Draws the UI over the 3D scene: the retained widgets (collectUiDrawItems of
// platform/ui: panels, images, texts, sliders, buttons with their state
// colours) and then the immediate GUI's draw list of this frame
// (GuiDrawList::of(world)), with a real font and the pictures' textures.
// Called by Renderer::renderFrame after the 3D passes, with the GL state it
// leaves (depth test off, blending on is set here).

#include <memory>
#include <string>
#include <string_view>

namespace kestrel {

class World;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs a current GL context; false with the reason.
  bool init(std::string& error);
  // Draws into the current framebuffer of `width` x `height` pixels; adds its draw calls to `drawCalls`.
  // A non-empty `readout` (the frame rate) goes in a small box at the top centre, over everything.
  void draw(World& world, int width, int height, int& drawCalls, std::string_view readout = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel
