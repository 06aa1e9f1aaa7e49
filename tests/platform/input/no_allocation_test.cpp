// The game polls input in every physics step; polling must never allocate.
// This program counts allocations by replacing the global operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/input/input.h"

namespace {
long gAllocations = 0;
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kestrel {
namespace {

TEST(InputQueries, DoNotAllocate) {
  Input::reset();
  // Names longer than any small-string buffer, so a temporary std::string would allocate.
  const char* known = "ThrottleButtonWithAVeryLongName";
  const char* unknown = "SomeOtherButtonNobodyHasEverSet";
  Input::setButton(known, true);
  Input::setAxis(known, 0.5f);
  Input::setKey(keycode::kSpace, true);

  long before = gAllocations;
  // The answers are checked too, so the calls cannot be optimised away.
  int trues = 0;
  float sum = 0;
  for (const char* name : {known, unknown}) {
    trues += Input::getButton(name) + Input::getButtonDown(name) + Input::getButtonUp(name);
    sum += Input::getAxis(name);
  }
  trues +=
      Input::getKey(keycode::kSpace) + Input::getKeyDown(keycode::kSpace) + Input::getKeyUp(keycode::kEscape);
  sum += Input::acceleration().z;
  Input::beginFrame();
  EXPECT_EQ(gAllocations - before, 0);
  EXPECT_EQ(trues, 4);  // held and down, for the button and the key
  EXPECT_EQ(sum, -0.5f);
  Input::reset();
}

}  // namespace
}  // namespace kestrel
