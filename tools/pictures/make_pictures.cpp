// Draws the game's HUD pictures as PNG files: white shapes (tinted by the UI)
// on transparency, except the lock mark, which is red of its own. Each shape
// is a signed distance in pixels, so edges come out anti-aliased at any size.
//
//   make_pictures OUTPUT_DIR [ICON_DIR]
//
// With ICON_DIR it also draws the game's desktop icon there, once a size.

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgb {
  float r, g, b;
};

// Distance from (x, y) to the shape: negative inside, in pixels.
using Shape = std::function<float(float x, float y)>;

float box(float x, float y, float cx, float cy, float hw, float hh) {
  const float dx = std::fabs(x - cx) - hw, dy = std::fabs(y - cy) - hh;
  const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
  return outside + std::min(std::max(dx, dy), 0.0f);
}
float ring(float x, float y, float cx, float cy, float radius, float halfWidth) {
  return std::fabs(std::hypot(x - cx, y - cy) - radius) - halfWidth;
}
float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }

// Signed distance to the line through (ax, ay) and (bx, by), negative on the
// side that lies right of the direction a -> b as the picture shows it (y
// down): a convex shape is the largest of the distances to its edges, taken
// clockwise.
float halfPlane(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
  return ((x - ax) * dy - (y - ay) * dx) / len;
}

// A bar of half width `half` from (ax, ay) to (bx, by), with round ends.
float segment(float x, float y, float ax, float ay, float bx, float by, float half) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - half;
}

// Four L-shaped corners of a square of half size `h` around the centre.
float brackets(float x, float y, float c, float h, float arm, float half) {
  const float ax = std::fabs(x - c), ay = std::fabs(y - c);  // folded into one corner
  const float horizontal = box(ax, ay, h - arm / 2, h, arm / 2, half);
  const float vertical = box(ax, ay, h, h - arm / 2, half, arm / 2);
  return unite(horizontal, vertical);
}

// Writes `px` (w x h, RGBA) as dir/name.png and says so.
bool savePng(const std::string& dir, const char* name, int w, int h, const std::vector<std::uint8_t>& px) {
  const std::string path = dir + "/" + name + ".png";
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s %d x %d\n", path.c_str(), w, h);
  return true;
}

bool write(const std::string& dir, const char* name, int w, int h, Rgb color, const Shape& shape) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(color.r * 255 + 0.5f);
      p[1] = static_cast<std::uint8_t>(color.g * 255 + 0.5f);
      p[2] = static_cast<std::uint8_t>(color.b * 255 + 0.5f);
      p[3] = static_cast<std::uint8_t>(coverage * 255 + 0.5f);
    }
  }
  return savePng(dir, name, w, h, px);
}

// Pictures of several colours: layers painted over each other, bottom first,
// each a colour at an opacity over its shape.
struct Layer {
  Rgb color;
  float alpha;
  Shape shape;
};

bool writeLayers(const std::string& dir, const char* name, int w, int h, const std::vector<Layer>& layers) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Premultiplied while painting, straight in the file.
      float r = 0, g = 0, b = 0, a = 0;
      for (const Layer& l : layers) {
        const float d = l.shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        const float k = std::clamp(0.5f - d, 0.0f, 1.0f) * l.alpha;
        r = l.color.r * k + r * (1 - k);
        g = l.color.g * k + g * (1 - k);
        b = l.color.b * k + b * (1 - k);
        a = k + a * (1 - k);
      }
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      const float inv = a > 0 ? 1 / a : 0;
      p[0] = static_cast<std::uint8_t>(std::min(r * inv, 1.0f) * 255 + 0.5f);
      p[1] = static_cast<std::uint8_t>(std::min(g * inv, 1.0f) * 255 + 0.5f);
      p[2] = static_cast<std::uint8_t>(std::min(b * inv, 1.0f) * 255 + 0.5f);
      p[3] = static_cast<std::uint8_t>(a * 255 + 0.5f);
    }
  }
  return savePng(dir, name, w, h, px);
}

// A triangle (corners in either order): the largest distance to its edges'
// lines, negative inside. Exact along the edges, which is what anti-aliasing needs.
float triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  const float turn = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
  auto edge = [&](float px, float py, float qx, float qy) {
    const float dx = qx - px, dy = qy - py;
    return turn * ((x - px) * dy - (y - py) * dx) / std::hypot(dx, dy);
  };
  return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  // Scaled by the short radius: close enough to a distance for a soft edge.
  return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry);
}

// The desktop icon, drawn on a 256-unit square and scaled to `size` pixels: a
// gunship in side view on the menu's dark panel colour, its canopy in the
// menu's orange, in a gold rim. Its parts are thick enough to read at 32 px.
bool writeIcon(const std::string& dir, int size) {
  const float k = 256.0f / static_cast<float>(size);
  auto scaled = [k](float (*shape)(float, float)) {
    return [k, shape](float x, float y) { return shape(x * k, y * k) / k; };
  };
  auto panel = [](float x, float y) { return box(x, y, 128, 128, 96, 96) - 28; };
  auto rim = [](float x, float y) { return std::fabs(box(x, y, 128, 128, 96, 96) - 22) - 6; };
  auto body = [](float x, float y) {
    const float boom = segment(x, y, 140, 132, 214, 114, 11);
    const float fin = segment(x, y, 214, 114, 222, 86, 10);
    const float tailRotor = segment(x, y, 214, 128, 232, 100, 5);
    const float mast = box(x, y, 108, 102, 8, 8);
    const float blades = box(x, y, 116, 90, 86, 5) - 3;
    const float skid = segment(x, y, 58, 198, 158, 198, 6);
    const float struts = unite(segment(x, y, 84, 174, 80, 198, 6), segment(x, y, 128, 172, 134, 198, 6));
    float d = unite(unite(boom, fin), unite(tailRotor, mast));
    d = unite(d, unite(blades, unite(skid, struts)));
    return unite(d, ellipse(x, y, 104, 142, 58, 36));
  };
  // The front of the cabin, above its middle.
  auto canopy = [](float x, float y) {
    return std::max(ellipse(x, y, 104, 142, 58, 36) + 8, std::max(x - 104, y - 146));
  };
  const std::string name = "kestrel-" + std::to_string(size);
  return writeLayers(dir, name.c_str(), size, size,
                     {{{0.043f, 0.086f, 0.125f}, 1, scaled(panel)},
                      {{1, 0.843f, 0.353f}, 1, scaled(rim)},
                      {{0.812f, 0.847f, 0.89f}, 1, scaled(body)},
                      {{0.878f, 0.537f, 0.118f}, 1, scaled(canopy)}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_pictures OUTPUT_DIR [ICON_DIR]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Rgb white{1, 1, 1};
  bool ok = true;
  // A bar with rounded ends over each enemy in range, squeezed as its health falls.
  // The overlay is sized from the picture, so this size is its size on screen.
  ok &= write(dir, "HealthBar", 200, 24, Rgb{0.35f, 0.95f, 0.35f},
              [](float x, float y) { return box(x, y, 100, 12, 92, 4) - 6; });
  // A down arrow over each enemy: a shaft and a head.
  ok &= write(dir, "arrowdown", 32, 32, Rgb{1, 0.45f, 0.2f}, [](float x, float y) {
    const float shaft = box(x, y, 16, 10, 4, 8);
    // The head: below y = 16, inside the two slanted edges meeting at (16, 29).
    const float slant = (std::fabs(x - 16) + (y - 29)) * 0.7071f;
    const float head = std::max(slant, 16 - y);
    return unite(shaft, head);
  });
  // A circle with a gap on each axis and a centre dot.
  ok &= write(dir, "aim1", 128, 128, white, [](float x, float y) {
    const float circle = ring(x, y, 64, 64, 40, 2.5f);
    const float gaps = unite(box(x, y, 64, 64, 7, 64), box(x, y, 64, 64, 64, 7));
    const float dot = std::hypot(x - 64, y - 64) - 3.5f;
    return unite(cut(circle, gaps), dot);
  });
  // Four ticks pointing in at the centre, open in the middle.
  ok &= write(dir, "aim2", 128, 128, white, [](float x, float y) {
    const float cross = unite(box(x, y, 64, 64, 2, 50), box(x, y, 64, 64, 50, 2));
    const float hole = box(x, y, 64, 64, 14, 14);
    const float ringThin = ring(x, y, 64, 64, 52, 1.5f);
    return unite(cut(cross, hole), ringThin);
  });
  // A target bracket: four corners of a square.
  ok &= write(dir, "lockon", 128, 128, white, [](float x, float y) { return brackets(x, y, 64, 56, 30, 3); });
  // Locked on: heavier red corners around a filled diamond.
  ok &= write(dir, "locked", 128, 128, Rgb{1, 0.1f, 0.1f}, [](float x, float y) {
    const float diamond = (std::fabs(x - 64) + std::fabs(y - 64) - 22) * 0.7071f;
    return unite(brackets(x, y, 64, 56, 34, 5), diamond);
  });
  // The radar, which draws over the scene: a dark glass disc with range rings,
  // a cross and a light rim with a notch at north (the map is north-up).
  ok &= writeLayers(
      dir, "RadarDisc", 256, 256,
      {{{0.04f, 0.09f, 0.13f}, 0.7f, [](float x, float y) { return std::hypot(x - 128, y - 128) - 123; }},
       {{0.62f, 0.8f, 0.92f},
        0.3f,
        [](float x, float y) {
          const float rings = unite(ring(x, y, 128, 128, 41, 1.6f), ring(x, y, 128, 128, 82, 1.6f));
          const float cross = unite(box(x, y, 128, 128, 1.3f, 118), box(x, y, 128, 128, 118, 1.3f));
          return unite(rings, cross);
        }},
       {{0.84f, 0.94f, 1}, 0.92f, [](float x, float y) {
          const float north = triangle(x, y, 128, 19, 118, 2, 138, 2);
          return unite(ring(x, y, 128, 128, 121, 3.2f), north);
        }}});
  // The player: a white dart pointing up, outlined dark to stand out on the disc.
  auto dart = [](float x, float y) {
    return unite(triangle(x, y, 32, 5, 32, 42, 11, 56), triangle(x, y, 32, 5, 53, 56, 32, 42));
  };
  ok &= writeLayers(dir, "RadarArrow", 64, 64,
                    {{{0.03f, 0.06f, 0.09f}, 0.85f, [dart](float x, float y) { return dart(x, y) - 3; }},
                     {{1, 1, 1}, 1, dart}});
  // A marked target: a red dot in a light rim with a dark halo, clear on the
  // disc and on a bright sky alike.
  ok &= writeLayers(
      dir, "RadarMarker", 32, 32,
      {{{0.02f, 0.03f, 0.05f}, 0.55f, [](float x, float y) { return std::hypot(x - 16, y - 16) - 15; }},
       {{1, 0.96f, 0.92f}, 1, [](float x, float y) { return std::hypot(x - 16, y - 16) - 13; }},
       {{1, 0.19f, 0.15f}, 1, [](float x, float y) { return std::hypot(x - 16, y - 16) - 10.5f; }}});
  // The same marker in three more shapes, for players who tell the kinds
  // apart by shape rather than by colour: aircraft a triangle, ships a
  // diamond, vehicles a square (the round one stays for the rest).
  auto radarShape = [&](const char* name, Shape shape) {
    return writeLayers(dir, name, 32, 32,
                       {{{0.02f, 0.03f, 0.05f}, 0.55f, [shape](float x, float y) { return shape(x, y) - 2; }},
                        {{1, 0.96f, 0.92f}, 1, shape},
                        {{1, 0.19f, 0.15f}, 1, [shape](float x, float y) { return shape(x, y) + 2.5f; }}});
  };
  ok &= radarShape("RadarMarkerAir", [](float x, float y) {
    return std::max(
        {halfPlane(x, y, 16, 4, 28, 26), halfPlane(x, y, 28, 26, 4, 26), halfPlane(x, y, 4, 26, 16, 4)});
  });
  ok &= radarShape("RadarMarkerSea", [](float x, float y) {
    return (std::fabs(x - 16) + std::fabs(y - 16) - 13) / std::sqrt(2.0f);
  });
  ok &= radarShape("RadarMarkerGround", [](float x, float y) { return box(x, y, 16, 16, 10, 10); });
  // The menu's pictures, white for the UI to tint.
  // A closed padlock: a round shackle over a body with a keyhole.
  ok &= write(dir, "padlock", 128, 128, white, [](float x, float y) {
    const float shackle = cut(ring(x, y, 64, 52, 24, 7), box(x, y, 64, 80, 64, 28));
    const float legs = unite(box(x, y, 40, 62, 7, 12), box(x, y, 88, 62, 7, 12));
    const float body = box(x, y, 64, 88, 36, 26) - 6;
    const float keyhole = unite(std::hypot(x - 64, y - 82) - 8, box(x, y, 64, 96, 3.5f, 12));
    return unite(unite(shackle, legs), cut(body, keyhole));
  });
  // A loudspeaker: the box, its cone, and sound waves (on) or a cross (off).
  auto speaker = [](float x, float y) {
    const float magnet = box(x, y, 30, 64, 12, 16) - 2;
    const float cone = std::max({halfPlane(x, y, 40, 48, 66, 22), halfPlane(x, y, 66, 22, 66, 106),
                                 halfPlane(x, y, 66, 106, 40, 80), halfPlane(x, y, 40, 80, 40, 48)});
    return unite(magnet, cone);
  };
  ok &= write(dir, "speaker_on", 128, 128, white, [speaker](float x, float y) {
    // Arcs right of the cone, within 50 degrees of the horizontal.
    const float right = std::max(76 - x, (std::fabs(y - 64) - (x - 66) * 1.19f));
    const float waves = unite(ring(x, y, 66, 64, 20, 4.5f), ring(x, y, 66, 64, 40, 4.5f));
    return unite(speaker(x, y), std::max(waves, right));
  });
  ok &= write(dir, "speaker_off", 128, 128, white, [speaker](float x, float y) {
    const float cross = unite(segment(x, y, 80, 46, 114, 82, 5), segment(x, y, 80, 82, 114, 46, 5));
    return unite(speaker(x, y), cross);
  });
  // A chevron pointing right (the UI turns it for left).
  ok &= write(dir, "chevron", 128, 128, white, [](float x, float y) {
    return unite(segment(x, y, 44, 20, 88, 64, 11), segment(x, y, 88, 64, 44, 108, 11));
  });
  // A coin: a disc with a groove inside its rim.
  ok &= write(dir, "coin", 64, 64, white, [](float x, float y) {
    return cut(std::hypot(x - 32, y - 32) - 29, ring(x, y, 32, 32, 22, 2));
  });
  // A five-pointed star: five kites (centre, inner corner, point, inner corner), each convex.
  ok &= write(dir, "star", 128, 128, white, [](float x, float y) {
    constexpr float kPi = 3.14159265f, c = 64, outer = 60, inner = 24;
    auto at = [&](float degrees, float r, float& px, float& py) {
      px = c + r * std::cos(degrees * kPi / 180);
      py = c + 4 + r * std::sin(degrees * kPi / 180);
    };
    float d = 1e9f;
    for (int k = 0; k < 5; ++k) {
      const float a = -90.0f + 72.0f * static_cast<float>(k);
      float x0, y0, x1, y1, x2, y2;
      at(a - 36, inner, x0, y0);
      at(a, outer, x1, y1);
      at(a + 36, inner, x2, y2);
      const float kite =
          std::max(std::max(halfPlane(x, y, x0, y0, x1, y1), halfPlane(x, y, x1, y1, x2, y2)),
                   std::max(halfPlane(x, y, x2, y2, c, c + 4), halfPlane(x, y, c, c + 4, x0, y0)));
      d = unite(d, kite);
    }
    return d;
  });
  if (argc == 3)
    for (int size : {16, 32, 48, 64, 128, 256}) ok &= writeIcon(argv[2], size);
  return ok ? 0 : 1;
}
