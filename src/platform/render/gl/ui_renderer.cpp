/*
 * Draws one frame's UI over whatever the framebuffer already holds, using one shader program and
 * one streamed vertex buffer. init builds the program, the vertex layout and the textures once and
 * needs a current GL context. draw then gathers widgets, GUI commands and the optional readout
 * into a batch on the CPU, and touches GL state only if that batch has draw calls. A non-zero
 * program marks a successful init: draw and the destructor do nothing without it.
 */
#include "platform/render/gl/ui_renderer.h"

#include <cstddef>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl/font.h"
#include "platform/render/gl/gl_shader.h"
#include "platform/render/gl/ui_batch.h"
#include "platform/render/gl/ui_compose.h"
#include "platform/render/gl/ui_textures.h"
#include "platform/ui/gui_draw_list.h"
#include "platform/ui/ui_draw.h"

namespace kestrel {
namespace {

// Maps pixels with a top-left origin to clip space, flipping y: on a 1280 x 720 screen (0, 0)
// becomes (-1, 1) and (1280, 720) becomes (1, -1).
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Textures hold straight alpha; vertex colours come premultiplied.
const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = vec4(t.rgb * t.a, t.a) * vColor;
}
)";

}  // namespace

struct UiRenderer::Impl {
  GLuint program = 0, vao = 0, vbo = 0, fontTexture = 0;
  GLint screenLocation = -1;
  // Size of the buffer store in bytes; it grows and never shrinks.
  std::size_t vboBytes = 0;
  std::unique_ptr<UiTextures> textures;
  std::unique_ptr<Font> font;
  std::vector<UiDrawItem> items;
  UiBatch batch;

  ~Impl() {
    if (!program) return;  // init never ran: no GL objects, maybe no context
    // Released here because members are destroyed only after this body, when the other GL objects
    // are already gone.
    textures.reset();
    glDeleteTextures(1, &fontTexture);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }

  void loadFont() {
    std::string error;
    font = Font::load(Font::configuredPath(), error);
    // A missing font does not fail init: fontTexture stays 0 and the composer skips texts.
    if (!font) {
      Log::error(error + "; texts are not drawn");
      return;
    }
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // Atlas rows are one byte a pixel without padding; under the default alignment of 4, a 510
    // pixel wide row would be read as 512 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth(), font->atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font->atlas().data());
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Coverage reads as white with that alpha, so text tints like any quad.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

bool UiRenderer::init(std::string& error) {
  Impl& m = *impl_;
  m.program = gl::buildProgram(kVertexShader, kFragmentShader, error);
  if (!m.program) {
    error = "UI shader: " + error;
    return false;
  }
  m.screenLocation = glGetUniformLocation(m.program, "uScreen");
  glUseProgram(m.program);
  glUniform1i(glGetUniformLocation(m.program, "uTexture"), 0);

  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  // Must be bound before the attribute pointers below, since each one records the buffer bound at
  // that moment.
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glBindVertexArray(0);

  m.textures = std::make_unique<UiTextures>();
  m.loadFont();
  return true;
}

void UiRenderer::draw(World& world, int width, int height, int& drawCalls, std::string_view readout) {
  Impl& m = *impl_;
  if (!m.program || width < 1 || height < 1) return;
  collectUiDrawItems(world, m.items);
  m.batch.clear();
  UiComposer composer(*m.textures, m.font.get(), m.fontTexture);
  composer.addItems(m.items, m.batch);
  composer.addGui(GuiDrawList::of(world).commands(), m.batch);
  if (!readout.empty()) {
    // The top centre is clear on every screen: the corners hold the health bar, the radar and buttons.
    const float size = std::max(12.0f, 15.0f * static_cast<float>(height) / 720.0f);
    // At 1280 x 720 the size is 15, so the box is 150 x 22.5 pixels at x 565; below a height of
    // 576 the size stays at 12.
    const Rect box{static_cast<float>(width) * 0.5f - 5 * size, 2, 10 * size, 1.5f * size};
    m.batch.addQuad(m.textures->white(), rectCorners(box), {0, 0}, {1, 1}, Color(0, 0, 0, 0.45f));
    composer.addText(readout, size, box, rectCorners(box), 0, TextAlignment::MiddleCenter, Color::white(),
                     m.batch);
  }
  if (m.batch.drawCalls().empty()) return;

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Colours arrive premultiplied, so the source factor is one; GL_SRC_ALPHA would apply alpha
  // twice and darken soft edges.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.program);
  glUniform2f(m.screenLocation, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  // The vertex array does not keep this binding, and the uploads below go to whatever buffer is
  // bound here.
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // Orphan the old store each frame so the driver need not wait for the last draw.
  const std::size_t bytes = m.batch.vertices().size() * sizeof(UiVertex);
  // Doubling leaves room to grow: 100 quads are 600 vertices of 32 bytes, 19200 in all, so 38400
  // are reserved and up to 200 quads fit before the next growth.
  if (bytes > m.vboBytes) m.vboBytes = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vboBytes), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m.batch.vertices().data());
  // With the depth test off, call order alone decides what lies on top.
  for (const UiDrawCall& call : m.batch.drawCalls()) {
    glBindTexture(GL_TEXTURE_2D, call.texture);
    glDrawArrays(GL_TRIANGLES, call.firstVertex, call.vertexCount);
    ++drawCalls;
  }
  glBindVertexArray(0);
}

}  // namespace kestrel
