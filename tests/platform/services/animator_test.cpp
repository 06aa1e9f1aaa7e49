#include "platform/services/animator.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

using AnimatorTest = WorldTest;

TEST_F(AnimatorTest, KeepsIntegerParameters) {
  auto& anim = world.createObject("heli").addComponent<Animator>();
  EXPECT_EQ(anim.getInteger("state"), 0);  // never set
  anim.setInteger("state", 2);
  anim.setInteger("gear", -1);
  anim.setInteger("state", 3);
  EXPECT_EQ(anim.getInteger("state"), 3);
  EXPECT_EQ(anim.getInteger("gear"), -1);
  EXPECT_EQ(anim.integers().size(), 2u);
  // Kept on a copy, as the renderer of a copied object needs the same pose.
  GameObject& copy = world.instantiate(anim.gameObject());
  EXPECT_EQ(copy.getComponent<Animator>()->getInteger("state"), 3);
}

}  // namespace
}  // namespace kestrel::test
