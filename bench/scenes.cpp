/*
 * Builds the plain and the engine population with the same rotation of three body kinds, so item i
 * is of the same kind in both. The engine scene also files its components by class, which lets
 * updateStage run the group calls without the rest of the frame. Both checksums read the states
 * back.
 */
#include "scenes.h"

#include <span>

namespace kestrel::bench {

float gStepSeconds = kFrameSeconds;

PlainScene::PlainScene(int count) {
  bodies_.reserve(count);
  for (int i = 0; i < count; ++i) {
    switch (i % 3) {
      case 0: bodies_.push_back(std::make_unique<PlainOf<SpringState>>()); break;
      case 1: bodies_.push_back(std::make_unique<PlainOf<SpinState>>()); break;
      default: bodies_.push_back(std::make_unique<PlainOf<PulseState>>()); break;
    }
  }
}

float PlainScene::checksum() const {
  float sum = 0;
  for (const auto& body : bodies_) sum += body->value();
  return sum;
}

EngineScene::EngineScene(int count) {
  // Rounds up for the uneven split: 1000 bodies make lists of 334, 333 and 333, and 334 are
  // reserved.
  for (auto& members : byClass_) members.reserve(count / 3 + 1);
  for (int i = 0; i < count; ++i) {
    GameObject& object = world_.createObject("body");
    switch (i % 3) {
      case 0: byClass_[0].push_back(&object.addComponent<SpringBody>()); break;
      case 1: byClass_[1].push_back(&object.addComponent<SpinBody>()); break;
      default: byClass_[2].push_back(&object.addComponent<PulseBody>()); break;
    }
  }
  // Start runs on the first frame; only then do the bodies join their groups.
  frame();
}

void EngineScene::updateStage() {
  // Must stay in the order of byClass_, since index k pairs a type with its list.
  static const TypeInfo* const kTypes[] = {&TypeInfo::of<SpringBody>(), &TypeInfo::of<SpinBody>(),
                                           &TypeInfo::of<PulseBody>()};
  for (size_t k = 0; k < byClass_.size(); ++k)
    kTypes[k]->groupCall(std::span<Component* const>(byClass_[k]), Callback::Update);
}

float EngineScene::checksum() const {
  float sum = 0;
  // The unchecked casts rely on the constructor having put one class in each list. Adding class by
  // class, not in creation order, can round differently from PlainScene's sum even when the states
  // are equal.
  for (Component* c : byClass_[0]) sum += static_cast<SpringBody*>(c)->state.value();
  for (Component* c : byClass_[1]) sum += static_cast<SpinBody*>(c)->state.value();
  for (Component* c : byClass_[2]) sum += static_cast<PulseBody*>(c)->state.value();
  return sum;
}

}  // namespace kestrel::bench
