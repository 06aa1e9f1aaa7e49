/*
 * Drives a FocusPause through losing and regaining focus and checks its two callbacks, the saved
 * preferences and the shared sound pause.
 */
#include "platform/desktop/focus_pause.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/audio_listener.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::test {
namespace {

TEST(FocusPause, LosingFocusPausesSavesAndHoldsTheSoundUntilItReturns) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("kestrel-focus-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  PreferenceStore store(dir);
  store.setInt("levels", 2);
  int pauses = 0, releases = 0;
  desktop::FocusPause focus([&] { ++pauses; }, [&] { ++releases; });
  AudioListener::setPause(false);

  focus.focusLost(store);
  focus.focusLost(store);  // a second report while away changes nothing
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(AudioListener::pause());
  // A second store on the same directory sees only what the first one wrote out.
  EXPECT_EQ(PreferenceStore(dir).getInt("levels"), 2);  // saved

  focus.focusGained();
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_FALSE(focus.away());

  // Sound that was already paused stays paused when focus returns.
  AudioListener::setPause(true);
  focus.focusLost(store);
  focus.focusGained();
  EXPECT_TRUE(AudioListener::pause());
  // The pause flag is static, so it is cleared for later tests.
  AudioListener::setPause(false);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrel::test
