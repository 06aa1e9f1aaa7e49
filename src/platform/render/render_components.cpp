/*
 * Puts the render component types into the registry it is given, so that scene files can create
 * them; a new type needs a line here.
 */
#include "platform/render/render_components.h"

#include "platform/render/environment.h"
#include "platform/render/model_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/terrain.h"
#include "platform/scene/component_registry.h"

namespace kestrel {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<ModelRenderer>();
  registry.add<ParticleEmitter>();
  registry.add<Environment>();
  registry.add<Terrain>();
}

}  // namespace kestrel
