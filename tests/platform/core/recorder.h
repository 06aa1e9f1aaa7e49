/*
 * Gives tests a component that adds a line to one shared list at each callback, so a test can
 * check which callbacks ran and in what order. The list lasts as long as the process, so a test
 * that counts from zero has to clear it first.
 */
#pragma once
// Components that write what happens to them into a shared journal.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace kestrel::test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Records every callback as "<object>.<Callback>".
class Recorder : public Component {
  KESTREL_COMPONENT(Recorder)
 public:
  void note(const char* what) { journal().push_back(gameObject().name() + "." + what); }
  void Awake() { note("Awake"); }
  void OnEnable() { note("OnEnable"); }
  void Start() { note("Start"); }
  void FixedUpdate() { note("FixedUpdate"); }
  void Update() { note("Update"); }
  void LateUpdate() { note("LateUpdate"); }
  void OnGUI() { note("OnGUI"); }
  void OnDisable() { note("OnDisable"); }
  void OnDestroy() { note("OnDestroy"); }
  void Ping() { note("Ping"); }

  static void describe(TypeBuilder<Recorder>& b) { KESTREL_METHOD(b, Ping); }
};

// Compares whole entries, so "a.Update" does not count "a.LateUpdate".
inline int countOf(const std::string& entry) {
  int n = 0;
  for (const auto& e : journal()) n += e == entry;
  return n;
}

}  // namespace kestrel::test
