/*
 * Creates and keeps the textures the UI draws with. The constructor makes two single-texel
 * textures, white and magenta; picture looks a name up in the map and loads the file on a miss,
 * falling back to the magenta one. The destructor deletes them all, so it needs the GL context
 * too.
 */
#include "platform/render/gl/ui_textures.h"

#include <cstdint>

#include "platform/core/log.h"
#include "platform/render/gl/ui_image.h"
#include "platform/ui/picture.h"

namespace kestrel {

// Leaves the new texture bound to GL_TEXTURE_2D on the active unit, and the caller owns the
// returned name.
GLuint UiTextures::upload(int width, int height, const void* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

UiTextures::UiTextures() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = upload(1, 1, white);
  const std::uint8_t magenta[4] = {255, 0, 255, 255};
  missing_ = upload(1, 1, magenta);
}

UiTextures::~UiTextures() {
  for (auto& [name, t] : byName_)
    if (t != missing_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &missing_);
}

unsigned UiTextures::picture(const Picture& picture) {
  auto it = byName_.find(picture.name);
  if (it != byName_.end()) return it->second;
  RgbaImage image;
  std::string error;
  GLuint t = missing_;
  if (loadRgbaImage(picture.path, image, error)) {
    t = upload(image.width, image.height, image.pixels.data());
  } else {
    Log::error("picture " + picture.name + ": " + error + " (drawn magenta)");
  }
  // Failures are stored as well, so a bad file is not read again. The key is the name alone: a
  // later picture with the same name but another path gets this texture.
  byName_.emplace(picture.name, t);
  return t;
}

}  // namespace kestrel
