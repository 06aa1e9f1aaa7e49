/*
 * Turns game objects into text by walking the hierarchy depth first: a line for the object, then
 * its live components with their fields, then its children. dump() drives the walk and element()
 * formats a value by its FieldKind. References and assets go through pathOf() and assetName(),
 * which print names where a pointer would differ from run to run. Lists of references reach
 * element() whole, while other lists are passed to it one item at a time.
 */
#include "platform/scene/scene_dump.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/model.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/picture.h"

namespace kestrel::test {
namespace {

// Enough digits that two different floats never print alike.
std::string num(float v) {
  // The longest finite results, such as -1.17549435e-38, take 15 characters, so the buffer never
  // cuts one short.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// The "#" keeps a template apart from a scene object at the same path, and a component reads as
// Class@path.
std::string pathOf(const Object* o) {
  if (!o) return "null";
  if (const auto* g = dynamic_cast<const GameObject*>(o)) return (g->isTemplate() ? "#" : "") + g->path();
  if (const auto* c = dynamic_cast<const Component*>(o))
    return c->type().name + "@" + (c->gameObject().isTemplate() ? "#" : "") + c->gameObject().path();
  return "?";
}

// The cast from void* is unchecked, so T must be the class that the field's assetType names.
template <class T>
std::string assetName(const void* p) {
  const T* a = static_cast<const Asset<T>*>(p)->get();
  if (!a) return "none";
  // Some asset classes have name as a method and others as a data member; the branch that would
  // not compile for T is discarded.
  if constexpr (requires { a->name(); })
    return a->name();
  else
    return a->name;
}

// For the reference kinds p is the whole field, even when that is a list; for the others it is a
// single value.
std::string element(const FieldInfo& f, void* p) {
  switch (f.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(p) ? "true" : "false";
    case FieldKind::Int: return std::to_string(*static_cast<int*>(p));
    case FieldKind::Float: return num(*static_cast<float*>(p));
    case FieldKind::String: return "\"" + *static_cast<std::string*>(p) + "\"";
    case FieldKind::Vector2: {
      const auto& v = *static_cast<Vector2*>(p);
      return "(" + num(v.x) + " " + num(v.y) + ")";
    }
    case FieldKind::Vector3: {
      const auto& v = *static_cast<Vector3*>(p);
      return "(" + num(v.x) + " " + num(v.y) + " " + num(v.z) + ")";
    }
    case FieldKind::Quaternion: {
      const auto& q = *static_cast<Quaternion*>(p);
      return "(" + num(q.x) + " " + num(q.y) + " " + num(q.z) + " " + num(q.w) + ")";
    }
    case FieldKind::Color: {
      const auto& c = *static_cast<Color*>(p);
      return "(" + num(c.r) + " " + num(c.g) + " " + num(c.b) + " " + num(c.a) + ")";
    }
    case FieldKind::Enum: {
      // Enums differ in storage size, so exactly that many bytes are copied into a signed integer
      // of the same width and then widened. A one-byte 0xFF prints as -1.
      long long v = 0;
      if (f.enumSize == 1) {
        int8_t x;
        std::memcpy(&x, p, 1);
        v = x;
      } else if (f.enumSize == 2) {
        int16_t x;
        std::memcpy(&x, p, 2);
        v = x;
      } else if (f.enumSize == 8) {
        int64_t x;
        std::memcpy(&x, p, 8);
        v = x;
      } else {
        int32_t x;
        std::memcpy(&x, p, 4);
        v = x;
      }
      return std::to_string(v);
    }
    case FieldKind::LayerMask: return std::to_string(static_cast<LayerMask*>(p)->value);
    case FieldKind::Asset: {
      // An asset class needs its own line here for its name to appear; the rest print just their
      // type, as <Type>.
      const std::string type = f.assetType;
      if (type == "Picture") return assetName<Picture>(p);
      if (type == "AudioClip") return assetName<AudioClip>(p);
      if (type == "Material") return assetName<Material>(p);
      if (type == "Model") return assetName<Model>(p);
      if (type == "ParticleEffect") return assetName<ParticleEffect>(p);
      return "<" + type + ">";
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      // Read through the handle rewriting, which every reference field (list or not) has.
      std::string out;
      // The lambda captures nothing and reaches the output string through ctx, appending one path
      // for each id it is given.
      f.remapRefs(
          p,
          [](ObjectId id, void* ctx) -> Object* {
            auto& s = *static_cast<std::string*>(ctx);
            s += (s.empty() ? "" : ", ") + pathOf(ObjectTable::resolve(id));
            return nullptr;
          },
          &out);
      // dump() adds no brackets for references, so they are added here, and an empty list gives
      // "[]".
      return f.isList ? "[" + out + "]" : out;
    }
  }
  return "?";
}

// Nesting is not indented; the full path on each object's line shows where it belongs.
void dump(const GameObject& g, std::ostringstream& out) {
  const Transform& t = g.transform();
  const Vector3 p = t.localPosition(), s = t.localScale();
  const Quaternion q = t.localRotation();
  out << g.path() << (g.activeSelf() ? "" : " inactive") << " tag=" << g.tag() << " layer=" << g.layer()
      << " pos=(" << num(p.x) << " " << num(p.y) << " " << num(p.z) << ") rot=(" << num(q.x) << " "
      << num(q.y) << " " << num(q.z) << " " << num(q.w) << ") scale=(" << num(s.x) << " " << num(s.y) << " "
      << num(s.z) << ")\n";
  for (const auto& c : g.components()) {
    if (!c->alive()) continue;
    const TypeInfo& type = c->type();
    out << "  " << type.name << (c->enabled() ? "" : " disabled") << "\n";
    for (const FieldInfo& f : type.fields) {
      void* field = f.address(c.get());
      out << "    " << f.name << " = ";
      // This test has to come before isList: items passed singly would each be treated as a whole
      // list and bracketed again.
      if (f.kind == FieldKind::ObjectRef || f.kind == FieldKind::ComponentRef) {
        out << element(f, field);
      } else if (f.isList) {
        out << "[";
        for (size_t i = 0; i < f.listSize(field); ++i)
          out << (i ? ", " : "") << element(f, f.listAt(field, i));
        out << "]";
      } else {
        out << element(f, field);
      }
      out << "\n";
    }
  }
  // Children are written in sibling order, so reordering them changes the dump.
  for (int i = 0; i < t.childCount(); ++i) dump(t.getChild(i).gameObject(), out);
}

}  // namespace

// Lines carry full paths, so equal objects under differently named parents give different text.
std::string dumpObject(const GameObject& object) {
  std::ostringstream out;
  dump(object, out);
  return out.str();
}

// Two worlds with equal trees still differ in the last section if their active objects are visited
// in another order.
std::string dumpWorld(const World& world) {
  std::ostringstream out;
  for (const GameObject* root : world.roots()) dump(*root, out);
  out << "-- active objects in order\n";
  world.forEachActiveObject([&](const GameObject& g) { out << g.path() << "\n"; });
  return out.str();
}

}  // namespace kestrel::test
