#pragma once
// Triangle builders for the model parts, in the part's own frame (centred on
// the origin, `size` its extent). Internal to the model asset.

#include <vector>

#include "platform/render/model.h"

namespace kestrel::model_mesh {

// Appends the part's triangles, placed by its position and rotation.
void appendPart(const Model::Part& part, std::vector<Model::Vertex>& out);

}  // namespace kestrel::model_mesh
