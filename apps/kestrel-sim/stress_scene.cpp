/*
 * Builds a load-test battle by editing the mission scene's JSON in memory and handing the result
 * to the scene loader. The campaign levels are emptied, units are placed on a spiral ring by the
 * weights in the rules file, and a pilot component is added that flies the player's helicopter in
 * a circle. Placement uses no random numbers, so the same rules and unit count give the same
 * layout. The clock at the end is separate: it collects frame times and summarises them as JSON.
 */
#include "stress_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "game/game_content.h"
#include "mission/game_manager.h"
#include "platform/core/content.h"
#include "platform/core/file_read.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/quaternion.h"
#include "platform/physics/rigidbody.h"
#include "platform/runner/json_line.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "weapons/heli_weapons.h"

namespace kestrel::sim {
namespace {

using json = nlohmann::json;
constexpr const char* kRules = "scenes/stress.json";
constexpr float kPi = 3.14159265f;

// Starts the battle, then holds the flown helicopter on a circle and lets its
// guns find their own targets. It is mended when half gone, so the enemies
// never stop firing.
class StressPilot : public Component {
  KESTREL_COMPONENT(StressPilot)
 public:
  float radius = 45, altitude = 45, speed = 22, mendBelow = 0.5f;
  // Without a game manager or a player this leaves the world alone, and Update checks the same two
  // pointers before it does anything.
  void Start() {
    gm_ = world().findObjectOfType<GameManager>();
    if (!gm_ || !gm_->MyPlayer) return;
    GameObject& heli = *gm_->MyPlayer;
    // Update writes the position and rotation itself each frame, so the body is made kinematic to
    // keep physics from steering it too.
    if (auto* body = heli.getComponent<Rigidbody>()) body->setKinematic(true);
    if (auto* guns = heli.getComponentInChildren<HeliWeapons>()) {
      guns->UseAutoBulletFire = true;
      guns->AutoDetectEnemies = true;
    }
  }
  void Update() {
    if (!gm_ || !gm_->MyPlayer) return;
    if (gm_->CurrentGameState == GameManager::GameState::BeforeGamePlay) gm_->OnButtonClick("1");
    // The damage passed is negative: the health missing from the maximum. With a maximum of 100
    // and health at 40, below the default half, it is 40 - 100 = -60.
    if (gm_->currentPlayerHealth() < gm_->playerMaxHealth() * mendBelow)
      gm_->SetDamageToPlayerHealth(gm_->currentPlayerHealth() - gm_->playerMaxHealth());
    // Speed over radius is the angle per second: 22 / 45 is about 0.49 radians, so a full circle
    // takes about 13 seconds.
    phase_ += speed / radius * Time::deltaTime();
    const Vector3 at(std::cos(phase_) * radius, altitude, std::sin(phase_) * radius);
    // The derivative of the position by the angle: a level unit vector along the path, so the nose
    // points where the helicopter is going.
    const Vector3 ahead(-std::sin(phase_), 0, std::cos(phase_));
    Transform& t = gm_->MyPlayer->transform();
    t.setPosition(at);
    t.setRotation(Quaternion::lookRotation(ahead));
  }

 private:
  GameManager* gm_ = nullptr;
  float phase_ = 0;
};

// A missing key, or an `o` that is no object, yields a shared null value, so lookups can be
// chained without checks. Otherwise the reference points into `o` and lives only as long as it
// does.
const json& member(const json& o, const char* key) {
  static const json none;
  auto it = o.find(key);
  return it != o.end() ? *it : none;
}

// Anything but a finite number below 1e9 in magnitude gives the fallback, so a mistyped rule
// cannot put an infinity or NaN into the layout.
float num(const json& o, const char* key, float fallback) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return fallback;
  const double v = it->get<double>();
  return std::isfinite(v) && std::abs(v) < 1e9 ? static_cast<float>(v) : fallback;
}

// `rule` points into the parsed rules, which must outlive the list and stay unchanged while it is
// used.
struct Kind {
  const json* rule;
  float weight;
};

// Drops entries without a string "place" or with a weight of zero or less. Later code relies on
// this: it reads `kind["place"]` unchecked, and pick() divides by the sum of the weights.
std::vector<Kind> kinds(const json& list) {
  std::vector<Kind> v;
  if (!list.is_array()) return v;
  for (const json& k : list)
    if (k.is_object() && member(k, "place").is_string() && num(k, "weight", 1) > 0)
      v.push_back({&k, num(k, "weight", 1)});
  return v;
}

// The kind for the i-th unit: deterministic and spread evenly by weight
// (each kind's share stays within one unit of its weight's at every count).
const json& pick(const std::vector<Kind>& ks, std::vector<float>& credit) {
  float total = 0;
  for (const Kind& k : ks) total += k.weight;
  size_t best = 0;
  for (size_t j = 0; j < ks.size(); ++j) {
    // Each call hands out one credit in all, split by weight, and the chosen kind pays one back.
    // With weights 3 and 1 the shares are 0.75 and 0.25, and the picks run 0, 0, 1, 0 before the
    // credits return to zero. A tie goes to the earlier kind. `credit` needs one entry per kind
    // and must be kept between calls.
    credit[j] += ks[j].weight / total;
    if (credit[j] > credit[best]) best = j;
  }
  credit[best] -= 1;
  return *ks[best].rule;
}

json unitObject(const json& kind, const json& every, int index, Vector3 at, float heading) {
  json o;
  o["name"] = kind["place"].get<std::string>() + std::to_string(index);
  o["instance"] = kind["place"];
  o["position"] = {at.x, at.y, at.z};
  o["euler"] = {0, heading, 0};
  // The components common to all units come first and the kind's own are appended to this copy,
  // leaving the rules untouched for the next unit.
  json comps = every.is_array() ? every : json::array();
  if (auto c = kind.find("components"); c != kind.end() && c->is_array())
    for (const json& e : *c) comps.push_back(e);
  if (auto loop = kind.find("loop"); loop != kind.end() && loop->is_object()) {
    const float r = num(*loop, "radius", 20);
    const int n = static_cast<int>(std::clamp(num(*loop, "points", 8), 3.0f, 64.0f));
    json points = json::array();
    for (int p = 0; p < n; ++p) {
      const float a = 2 * kPi * static_cast<float>(p) / static_cast<float>(n);
      // Subtracting r shifts the circle so that its first point is the unit's own place: at p = 0
      // the x is at.x + r - r. The unit thus starts on its path, not at its centre.
      points.push_back({at.x + std::cos(a) * r - r, at.y, at.z + std::sin(a) * r});
    }
    comps.push_back({{"type", "PathFollower"}, {"fields", {{"points", points}, {"loop", true}}}});
  }
  o["components"] = comps;
  return o;
}

}  // namespace

// Returns false before touching the world when a file cannot be used or no ground kind is left. A
// failed load also returns false, but by then the pilot has been added.
bool buildStressScene(World& world, int units) {
  const std::filesystem::path& dir = Content::dir();
  SceneLoader loader(dir, ComponentRegistry::global());
  json rules, mission;
  std::string why;
  if (!readJsonFile(dir / kRules, kMaxContentFileBytes, rules, why) || !rules.is_object()) {
    Log::error(std::string(kRules) + " " + (why.empty() ? "holds no JSON object" : why));
    return false;
  }
  std::vector<std::string> files;
  if (!loader.readBuildList(files, why) || static_cast<int>(files.size()) <= kMissionScene) {
    Log::error("stress scene: no mission scene in the build list " + why);
    return false;
  }
  const std::string missionFile = "scenes/" + files[kMissionScene];
  if (!readJsonFile(dir / missionFile, kMaxContentFileBytes, mission, why) || !mission.is_object()) {
    Log::error(missionFile + " " + why);
    return false;
  }

  // The campaign's levels stay as empty places, so the mission runs as it
  // would, with none of their units.
  std::vector<json*> stack;
  // The walk keeps pointers into the tree, which stay valid because no array grows until it is
  // done.
  for (json& o : mission["objects"]) stack.push_back(&o);
  while (!stack.empty()) {
    json& o = *stack.back();
    stack.pop_back();
    if (!o.is_object()) continue;
    if (o.value("name", "") == "AllLevelsParent" && o.contains("children")) {
      // Only the "level" entry is erased. The objects themselves remain, and their subtrees are
      // not searched further.
      for (json& level : o["children"])
        if (level.is_object()) level.erase("level");
      continue;
    }
    if (auto c = o.find("children"); c != o.end() && c->is_array())
      for (json& child : *c) stack.push_back(&child);
  }
  if (auto inc = rules.find("include"); inc != rules.end() && inc->is_array())
    for (const json& f : *inc) mission["include"].push_back(f);

  const json& ring = member(rules, "ring");
  const json& air = member(rules, "air");
  const json& every = member(rules, "every");
  const std::vector<Kind> groundKinds = kinds(member(rules, "ground"));
  const std::vector<Kind> airKinds = kinds(member(air, "kinds"));
  if (groundKinds.empty()) {
    Log::error(std::string(kRules) + ": ground: no kind of unit to place");
    return false;
  }
  const float inner = num(ring, "inner", 90);
  const float perUnit = num(ring, "areaPerUnit", 600);
  // Makes the ring's area units * perUnit. For 100 units and the default 90 and 600 that is 60000,
  // giving an outer radius of about 165.
  const float outer = std::sqrt(inner * inner + static_cast<float>(units) * perUnit / kPi);
  // Zero without air kinds, which keeps `flying` false below and so never calls pick() with an
  // empty list.
  const int airCount = airKinds.empty() ? 0 : static_cast<int>(std::lround(units * num(air, "share", 0.1f)));
  const json& band = member(air, "altitude");
  const bool banded = band.is_array() && band.size() == 2 && band[0].is_number() && band[1].is_number();
  const float airLow = banded ? band[0].get<float>() : 40;
  const float airHigh = banded ? band[1].get<float>() : 80;

  json battle = {{"name", "StressBattle"}, {"children", json::array()}};
  std::map<std::string, int> placed;
  std::vector<float> groundCredit(groundKinds.size()), airCredit(airKinds.size());
  for (int i = 0; i < units; ++i) {
    // A sunflower spiral fills the ring evenly at any count.
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(units, 1));
    // The squared radius grows linearly with f, so equal areas get equal numbers of units; a
    // radius linear in f would crowd the inner edge.
    const float r = std::sqrt(inner * inner + f * (outer * outer - inner * inner));
    const float a = static_cast<float>(i) * 2.39996323f;
    Vector3 at(std::cos(a) * r, 0, std::sin(a) * r);
    // The aircraft are spread evenly through the spiral, so every ring has some.
    const bool flying = (i + 1) * airCount / std::max(units, 1) != i * airCount / std::max(units, 1);
    // With 100 units and 10 aircraft the whole-number quotient steps at i = 9, 19, 29 and so on,
    // and those fly. Their height sweeps the band seven times over the spiral, so aircraft at
    // different distances differ in height.
    if (flying) at.y = airLow + (airHigh - airLow) * std::fmod(f * 7.0f, 1.0f);
    const json& kind = flying ? pick(airKinds, airCredit) : pick(groundKinds, groundCredit);
    const float facing = std::atan2(-at.x, -at.z) * 180 / kPi;  // towards the centre
    battle["children"].push_back(unitObject(kind, every, i + 1, at, facing));
    ++placed[kind["place"].get<std::string>()];
  }
  // What was placed, so a run says what it measured.
  std::string line = "Stress battle: " + std::to_string(units) + " units within " +
                     std::to_string(static_cast<int>(std::ceil(outer))) + " of the circle:";
  for (const auto& [name, n] : placed) line += " " + name + " " + std::to_string(n);
  Log::normal(line);
  mission["objects"].push_back(battle);

  World::CreationBatch batch(world);
  const bool built = loader.loadText(world, mission.dump(), kRules).ok;
  const json& p = member(rules, "pilot");
  auto& pilot = world.createObject("StressPilot").addComponent<StressPilot>();
  // The component's own defaults are the fallbacks, so a rules file without a "pilot" entry still
  // gives a working circle.
  pilot.radius = num(p, "radius", pilot.radius);
  pilot.altitude = num(p, "altitude", pilot.altitude);
  pilot.speed = num(p, "speed", pilot.speed);
  pilot.mendBelow = num(p, "mendBelow", pilot.mendBelow);
  return built;
}

std::string StressClock::json() const {
  double mean = 0, p99 = 0;
  if (!ms_.empty()) {
    for (double m : ms_) mean += m;
    mean /= static_cast<double>(ms_.size());
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    // Sorts a copy, as `ms_` must stay as recorded in this const method. For 200 frames the index
    // is 198, the second slowest; the min keeps the index within the list. Without frames both
    // figures are 0.
    p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size())))];
  }
  return JsonLine()
      .add("units", units_)
      .addRaw("frameMs", JsonLine().add("mean", mean).add("p99", p99).str())
      .str();
}

}  // namespace kestrel::sim
