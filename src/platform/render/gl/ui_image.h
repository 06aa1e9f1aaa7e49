#pragma once
// Picture files decoded to RGBA8 (stb_image: PNG and the other formats it reads).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrel {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // straight alpha, top row first
};

// False with the reason (missing file, not an image).
bool loadRgbaImage(const std::filesystem::path& path, RgbaImage& out, std::string& error);

}  // namespace kestrel
