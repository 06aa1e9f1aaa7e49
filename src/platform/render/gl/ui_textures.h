#pragma once
// The UI's GL textures: a white one for plain fills, the pictures loaded on
// first use and kept by name, and a magenta stand-in (logged once per
// picture) for a picture whose file is missing or unreadable. Include only
// from the renderer's .cpp files (it pulls in epoxy).

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/render/gl/ui_compose.h"

namespace kestrel {

class UiTextures : public UiTextureSource {
 public:
  // Needs a current GL context.
  UiTextures();
  ~UiTextures() override;
  UiTextures(const UiTextures&) = delete;
  UiTextures& operator=(const UiTextures&) = delete;

  unsigned white() override { return white_; }
  unsigned picture(const Picture& picture) override;

  // RGBA8 straight alpha, top row first.
  static GLuint upload(int width, int height, const void* rgba);

 private:
  GLuint white_ = 0;
  GLuint missing_ = 0;
  std::unordered_map<std::string, GLuint> byName_;  // missing pictures map to missing_
};

}  // namespace kestrel
