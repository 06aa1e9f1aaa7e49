#pragma once
// While a replay plays in the window: a small plate at the bottom centre,
// clear of the HUD's bars, counters and controls, saying so and how to end
// it, on the front end's own canvas (the game never sees it).

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace kestrel {
class World;
}  // namespace kestrel

namespace kestrel::app {

class ReplayBadge {
 public:
  static constexpr int kSortOrder = 800;  // over the game's canvases, under the ads' (900)
  static constexpr const char* kText = "REPLAY  \xc2\xb7  Esc ends it";

  explicit ReplayBadge(World& world);
  GameObject* root() const { return root_.get(); }

 private:
  Ref<GameObject> root_;
};

}  // namespace kestrel::app
