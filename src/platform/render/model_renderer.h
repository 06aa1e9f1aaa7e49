#pragma once
// ModelRenderer: draws a Model at its object's pose. An optional material
// overrides the part colours (a tint, or one colour for the blackened
// wreck) and may be swapped at run time; a shadow caster gets a dark disc on
// the ground under it so its height reads.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/model.h"

namespace kestrel {

class ModelRenderer : public Component {
  KESTREL_COMPONENT(ModelRenderer)
 public:
  Asset<Model> model;
  Asset<Material> material;  // none: the model's own colours
  bool castShadow = true;

  // The colour a part of colour `part` is drawn with under the current material.
  Color partColor(Color part) const { return material ? material->apply(part) : part; }
  // The radius of the blob shadow in the model's frame: half its larger
  // horizontal extent; 0 without a model.
  float shadowRadius() const;

  static void describe(TypeBuilder<ModelRenderer>& b);
};

}  // namespace kestrel
