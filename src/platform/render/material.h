#pragma once
// Material: how a model's part colours are changed when drawn, for looks that
// change at run time (the blackened wreck, a team tint). Materials are listed
// in content/materials/materials.json, read once per content folder:
//
//   { "materials": { "BlackMaterial": { "color": [0.08, 0.07, 0.06], "mode": "replace", "shininess": 0 },
//                    "RedTint": { "color": [1, 0.5, 0.5] } } }
//
// color (RGB or RGBA, required); mode "tint" (multiply the part colours, the
// default) or "replace" (every part takes this colour, lighting kept);
// shininess (0..1, a specular highlight's strength, default 0). A bad entry is
// an error line naming the file, the material and the field; the others load.

#include <memory>
#include <string>

#include "platform/math/color.h"

namespace kestrel {

class Material {
 public:
  static constexpr const char* kAssetType = "Material";
  enum class Mode { Tint, Replace };

  // The material of that name from the content folder's list; null if absent.
  static std::shared_ptr<const Material> load(const std::string& name);
  static std::shared_ptr<const Material> make(std::string name, Color color, Mode mode = Mode::Tint,
                                              float shininess = 0);

  const std::string& name() const { return name_; }
  Color color() const { return color_; }
  Mode mode() const { return mode_; }
  float shininess() const { return shininess_; }

  // The colour a part of colour `part` is drawn with.
  Color apply(Color part) const { return mode_ == Mode::Replace ? color_ : part * color_; }

 private:
  Material() = default;
  std::string name_;
  Color color_;
  Mode mode_ = Mode::Tint;
  float shininess_ = 0;
};

}  // namespace kestrel
