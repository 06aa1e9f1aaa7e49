/*
 * Keeps the list of registered component types, finds their fields and methods by name, and words
 * ranges and callback errors for messages. Types add themselves through registerType, and the list
 * stores only pointers, so a TypeInfo must outlive its use here.
 */
#include "platform/core/type_info.h"

#include <cstdio>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {
// A static inside a function is built at first call, so types can register during static
// initialization in any order.
std::vector<const TypeInfo*>& registry() {
  static std::vector<const TypeInfo*> list;
  return list;
}
}  // namespace

const char* callbackName(Callback cb) {
  // Indexed by the enum's value, so the order must follow Callback and a new callback needs its
  // name here.
  static const char* const names[] = {"Awake",        "OnEnable",         "Start",           "Update",
                                      "FixedUpdate",  "LateUpdate",       "OnGUI",           "OnDisable",
                                      "OnDestroy",    "OnCollisionEnter", "OnCollisionExit", "OnTriggerEnter",
                                      "OnTriggerExit"};
  int i = static_cast<int>(cb);
  return i >= 0 && i < static_cast<int>(Callback::Count) ? names[i] : "?";
}

namespace {
// Short, without trailing zeros: 0.5, 180, 1e+06.
std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}
}  // namespace

// Bounds at or beyond 1e300 in size count as absent. 0 to 1 with both ends closed reads "from 0 to
// 1"; with the low end open, "above 0 and at most 1".
std::string FieldRange::text() const {
  bool hasLo = lo > -1e300, hasHi = hi < 1e300;
  std::string low = (loOpen ? "above " : "at least ") + number(lo);
  std::string high = (hiOpen ? "below " : "at most ") + number(hi);
  if (hasLo && hasHi) {
    if (!loOpen && !hiOpen) return "from " + number(lo) + " to " + number(hi);
    return low + " and " + high;
  }
  if (hasLo) return low;
  if (hasHi) return high;
  return "any finite number";
}

// A linear search; the pointer goes into `fields` and is good only while that list is unchanged.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view methodName) const {
  for (const auto& m : methods)
    if (m.name == methodName) return &m;
  return nullptr;
}

// Returns the position in the list, 0 for the first type.
int TypeInfo::registerType(TypeInfo* info) {
  registry().push_back(info);
  return static_cast<int>(registry().size() - 1);
}

// The span views the list itself, so a later registration may leave it dangling.
std::span<const TypeInfo* const> TypeInfo::all() { return registry(); }

// Without a component there is no world to ask, so the bare message is logged at once.
void reportCallbackError(const Component* c, const char* what, const char* message) {
  std::string line = message;
  if (!c) {
    Log::error(line);
    return;
  }
  line += " (in ";
  line += c->type().name;
  line += ".";
  line += what;
  line += " on '";
  line += c->gameObject().name();
  line += "')";
  std::string note;
  // The world sees the full line, place included, and decides whether it is logged; `note` is
  // added only after that.
  if (c->world().admitErrorLine(line, note)) Log::error(line + note);
}

}  // namespace kestrel
