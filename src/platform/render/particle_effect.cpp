/*
 * Turns an effect's JSON text into a ParticleEffect and remembers the outcome by name. Loading
 * reads the file, then parsing hands each member of the top-level object to one field reader,
 * which writes straight into the new effect. Problems travel back as strings, where empty means
 * success, and the first one ends the parse with a null result. A member that is absent leaves the
 * default from the class.
 */
#include "platform/render/particle_effect.h"

#include <map>

#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/render/json_read.h"

namespace kestrel {
namespace {

using render_json::json;

// A single number fills both ends, so 5 becomes min 5, max 5, while [2, 4] is read one end at a
// time. On a problem `out` may already be half written, which does no harm because parse then
// drops the whole effect.
std::string readRange(const json& v, const char* field, float hi, ParticleEffect::Range& out) {
  if (v.is_number()) {
    std::string p = render_json::readNumber(v, field, 0, hi, out.min);
    out.max = out.min;
    return p;
  }
  if (!v.is_array() || v.size() != 2)
    return std::string(field) + " must be a number or [min, max], got " + v.dump();
  std::string p = render_json::readNumber(v[0], field, 0, hi, out.min);
  if (p.empty()) p = render_json::readNumber(v[1], field, 0, hi, out.max);
  if (p.empty() && out.max < out.min)
    p = std::string(field) + " must be [min, max] with min <= max, got " + v.dump();
  return p;
}

std::string readField(const std::string& key, const json& v, ParticleEffect& e) {
  if (key == "rate") return render_json::readNumber(v, "rate", 0, 10000, e.rate);
  // The integer test comes first so that get is not tried on a string or an object, and 2.0 is
  // refused as a float. The limits are checked in 64 bits before the value is narrowed to int.
  if (key == "burst" || key == "maxParticles") {
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 100000)
      return key + " must be a whole number from 0 to 100000, got " + v.dump();
    (key == "burst" ? e.burst : e.maxParticles) = v.get<int>();
    return {};
  }
  // The lower limit keeps the duration above zero, since the emitter takes a remainder by it when
  // looping.
  if (key == "duration") return render_json::readNumber(v, "duration", 0.001f, 3600, e.duration);
  if (key == "lifetime") {
    std::string p = readRange(v, "lifetime", 600, e.lifetime);
    // readRange lets 0 through, but the emitter divides age by lifetime, so the lower end must be
    // positive: [0, 2] is refused.
    if (p.empty() && e.lifetime.min <= 0) p = "lifetime must be above 0 seconds, got " + v.dump();
    return p;
  }
  if (key == "speed") return readRange(v, "speed", 10000, e.speed);
  if (key == "spread") return render_json::readNumber(v, "spread", 0, 180, e.spread);
  if (key == "size") {
    // [start, end]: either may be the larger (smoke grows, a flash shrinks).
    bool pair = v.is_array() && v.size() == 2;
    if (!pair && !v.is_number()) return "size must be a number or [start, end], got " + v.dump();
    std::string p = render_json::readNumber(pair ? v[0] : v, "size", 0, 1000, e.sizeStart);
    if (p.empty()) p = render_json::readNumber(pair ? v[1] : v, "size", 0, 1000, e.sizeEnd);
    return p;
  }
  if (key == "color") {
    // Only a nested first element marks a [start, end] pair; a flat array of numbers is one
    // colour, held for the whole life.
    if (v.is_array() && v.size() == 2 && v[0].is_array()) {
      std::string p = render_json::readColor(v[0], "color", e.colorStart);
      return p.empty() ? render_json::readColor(v[1], "color", e.colorEnd) : p;
    }
    std::string p = render_json::readColor(v, "color", e.colorStart);
    e.colorEnd = e.colorStart;
    return p;
  }
  if (key == "gravity") return render_json::readNumber(v, "gravity", -100, 100, e.gravity);
  if (key == "drag") return render_json::readNumber(v, "drag", 0, 100, e.drag);
  if (key == "space") {
    // Comparing a JSON value of another type with text is simply unequal, so a number here ends in
    // the error branch.
    if (v == "world")
      e.space = ParticleEffect::Space::World;
    else if (v == "local")
      e.space = ParticleEffect::Space::Local;
    else
      return "space must be \"world\" or \"local\", got " + v.dump();
    return {};
  }
  if (key == "blend") {
    if (v == "alpha")
      e.blend = ParticleEffect::Blend::Alpha;
    else if (v == "additive")
      e.blend = ParticleEffect::Blend::Additive;
    else
      return "blend must be \"alpha\" or \"additive\", got " + v.dump();
    return {};
  }
  return "unknown field '" + key +
         "' (known: rate, burst, duration, maxParticles, lifetime, speed, spread, size, color, gravity, "
         "drag, "
         "space, blend)";
}

}  // namespace

std::shared_ptr<const ParticleEffect> ParticleEffect::parse(const std::string& name, const std::string& text,
                                                            const std::string& file, std::string& error) {
  json doc;
  std::string why;
  if (!parseJson(text, doc, why)) {
    error = file + " " + why;
    return nullptr;
  }
  if (!doc.is_object()) {
    error = file + " is not a JSON object";
    return nullptr;
  }
  auto e = std::make_shared<ParticleEffect>();
  e->name_ = name;
  for (const auto& [key, value] : doc.items()) {
    std::string problem = readField(key, value, *e);
    if (!problem.empty()) {
      error = file + ": " + problem;
      return nullptr;
    }
  }
  return e;
}

// The cache belongs to one content folder and is emptied when that folder changes. Effects already
// handed out live on through their shared pointers.
std::shared_ptr<const ParticleEffect> ParticleEffect::load(const std::string& name) {
  static std::filesystem::path dir;
  static std::map<std::string, std::shared_ptr<const ParticleEffect>, std::less<>> cache;
  if (dir != Content::dir()) {
    dir = Content::dir();
    cache.clear();
  }
  // A hit may be null: a failed load is cached too, so a broken effect is logged once and not read
  // again until the folder changes.
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::filesystem::path file = dir / "effects" / (name + ".json");
  std::string error;
  std::shared_ptr<const ParticleEffect> effect;
  std::string text;
  // Parsing runs only on text that was read; either failure leaves `effect` null with the reason
  // in `error`.
  if (render_json::readText(file, text, error)) effect = parse(name, text, file.string(), error);
  if (!effect) Log::error("Effects: " + error + "; effect '" + name + "' not loaded");
  cache.emplace(name, effect);
  return effect;
}

}  // namespace kestrel
