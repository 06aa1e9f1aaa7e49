// Built only while the renderer library has no Renderer: init() fails with
// the reason, so the program starts, says why, and exits.

#include "platform/render/gl/renderer.h"

namespace kestrel {

struct Renderer::Impl {
  Stats stats;
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;
bool Renderer::init(std::string& error) {
  error = "this build has no 3D renderer yet";
  return false;
}
void Renderer::resize(int, int) {}
void Renderer::renderFrame(World&) {}
const Renderer::Stats& Renderer::stats() const { return impl_->stats; }
bool Renderer::readPixels(std::vector<uint8_t>&, int&, int&) const { return false; }

}  // namespace kestrel
