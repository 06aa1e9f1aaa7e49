#pragma once
// Every engine object (scene objects and components) has a slot in one
// process-wide table. Handles name a slot and its generation, so a handle to a
// destroyed object reads as missing instead of dangling.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

struct ObjectId {
  uint32_t index = 0;  // 0 is never used: a default id names nothing
  uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  Object();
  // A copy is a new object with its own identity.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId id() const { return id_; }
  // False from the moment the object is destroyed (it is freed at the end of the frame).
  bool alive() const { return alive_; }

 protected:
  // Frees the slot: every handle to this object reads as missing from now on.
  void retire();

 private:
  ObjectId id_;
  bool alive_ = true;
};

class ObjectTable {
 public:
  static Object* resolve(ObjectId id) {
    if (id.index == 0) return nullptr;  // unset: most handles a shot holds
    const auto& s = slots();
    if (id.index >= s.size()) return nullptr;
    const Slot& slot = s[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  static size_t liveCount();

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Inline, so that resolving a handle is a few loads and no call.
  static std::vector<Slot>& slots() {
    static std::vector<Slot> table(1);  // slot 0 stays empty
    return table;
  }
  static ObjectId add(Object* object);
  static void remove(ObjectId id);
};

}  // namespace kestrel
