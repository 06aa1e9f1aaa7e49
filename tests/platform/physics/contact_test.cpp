#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace kestrel::test {
namespace {

// A static ground with its top at y = 0.5, and a falling body whose collider
// sits on a child object: messages go to the child and to the body's object.
class ContactTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = &box("ground", {0, 0, 0}, {10, 1, 10});
    groundProbe = &ground->gameObject().addComponent<Probe>();
    faller = &world.createObject("faller");
    faller->transform().setPosition({0, 1.6f, 0});
    rb = &body(*faller);
    shell = &box("shell", {0, 1.6f, 0}, Vector3::one(), &faller->transform());
    fallerProbe = &faller->addComponent<Probe>();
    shellProbe = &shell->gameObject().addComponent<Probe>();
  }
  // Steps until the faller rests on the ground (it lands within ~0.3 s).
  void land() {
    physicsSteps(50);
    ASSERT_EQ(count("ground CollisionEnter shell"), 1);
  }

  BoxCollider *ground = nullptr, *shell = nullptr;
  GameObject* faller = nullptr;
  Rigidbody* rb = nullptr;
  Probe *groundProbe = nullptr, *fallerProbe = nullptr, *shellProbe = nullptr;
};

TEST_F(ContactTest, LandingAndLiftingSendEnterAndExitToBothSides) {
  float seenY = 0;
  shellProbe->onEnter = [&](const Collision&) { seenY = faller->transform().position().y; };
  physicsSteps(50);
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"ground CollisionEnter shell", "shell CollisionEnter ground",
                                      "faller CollisionEnter ground"}));
  // Sent after the step: the handler already saw the pose of that step.
  EXPECT_GT(seenY, 0.9f);
  EXPECT_LT(seenY, 1.1f);

  const Collision& toShell = shellProbe->lastEnter;
  EXPECT_EQ(toShell.collider, ground);
  EXPECT_EQ(toShell.gameObject, &ground->gameObject());
  EXPECT_EQ(toShell.rigidbody, nullptr);
  ASSERT_FALSE(toShell.contacts.empty());
  for (const ContactPoint& p : toShell.contacts) {
    EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
    EXPECT_LT(std::abs(p.point.x), 0.55f);
    EXPECT_TRUE(approxEqual(p.normal, {0, 1, 0}, 1e-3f));  // from the ground toward the shell
  }
  EXPECT_GT(toShell.relativeVelocity.y, 1.0f);  // the ground came up at it

  const Collision& toGround = groundProbe->lastEnter;
  EXPECT_EQ(toGround.collider, shell);
  EXPECT_EQ(toGround.rigidbody, rb);
  ASSERT_FALSE(toGround.contacts.empty());
  EXPECT_TRUE(approxEqual(toGround.contacts[0].normal, {0, -1, 0}, 1e-3f));

  // Resting: no more messages. Lifted away: the ends.
  messages().clear();
  physicsSteps(20);
  EXPECT_TRUE(messages().empty());
  faller->transform().setPosition({0, 5, 0});
  physicsSteps();
  EXPECT_EQ(messages(), (std::vector<std::string>{"ground CollisionExit shell", "shell CollisionExit ground",
                                                  "faller CollisionExit ground"}));
  EXPECT_EQ(groundProbe->lastExit.collider, shell);
}

TEST_F(ContactTest, LeavingTheWorldEndsThePairAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    bool groundHearsIt;  // its object is still active
  };
  const Case cases[] = {
      {"collider disabled", [this] { ground->setEnabled(false); }, true},
      {"object deactivated", [this] { ground->gameObject().setActive(false); }, false},
      {"object destroyed", [this] { world.destroy(ground->gameObject()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene each time.
    world.clear(false);
    SetUp();
    land();
    messages().clear();
    c.leave();
    step(1, 0.0f);  // no physics step; a destroyed object goes at the frame's end
    EXPECT_EQ(count("shell CollisionExit ground"), 1);
    EXPECT_EQ(count("faller CollisionExit ground"), 1);
    EXPECT_EQ(count("ground CollisionExit shell"), c.groundHearsIt ? 1 : 0);
    // It falls; nothing more is said about the ground.
    physicsSteps(10);
    EXPECT_EQ(messages().size(), c.groundHearsIt ? 3u : 2u);
    EXPECT_LT(faller->transform().position().y, 0.9f);
  }
}

TEST_F(ContactTest, HandlerMayDestroyTheOtherSide) {
  // The ground hears first (it entered the world first) and destroys the faller.
  groundProbe->onEnter = [&](const Collision& c) { world.destroy(c.rigidbody->gameObject()); };
  physicsSteps(50);
  // The destroyed side hears nothing more; the ground gets its Exit when the
  // faller's collider goes, at the end of that frame.
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"ground CollisionEnter shell", "ground CollisionExit shell"}));
  EXPECT_EQ(log.errors(), 0);
}

// A missile starts as a trigger inside its launcher and turns solid once it
// overlaps nothing; then it hits a wall.
class Missile : public Component {
  KESTREL_COMPONENT(Missile)
 public:
  int overlaps = 0;
  void OnTriggerEnter(Collider&) { ++overlaps; }
  void OnTriggerExit(Collider&) {
    if (--overlaps == 0) gameObject().getComponent<BoxCollider>()->setTrigger(false);
  }
};

TEST_F(ContactTest, TriggerTurnedSolidInItsHandlerThenCollides) {
  box("launcher", {0, 10, 0}, {2, 2, 2}).gameObject().addComponent<Probe>();
  box("wall", {6, 10, 0}, {1, 4, 4}).gameObject().addComponent<Probe>();
  BoxCollider& warhead = box("missile", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
  warhead.setTrigger(true);
  warhead.gameObject().addComponent<Probe>();
  warhead.gameObject().addComponent<Missile>();
  Rigidbody& motor = body(warhead.gameObject(), 1, false);
  motor.setVelocity({10, 0, 0});

  world.destroy(*faller);  // not part of this scene
  physicsSteps(50);
  ASSERT_GE(messages().size(), 6u);
  messages().resize(6);  // it may bounce off the wall afterwards
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"launcher TriggerEnter missile", "missile TriggerEnter launcher",
                                      "launcher TriggerExit missile", "missile TriggerExit launcher",
                                      "wall CollisionEnter missile", "missile CollisionEnter wall"}));
  EXPECT_FALSE(warhead.isTrigger());
  EXPECT_LT(warhead.transform().position().x, 5.5f);  // stopped by the wall, not through it
}

TEST_F(ContactTest, TriggerTurnedSolidWhileOverlappingSwapsTheMessages) {
  ground->setTrigger(true);
  physicsSteps(25);  // falls into the ground
  EXPECT_EQ(messages(), (std::vector<std::string>{"ground TriggerEnter shell", "shell TriggerEnter ground",
                                                  "faller TriggerEnter ground"}));
  messages().clear();
  ground->setTrigger(false);
  physicsSteps();
  // Ends before begins, within the same step.
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"ground TriggerExit shell", "shell TriggerExit ground",
                                      "faller TriggerExit ground", "ground CollisionEnter shell",
                                      "shell CollisionEnter ground", "faller CollisionEnter ground"}));
}

TEST_F(ContactTest, SameInputsGiveTheSameRun) {
  auto run = [](std::vector<std::string>& events) {
    messages().clear();
    World w;
    GameObject& floor = w.createObject("floor");
    floor.addComponent<BoxCollider>().setSize({20, 1, 20});
    floor.addComponent<Probe>();
    std::vector<Transform*> crates;
    for (int i = 0; i < 6; ++i) {
      GameObject& g = w.createObject("crate" + std::to_string(i));
      g.transform().setPosition({0.3f * i, 1.5f + 1.1f * i, 0.2f * i});
      g.transform().setEulerAngles({10.0f * i, 20.0f * i, 0});
      g.addComponent<BoxCollider>();
      g.addComponent<Rigidbody>();
      g.addComponent<Probe>();
      crates.push_back(&g.transform());
    }
    for (int i = 0; i < 150; ++i) w.frame(0.02f);
    events = messages();
    std::vector<float> poses;
    for (Transform* t : crates) {
      const Vector3 p = t->position();
      poses.insert(poses.end(), {p.x, p.y, p.z});
    }
    return poses;
  };
  std::vector<std::string> first, second;
  const std::vector<float> a = run(first);
  const std::vector<float> b = run(second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(first, second);
  EXPECT_GE(first.size(), 12u);  // every crate landed on something
}

}  // namespace
}  // namespace kestrel::test
