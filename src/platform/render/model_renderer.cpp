/*
 * Sizes the blob shadow from the model's bounds, leaving out height (2 wide by 6 long gives 3),
 * and registers the fields.
 */
#include "platform/render/model_renderer.h"

#include <algorithm>

namespace kestrel {

float ModelRenderer::shadowRadius() const {
  if (!model) return 0;
  Vector3 extent = model->boundsMax() - model->boundsMin();
  return 0.5f * std::max(extent.x, extent.z);
}

void ModelRenderer::describe(TypeBuilder<ModelRenderer>& b) {
  KESTREL_FIELD(b, model);
  KESTREL_FIELD(b, material);
  KESTREL_FIELD(b, castShadow);
}

}  // namespace kestrel
