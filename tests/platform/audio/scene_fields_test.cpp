/*
 * Loads a scene from JSON text and copies a game object, then checks that the resulting audio
 * sources carry the right clip, settings and playing state. The scene fixture points the content
 * folder at the test data and registers the audio components before a scene is loaded, since the
 * loader is built on that registry. Sources are then found through their objects and stepped to
 * compare positions and voices.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "audio_test_support.h"
#include "platform/audio/audio_components.h"
#include "platform/core/content.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"

namespace kestrel::test {
namespace {

class AudioSceneTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    Content::setDir(std::filesystem::path(KESTREL_TEST_DIR) / "platform/audio/data");
    registerAudioComponents(registry);
  }
  void TearDown() override {
    Content::setDir(saved_);
    AudioTest::TearDown();
  }

  // Declared before loader, which is constructed from it; members are built in the order they are
  // declared.
  ComponentRegistry registry;
  SceneLoader loader{Content::dir(), registry};

 private:
  // Filled when the fixture is constructed, before SetUp() changes the folder.
  std::filesystem::path saved_ = Content::dir();
};

TEST_F(AudioSceneTest, SceneFilesSetSourcesByFieldName) {
  SceneLoadResult r = loader.loadText(world, R"({"objects": [
      {"name": "Camera", "components": [{"type": "AudioListener"}]},
      {"name": "Heli", "position": [0, 5, 0], "components": [{"type": "AudioSource", "fields":
        {"clip": "Hum", "loop": true, "volume": 0.5, "pitch": 1.5, "spatialBlend": 1}}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "fields": {"clip": "NoSuchClip"}}]}]})",
                                      "test.json");
  // One unknown clip makes the result not ok, yet the objects are still created: Heli plays, and
  // Quiet exists but stays silent.
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("no AudioClip named \"NoSuchClip\""), std::string::npos) << r.errors[0];

  AudioSource* heli = world.find("Heli")->getComponent<AudioSource>();
  ASSERT_NE(heli, nullptr);
  EXPECT_TRUE(heli->isPlaying());  // playOnAwake, with the clip set before it woke
  EXPECT_EQ(heli->clip.get(), AudioClip::load("Hum").get());
  step(100);  // 100 frames at 1.5x: 2.5 s into a 1.5 s loop, so 1 s round the second time
  EXPECT_NEAR(heli->time(), 1.0f, 1e-4f);
  const auto* v = backend().voice(1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->volume, 0.5f);
  EXPECT_EQ(v->position, Vector3(0, 5, 0));
  EXPECT_FALSE(world.find("Quiet")->getComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioTest, CopiedSourceHasItsOwnVoice) {
  AudioSource& s = makeSource(3);
  s.play();
  run(0.5f);
  GameObject& copy = world.instantiate(s.gameObject());
  AudioSource& c = *copy.getComponent<AudioSource>();
  EXPECT_FALSE(c.isPlaying());  // playOnAwake is off on the original
  c.play();
  run(0.25f);
  EXPECT_NEAR(s.time(), 0.75f, 1e-4f);
  EXPECT_NEAR(c.time(), 0.25f, 1e-4f);
  EXPECT_EQ(backend().voiceCount(), 2u);
}

}  // namespace
}  // namespace kestrel::test
