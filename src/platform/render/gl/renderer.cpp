/*
 * Draws one frame of a world: sky, models, terrain, sea, blob shadows, particles, then the UI.
 * frame() refreshes the settings, turns the main camera and the environment into a FrameView and a
 * Look, and hands these to the passes, which cull against the view. Lit geometry shares one
 * instance buffer: pushInstance() packs records, and drawInstanced() or drawTerrain() streams and
 * draws them before the next batch replaces them. Passes build on GL state left by earlier ones,
 * so their order matters. Until init() has made the programs and buffers, frames draw nothing, and
 * all GL work needs the context current.
 */
#include "platform/render/gl/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/prefs/settings_store.h"
#include "platform/render/environment.h"
#include "platform/render/gl/frame_view.h"
#include "platform/render/gl/gl_shader.h"
#include "platform/render/gl/lit_mesh.h"
#include "platform/render/gl/scene_meshes.h"
#include "platform/render/gl/scene_shaders.h"
#include "platform/render/gl/ui_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_quality.h"
#include "platform/render/terrain.h"

namespace kestrel {
namespace {

constexpr float kShadowFadeHeight = 40;  // metres above the ground at which a blob shadow is gone
// Opacity of a shadow whose caster touches the ground; addShadow() scales it down with height.
constexpr float kShadowAlpha = 0.55f;
constexpr float kShadowLift = 0.12f;  // metres: over flat props on the ground, like the helipad
constexpr float kWaterExtent = 4;     // the sea reaches this many terrain sizes, into the fog
constexpr int kParticleFloats = 9;    // position, corner, colour

// The sky and light of a frame, in the form the shaders take.
struct Look {
  Color top, horizon, fog;
  float fogStart = 0, fogEnd = 0;
  Vector3 toLight{0, 1, 0};
  Color light, ambient;

  static Look of(const Environment& e) {
    Look l;
    l.top = e.skyTopColor;
    l.horizon = e.skyHorizonColor;
    l.fog = e.fogColor;
    l.fogStart = e.fogStart;
    l.fogEnd = e.fogEnd;
    // The light vector points back along the way the light travels. If normalizing gives zero,
    // toLight keeps its default, straight up.
    Vector3 to = -e.lightDirection.normalized();
    if (to.sqrMagnitude() > 0) l.toLight = to;
    l.light = e.lightColor;
    l.ambient = e.ambientColor;
    return l;
  }
};

// Appends one record of gl::kInstanceFloats (24) floats: 16 for the matrix, 4 for the tint, and 4
// parameters (replace, shininess, unlit, a constant 0). The order must match the six four-float
// attributes that LitMesh::upload() sets up, and drawInstanced() divides by the record size to
// count instances, so the three have to change together.
void pushInstance(std::vector<float>& out, const Matrix4x4& m, Color tint, bool replace, float shininess,
                  bool unlit) {
  out.insert(out.end(), m.m, m.m + 16);
  out.insert(out.end(), {tint.r, tint.g, tint.b, tint.a});
  out.insert(out.end(), {replace ? 1.0f : 0.0f, shininess, unlit ? 1.0f : 0.0f, 0.0f});
}

// The longest of the first three columns, which are the transformed x, y and z axes. A model-space
// radius times this still encloses a model stretched unevenly: with axis scales 1, 3 and 2 the
// factor is 3.
float maxAxisScale(const Matrix4x4& m) {
  float s = 0;
  for (int c = 0; c < 3; ++c)
    s = std::max(s, Vector3(m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]).magnitude());
  return s;
}

void uniformColor(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }
void uniformVector(GLint loc, Vector3 v) { glUniform3f(loc, v.x, v.y, v.z); }

}  // namespace

struct Renderer::Impl {
  int width = 1, height = 1;
  Stats stats;
  // Set once init() has made the programs and buffers; frame() and readPixels() give up early
  // without it.
  bool ready = false;

  GLuint litProgram = 0, skyProgram = 0, particleProgram = 0;
  GLuint emptyVao = 0, instanceBuffer = 0, particleVao = 0, particleVbo = 0;
  struct {
    GLint viewProj, toLight, lightColor, ambient, cameraPos, fogColor, fogRange;
  } lit{};
  struct {
    GLint invViewProj, cameraPos, top, horizon, below;
  } sky{};
  struct {
    GLint viewProj, cameraPos, fogRange;
  } particle{};

  // One mesh per model, built the first time the model is drawn.
  struct ModelMesh {
    std::string name;
    gl::LitMesh mesh;
  };
  std::unordered_map<const Model*, std::unique_ptr<ModelMesh>> modelMeshes;
  // Terrain meshes by shape; the object's position is applied per draw.
  struct GroundMesh {
    gl::LitMesh mesh;
    std::vector<gl::TerrainChunk> chunks;
    // Kept at 1 or more, because drawTerrain() takes a chunk index modulo this value.
    int chunksPerRow = 1;
  };
  std::unordered_map<uint64_t, std::unique_ptr<GroundMesh>> terrainMeshes;
  gl::LitMesh disc, square;
  UiRenderer ui;

  // The graphics settings as last read, and the smaller target the scene is
  // drawn into below full scale.
  RenderQuality quality;
  // The store's address is compared as well as its revision, since another store could carry the
  // same revision number.
  const SettingsStore* settingsSeen = nullptr;
  unsigned settingsRevision = 0;
  bool shadowsOn = true;
  bool frameRateShown = false;
  // The frame-rate readout: frames counted over half a second of real time.
  double rateTime = 0;
  int rateFrames = 0;
  std::string readout;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;

  // Per-frame scratch, kept to avoid reallocating.
  std::unordered_map<const Model*, std::vector<float>> batches;
  std::vector<float> shadows, scratch, alphaParticles, additiveParticles;
  struct Run {
    int first, count;
    float distance;  // squared, from the camera to the run's nearest block
  };
  std::vector<Run> runs;

  // The GL context must still be current here. This body runs before the members are destroyed, so
  // the meshes in the maps, disc and square delete their own GL objects after it.
  ~Impl() {
    if (!ready) return;
    releaseSceneTarget();
    GLuint buffers[] = {instanceBuffer, particleVbo};
    glDeleteBuffers(2, buffers);
    GLuint arrays[] = {emptyVao, particleVao};
    glDeleteVertexArrays(2, arrays);
    glDeleteProgram(litProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(particleProgram);
  }

  bool init(std::string& error) {
    std::string why;
    litProgram = gl::buildProgram(gl::shaders::kLitVertex, gl::shaders::kLitFragment, why);
    if (!litProgram) return error = "lit shader: " + why, false;
    skyProgram = gl::buildProgram(gl::shaders::kSkyVertex, gl::shaders::kSkyFragment, why);
    if (!skyProgram) return error = "sky shader: " + why, false;
    particleProgram = gl::buildProgram(gl::shaders::kParticleVertex, gl::shaders::kParticleFragment, why);
    if (!particleProgram) return error = "particle shader: " + why, false;
    auto at = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    // These are positional initialisers, so the names must stay in the order of the struct's
    // fields; a swap would still compile and send values to the wrong uniforms.
    lit = {at(litProgram, "uViewProj"), at(litProgram, "uToLight"),   at(litProgram, "uLightColor"),
           at(litProgram, "uAmbient"),  at(litProgram, "uCameraPos"), at(litProgram, "uFogColor"),
           at(litProgram, "uFogRange")};
    sky = {at(skyProgram, "uInvViewProj"), at(skyProgram, "uCameraPos"), at(skyProgram, "uTop"),
           at(skyProgram, "uHorizon"), at(skyProgram, "uBelow")};
    particle = {at(particleProgram, "uViewProj"), at(particleProgram, "uCameraPos"),
                at(particleProgram, "uFogRange")};

    glGenVertexArrays(1, &emptyVao);
    // Has to exist before the first upload() below, because each mesh's vertex array records this
    // buffer's name for its instance attributes.
    glGenBuffers(1, &instanceBuffer);
    disc.upload(gl::shadowDisc(20), instanceBuffer);
    square.upload(gl::flatSquare(Color::white()), instanceBuffer);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    // A particle vertex is 36 bytes: position at float 0, quad corner at float 3, colour at float
    // 5. drawParticles() writes its nine floats in this order.
    const GLsizei stride = kParticleFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    // Set before the UI starts, so that the destructor releases the objects made above even when
    // ui.init() fails.
    ready = true;
    if (!ui.init(why)) return error = "UI: " + why, false;
    return true;
  }

  gl::LitMesh& meshOf(const Model& model) {
    auto& slot = modelMeshes[&model];
    // A model freed and another made at its address (a content folder
    // change) gets its own mesh: the name and size tell them apart.
    if (!slot || slot->name != model.name() ||
        slot->mesh.vertexCount() != static_cast<int>(model.vertices().size())) {
      // Assigning the new object destroys any earlier one in the slot, and its GL buffers with it.
      slot = std::make_unique<ModelMesh>();
      slot->name = model.name();
      slot->mesh.upload(model.vertices(), instanceBuffer);
    }
    return slot->mesh;
  }

  GroundMesh& meshOf(const Terrain& terrain) {
    // A key not seen before yields a null pointer here, which means its mesh is still to be built.
    // Terrains with equal shape keys share one mesh.
    auto& slot = terrainMeshes[terrain.shapeKey()];
    if (!slot) {
      slot = std::make_unique<GroundMesh>();
      gl::TerrainMesh made = gl::terrainMesh(terrain);
      slot->mesh.upload(made.vertices, instanceBuffer);
      slot->chunks = std::move(made.chunks);
      slot->chunksPerRow = std::max(1, made.chunksPerRow);
    }
    return *slot;
  }

  // The terrain's blocks in view, neighbours in a row joined into one draw,
  // nearest first so the depth test spares the pixels behind them.
  void drawTerrain(const Terrain& t, const FrameView& v) {
    GroundMesh& ground = meshOf(t);
    const Vector3 origin = t.transform().position();
    runs.clear();
    for (size_t c = 0; c < ground.chunks.size(); ++c) {
      const gl::TerrainChunk& k = ground.chunks[c];
      const Vector3 centre = origin + k.centre;
      if (!v.sees(centre, k.radius)) continue;
      // A chunk extends the last run only if its vertices follow on directly and it does not start
      // a new row. With 4 chunks per row and chunk 1 out of view, chunk 0 makes one run and chunks
      // 2 and 3 another; chunk 4 starts a third even though its vertices may follow those of chunk
      // 3. Ending runs at rows keeps each one compact enough for the sort by distance to mean
      // something.
      const bool joins = !runs.empty() && c % static_cast<size_t>(ground.chunksPerRow) != 0 &&
                         runs.back().first + runs.back().count == k.first;
      const float distance = (centre - v.position).sqrMagnitude();
      if (joins) {
        runs.back().count += k.count;
        // A joined run takes the distance of its nearest chunk, so a long row that begins far away
        // still sorts by its closest part.
        runs.back().distance = std::min(runs.back().distance, distance);
      } else {
        runs.push_back({k.first, k.count, distance});
      }
    }
    if (runs.empty()) return;
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.distance < b.distance; });
    scratch.clear();
    // One record serves every run, because the chunks differ only in their vertex range; it is
    // streamed once, before the loop.
    pushInstance(scratch, Matrix4x4::translate(origin), Color::white(), false, 0, false);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                 GL_STREAM_DRAW);
    for (const Run& r : runs) {
      ground.mesh.drawRange(r.first, r.count, 1);
      ++stats.drawCalls;
      stats.triangles += r.count / 3;
    }
  }

  // Streams instance data and draws them with one call.
  void drawInstanced(const gl::LitMesh& mesh, const std::vector<float>& data) {
    int count = static_cast<int>(data.size() / gl::kInstanceFloats);
    if (!count || !mesh.vertexCount()) return;
    // glBufferData replaces the contents but keeps the buffer's name, so the pointers stored in
    // each mesh's vertex array stay valid. The previous batch is gone after this, which is why
    // each batch is drawn as soon as it is streamed.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    mesh.draw(count);
    ++stats.drawCalls;
    stats.triangles += mesh.vertexCount() / 3 * count;
  }

  // Drawn first, under everything. (Drawn last on the far plane behind the
  // opaque scene it would shade fewer pixels, but Mesa's llvmpipe then leaks
  // at exit, which fails the sanitizer tree's leak checker.)
  void drawSky(const FrameView& v, const Look& look) {
    // With the depth test and depth writes off, the sky covers the whole target and leaves the
    // cleared depth untouched for the scene. drawScene() switches depth testing, depth writes and
    // culling back on for itself.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram);
    glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, v.invViewProj.m);
    uniformVector(sky.cameraPos, v.position);
    uniformColor(sky.top, look.top);
    uniformColor(sky.horizon, look.horizon);
    uniformColor(sky.below, look.fog);
    // The three vertices carry no attributes, but a core profile context refuses to draw without a
    // vertex array bound.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
  }

  void useLit(const FrameView& v, const Look& look) {
    glUseProgram(litProgram);
    glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, v.viewProj.m);
    uniformVector(lit.toLight, look.toLight);
    uniformColor(lit.lightColor, look.light);
    uniformColor(lit.ambient, look.ambient);
    uniformVector(lit.cameraPos, v.position);
    uniformColor(lit.fogColor, look.fog);
    glUniform2f(lit.fogRange, look.fogStart, look.fogEnd);
  }

  // The ground a shadow falls on: the terrain (or the sea over it), else the plane y = 0.
  static float groundBelow(const Terrain* terrain, float x, float z) {
    // Taking the higher of land and sea puts a shadow on the surface seen from above: with land at
    // -5 and water at 0 it falls at 0. Both heights are in world space, hence the terrain's own y
    // added to waterLevel.
    if (!terrain) return 0;
    float water = terrain->transform().position().y + terrain->waterLevel;
    return std::max(terrain->heightAt(x, z), water);
  }

  void drawScene(World& world, const FrameView& v, const Look& look) {
    std::vector<Terrain*> terrains = world.findObjectsOfType<Terrain>();
    std::erase_if(terrains, [](Terrain* t) { return !t->enabled(); });
    // Every enabled terrain is drawn, but only the first one decides where shadows land.
    const Terrain* ground = terrains.empty() ? nullptr : terrains.front();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    useLit(v, look);

    for (auto& [model, data] : batches) data.clear();
    shadows.clear();
    for (ModelRenderer* r : world.findObjectsOfType<ModelRenderer>()) {
      if (!r->enabled() || !r->model) continue;
      const Model& model = *r->model;
      Matrix4x4 m = r->transform().localToWorldMatrix();
      float scale = maxAxisScale(m);
      // The bounding sphere has its centre at the middle of the model's box and half the box's
      // diagonal as radius, both brought into world space. A box of 2 x 2 x 1 has a diagonal of 3,
      // so at scale 2 the radius is 3.
      Vector3 centre = m.multiplyPoint3x4((model.boundsMin() + model.boundsMax()) * 0.5f);
      float radius = 0.5f * (model.boundsMax() - model.boundsMin()).magnitude() * scale;
      // Comes before the cull below, because the shadow of a unit above the picture can still be
      // in view; addShadow() does its own culling.
      if (r->castShadow && shadowsOn) addShadow(ground, m.getPosition(), r->shadowRadius() * scale, v);
      if (!v.sees(centre, radius)) continue;
      const Material* mat = r->material.get();
      Color tint = mat ? mat->color() : Color::white();
      bool replace = mat && mat->mode() == Material::Mode::Replace;
      // Models drawn with the same mesh collect in one batch, whatever their materials, since
      // tint, shininess and mode travel in the instance record.
      pushInstance(batches[&model], m, tint, replace, mat ? mat->shininess() : 0, false);
    }
    // Units and props before the ground they stand on: the depth test then
    // skips the ground they hide before it is shaded.
    for (auto& [model, data] : batches) drawInstanced(meshOf(*model), data);
    for (const Terrain* t : terrains) drawTerrain(*t, v);

    // See-through layers: no depth writes, so they never hide each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on while writes stop, so opaque ground and units still hide the water
    // and shadows behind them.
    glDepthMask(GL_FALSE);
    for (const Terrain* t : terrains) {
      Vector3 p = t->transform().position();
      // A terrain of size 500 gets a sea scaled to 2000, centred on the terrain's position.
      float side = t->size * kWaterExtent;
      scratch.clear();
      Color water = t->waterColor;
      // Replaces the alpha of waterColor, so that setting it on the terrain has no effect.
      water.a = 0.85f;
      pushInstance(scratch,
                   Matrix4x4::translate({p.x, p.y + t->waterLevel, p.z}) * Matrix4x4::scale({side, 1, side}),
                   water, true, 0.5f, false);
      drawInstanced(square, scratch);
    }
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);  // over the ground it lies on, not fighting it
    drawInstanced(disc, shadows);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Queues a flat disc on the ground below a caster, fainter and wider the higher it is. At 10
  // metres fade is 1 - 10 / 40 = 0.75, giving an alpha of 0.55 * 0.75 = 0.4125 and a radius 1.1
  // times the original; from 40 metres nothing is drawn. Heights from -1 to 0 count as 0, so a
  // caster sunk slightly into the ground keeps its full shadow.
  void addShadow(const Terrain* ground, Vector3 at, float radius, const FrameView& v) {
    if (radius <= 0) return;
    float floor = groundBelow(ground, at.x, at.z);
    float height = at.y - floor;
    if (height < -1) return;  // under the ground: nothing to see
    float fade = 1 - std::max(height, 0.0f) / kShadowFadeHeight;
    if (fade <= 0) return;
    float r = radius * (1 + 0.01f * std::max(height, 0.0f));
    Vector3 centre{at.x, floor + kShadowLift, at.z};
    if (!v.sees(centre, r)) return;
    pushInstance(shadows, Matrix4x4::translate(centre) * Matrix4x4::scale({r, 1, r}),
                 Color(0, 0, 0, kShadowAlpha * fade), true, 0, true);
  }

  void drawParticles(World& world, const FrameView& v, const Look& look) {
    // Particles are sorted into two lists by blend mode, so that all emitters together need at
    // most two draw calls.
    alphaParticles.clear();
    additiveParticles.clear();
    for (ParticleEmitter* e : world.findObjectsOfType<ParticleEmitter>()) {
      if (!e->enabled() || !e->effect || e->particles().empty()) continue;
      auto& out = e->effect->blend == ParticleEffect::Blend::Additive ? additiveParticles : alphaParticles;
      for (const ParticleEmitter::Particle& p : e->particles()) {
        Vector3 c = e->worldPosition(p);
        float half = 0.5f * e->sizeOf(p);
        if (half <= 0 || !v.sees(c, half)) continue;
        Color col = e->colorOf(p);
        // The quad is spanned by the camera's right and up vectors, so it faces the view plane
        // whichever way the emitter is turned.
        Vector3 r = v.right * half, u = v.up * half;
        // Two triangles, clockwise on screen like everything else (culling is off here anyway).
        const float corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (const auto& k : corners) {
          Vector3 q = c + r * k[0] + u * k[1];
          out.insert(out.end(), {q.x, q.y, q.z, k[0], k[1], col.r, col.g, col.b, col.a});
        }
      }
    }
    // The GL state is left as it is here; frame() resets depth writes, depth test and culling
    // itself afterwards.
    if (alphaParticles.empty() && additiveParticles.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(particleProgram);
    glUniformMatrix4fv(particle.viewProj, 1, GL_FALSE, v.viewProj.m);
    uniformVector(particle.cameraPos, v.position);
    glUniform2f(particle.fogRange, look.fogStart, look.fogEnd);
    glBindVertexArray(particleVao);
    auto draw = [&](const std::vector<float>& data) {
      if (data.empty()) return;
      glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                   GL_STREAM_DRAW);
      int vertices = static_cast<int>(data.size() / kParticleFloats);
      glDrawArrays(GL_TRIANGLES, 0, vertices);
      ++stats.drawCalls;
      stats.triangles += vertices / 3;
    };
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // smoke and dust first, fire glows over them
    draw(alphaParticles);
    // Adds to the colour already there without darkening it, so the order of the additive
    // particles among themselves does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    draw(additiveParticles);
  }

  void readSettings() {
    const SettingsStore& s = SettingsStore::current();
    // Looking settings up by name is skipped until the store or its revision changes, as this runs
    // every frame.
    if (&s == settingsSeen && s.revision() == settingsRevision) return;
    settingsSeen = &s;
    settingsRevision = s.revision();
    quality.setMode(s.choice("graphics.quality"));
    shadowsOn = s.flag("graphics.shadows");
    frameRateShown = s.flag("hud.frameRate");
  }

  void releaseSceneTarget() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    GLuint buffers[] = {sceneColor, sceneDepth};
    // The two renderbuffers are generated together, so a nonzero colour name stands for both.
    if (sceneColor) glDeleteRenderbuffers(2, buffers);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
  }

  // Binds a target of w x h for the scene; false (drawing goes to the screen) when none can be made.
  bool bindSceneTarget(int w, int h) {
    // The target is kept between frames and rebuilt only when its size changes; frames at full
    // scale leave it allocated for later use.
    if (!sceneFbo || w != sceneWidth || h != sceneHeight) {
      releaseSceneTarget();
      glGenFramebuffers(1, &sceneFbo);
      glGenRenderbuffers(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
      sceneWidth = w;
      sceneHeight = h;
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Clears the names and the size, so the next frame below full scale tries again from the
        // start.
        releaseSceneTarget();
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    return true;
  }

  void frame(World& world) {
    auto start = std::chrono::steady_clock::now();
    stats = {};
    if (!ready) return;
    readSettings();
    // Below full scale the scene goes to a smaller target, then up onto the screen.
    const float scale = quality.renderScale();
    // Rounded to the nearest pixel and never below 1: at a scale of 0.75, 1280 x 720 becomes 960 x
    // 540.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    // When the sizes are equal, or no target can be made, the scene goes straight to the screen at
    // full size.
    const bool scaled = (sw != width || sh != height) && bindSceneTarget(sw, sh);
    if (!scaled) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, scaled ? sw : width, scaled ? sh : height);
    // glClear obeys the depth mask, so with writes off the old depth values would survive the
    // clear.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera* camera = Camera::main();
    // Uses the window's aspect, not that of the smaller target, so rounding sw and sh cannot
    // distort the final picture. resize() keeps height at 1 or more, which rules out a division by
    // zero.
    FrameView v = FrameView::of(camera, static_cast<float>(width) / static_cast<float>(height));
    const Environment* environment = Environment::find(world);
    Look look =
        environment ? Look::of(*environment) : Look::of(Environment());  // a scene without one: the defaults
    drawSky(v, look);
    // Without a main camera the frame still gets its sky, through the default view, and its UI.
    if (camera) {
      drawScene(world, v, look);
      drawParticles(world, v, look);
    }
    glBindVertexArray(0);
    // Undoes what the passes left behind, so the UI starts from known state; the depth clear
    // further down also needs writes on.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (scaled) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Only colour is copied, because GL does not allow linear filtering when a blit includes
      // depth.
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
      // The clear at the start went to the smaller target, so the screen's own depth is cleared
      // here.
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    ui.draw(world, width, height, stats.drawCalls,
            frameRateShown ? std::string_view(readout) : std::string_view());
    // This is the time spent on the CPU issuing the frame; nothing here waits for the GPU to
    // finish it.
    stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::init(std::string& error) { return impl_->init(error); }

// Takes effect with the next frame. The lower limit of 1 keeps a minimised window from giving an
// empty viewport or a zero divisor in the aspect.
void Renderer::resize(int pixelWidth, int pixelHeight) {
  impl_->width = std::max(pixelWidth, 1);
  impl_->height = std::max(pixelHeight, 1);
}

void Renderer::renderFrame(World& world) { impl_->frame(world); }

// Passes the timing to the quality control on each call, but renews the readout only once half a
// second has added up, so the number stays legible. 30 frames over 0.5 seconds give "60 FPS", and
// at a render scale of 0.75 the text gains "75%" after a dot. The early return also keeps rateTime
// from being zero in the division.
void Renderer::noteFrameTime(double interval, double work) {
  Impl& m = *impl_;
  m.quality.frame(interval, work);
  m.rateTime += interval;
  ++m.rateFrames;
  if (m.rateTime < 0.5) return;
  const int fps = static_cast<int>(std::lround(m.rateFrames / m.rateTime));
  const int scale = static_cast<int>(std::lround(m.quality.renderScale() * 100));
  m.readout = std::to_string(fps) + " FPS";
  if (scale != 100) m.readout += " \u00b7 " + std::to_string(scale) + "%";
  m.rateTime = 0;
  m.rateFrames = 0;
}

float Renderer::renderScale() const { return impl_->quality.renderScale(); }

const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

// Returns the picture at window size, whatever scale the scene was drawn at, because frame() has
// brought it up onto the screen by then. Call it after renderFrame(), with the screen still bound
// for reading.
bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!impl_->ready) return false;
  width = impl_->width;
  height = impl_->height;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom-up; callers get the top row first.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> line(row);
  // Swaps rows from the outside in, stopping at the middle: with a height of 5, rows 0 and 4 and
  // rows 1 and 3 change places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::copy(a, a + row, line.data());
    std::copy(b, b + row, a);
    std::copy(line.data(), line.data() + row, b);
  }
  return glGetError() == GL_NO_ERROR;
}

}  // namespace kestrel
