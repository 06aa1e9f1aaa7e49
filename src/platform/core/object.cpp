/*
 * Hands out and takes back the table slots behind object ids. Construction reuses the slot freed
 * last or appends one; retiring empties the slot and changes its generation, so old ids stop
 * matching.
 */
#include "platform/core/object.h"

namespace kestrel {
namespace {
std::vector<uint32_t>& freeList() {
  static std::vector<uint32_t> list;
  return list;
}
size_t live = 0;
}  // namespace

ObjectId ObjectTable::add(Object* object) {
  auto& s = slots();
  auto& free = freeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[index].object = object;
  ++live;
  return {index, s[index].generation};
}

// Slot 5 at generation 1 goes back as generation 2, so {5, 1} stays missing after reuse.
void ObjectTable::remove(ObjectId id) {
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
  s[id.index].object = nullptr;
  // Generation 0 is skipped so that a default-constructed id never matches.
  if (++s[id.index].generation == 0) s[id.index].generation = 1;
  freeList().push_back(id.index);
  --live;
}

size_t ObjectTable::liveCount() { return live; }

Object::Object() : id_(ObjectTable::add(this)) {}
Object::Object(const Object&) : id_(ObjectTable::add(this)) {}
Object::~Object() { retire(); }

void Object::retire() {
  // The destructor calls this again for an object retired earlier; that second call does nothing.
  if (!alive_) return;
  alive_ = false;
  ObjectTable::remove(id_);
}

}  // namespace kestrel
