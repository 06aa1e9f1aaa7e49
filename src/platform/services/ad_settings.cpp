/*
 * Turns the ads JSON file into one process-wide AdSettings value and translates local outcomes to
 * and from their names. current() compares the cached folder with the content folder and runs
 * load() when they differ or nothing was loaded yet; reload() runs it unconditionally. load()
 * starts from the defaults, parses the document and hands its three sections to Section readers,
 * which overwrite a field only with a value they accept. Problems are logged and never returned,
 * so callers always get a usable object.
 */
#include "platform/services/ad_settings.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/content.h"
#include "platform/core/file_read.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/runner/one_line.h"

namespace kestrel {
namespace {

using json = nlohmann::json;

// The cache behind current(). `dir` is the folder the last load looked in, whether or not that
// load succeeded.
struct State {
  bool loaded = false;
  std::filesystem::path dir;
  AdSettings settings;
};

State& state() {
  static State s;
  return s;
}

// One section's reader: every problem is one error line with the file and the field.
class Section {
 public:
  // A section of the wrong type counts as given but leaves value_ null. The type error is then the
  // only one logged, because find() returns null for its fields and rejectOthers() returns at
  // once.
  Section(const std::string& file, const char* name, const json* value)
      : file_(file), name_(name), given_(value != nullptr) {
    if (!value) return;
    if (value->is_object()) {
      value_ = value;
    } else {
      error("'" + name_ + "' must be an object, got " + value->dump());
    }
  }
  bool given() const { return given_; }

  // Required: a missing identifier is as good as a typo.
  void text(const char* field, std::string& out, bool required) {
    const json* v = find(field);
    if (!v) {
      if (required && value_) error("'" + path(field) + "' is missing; left empty");
      return;
    }
    if (v->is_string()) {
      out = v->get<std::string>();
    } else {
      error("'" + path(field) + "' must be a string, got " + v->dump() +
            (required ? "; left empty" : "; ignored"));
    }
  }
  void number(const char* field, double& out, double lo, double hi, bool loOpen, const char* range) {
    const json* v = find(field);
    if (!v) return;
    // is_number() must come first, since get<double>() throws on a string or an object.
    const bool ok = v->is_number() && std::isfinite(v->get<double>()) &&
                    (loOpen ? v->get<double>() > lo : v->get<double>() >= lo) && v->get<double>() <= hi;
    if (ok) {
      out = v->get<double>();
    } else {
      error("'" + path(field) + "' must be " + range + ", got " + v->dump() + "; ignored");
    }
  }
  void seconds(const char* field, float& out, bool positive) {
    const char* range =
        positive ? "a number of seconds above 0, at most 3600" : "a number of seconds from 0 to 3600";
    // Starting from the current value means an absent or rejected field writes the default back.
    // With adSeconds at 5, a file value of 0 fails the open lower bound, d stays 5 and 5 is
    // stored; loadSeconds accepts 0.
    double d = out;
    number(field, d, 0, LocalAdBehaviour::kMaxSeconds, positive, range);
    // Checked again as the float it is kept as: 1e-300 is above 0, but not as a float.
    const float f = static_cast<float>(d);
    if (positive && !(f > 0)) {
      // find() can't be null here as long as the default is above 0: f is then 0 only when the
      // file supplied the number.
      error("'" + path(field) + "' must be " + range + ", got " + find(field)->dump() + "; ignored");
      return;
    }
    out = f;
  }
  // Unknown fields: each named once.
  void rejectOthers(std::initializer_list<const char*> known) {
    if (!value_) return;
    for (const auto& [key, v] : value_->items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (!found) error("'" + path(key.c_str()) + "' is not a setting; ignored");
    }
  }

 private:
  // The pointer leads into the parsed document, so it is valid only while that document lives
  // unchanged.
  const json* find(const char* field) const {
    if (!value_) return nullptr;
    auto it = value_->find(field);
    return it == value_->end() ? nullptr : &*it;
  }
  std::string path(const char* field) const { return name_ + "." + field; }
  // Keys and values come from the file: their control bytes go escaped to the terminal.
  void error(const std::string& what) const { Log::error(asOneLine("Ads: " + file_ + ": " + what)); }

  // A reference, so the file name must outlive the Section; in load() both are locals and the name
  // is declared first.
  const std::string& file_;
  std::string name_;
  bool given_ = false;
  const json* value_ = nullptr;
};

void load(State& s) {
  s = State{};
  // Set before reading, so a missing or damaged file is reported once and not on every call to
  // current().
  s.loaded = true;
  s.dir = Content::dir();
  const std::string file = (s.dir / AdSettings::kFileName).string();
  json doc;
  std::string why;
  if (!readJsonFile(file, kMaxSmallFileBytes, doc, why)) {
    Log::error("Ads: " + file + " " + why + "; no ad identifiers");
    return;
  }
  if (!doc.is_object()) {
    Log::error("Ads: " + file + " is not a JSON object of the ad settings; no ad identifiers");
    return;
  }
  AdSettings& a = s.settings;
  // A key that is present with a JSON null still gives a non-null pointer, so it is reported as
  // the wrong type, not as missing.
  auto section = [&](const char* name) {
    auto it = doc.find(name);
    return Section(file, name, it == doc.end() ? nullptr : &*it);
  };

  Section test = section("testIds");
  if (!test.given()) Log::error("Ads: " + file + ": 'testIds' is missing; no test identifiers");
  test.text("firstNetworkBanner", a.test.banner, true);
  test.text("firstNetworkInterstitial", a.test.interstitial, true);
  test.text("firstNetworkRewarded", a.test.rewarded, true);
  test.text("secondNetworkGame", a.test.gameId, true);
  test.rejectOthers(
      {"firstNetworkBanner", "firstNetworkInterstitial", "firstNetworkRewarded", "secondNetworkGame"});

  Section production = section("productionIds");
  if (!production.given())
    Log::error("Ads: " + file + ": 'productionIds' is missing; no production identifiers");
  production.text("firstNetworkBanner", a.production.banner, true);
  production.text("firstNetworkInterstitial", a.production.interstitial, true);
  production.text("secondNetworkGame", a.production.gameId, true);
  // A firstNetworkRewarded field here is reported as unknown, and production.rewarded stays empty.
  production.rejectOthers({"firstNetworkBanner", "firstNetworkInterstitial", "secondNetworkGame"});

  // The stand-ins' behaviour is optional: every field has its default.
  Section local = section("localNetworks");
  LocalAdBehaviour& b = a.local;
  std::string outcome;
  local.text("outcome", outcome, false);
  // Still empty when the field is absent or was not a string; text() has already reported the
  // latter, so a second error is avoided.
  if (!outcome.empty()) {
    if (std::optional<LocalAdOutcome> o = parseLocalAdOutcome(outcome)) {
      b.outcome = *o;
    } else {
      Log::error(asOneLine("Ads: " + file +
                           ": 'localNetworks.outcome' must be one of fill, fail, slow, skip, got \"" +
                           outcome + "\"; ignored"));
    }
  }
  local.seconds("loadSeconds", b.loadSeconds, false);
  local.seconds("slowLoadSeconds", b.slowLoadSeconds, false);
  local.seconds("adSeconds", b.adSeconds, true);
  local.text("failMessage", b.failMessage, false);
  // The wide bounds only keep the amount finite; zero and negative amounts pass.
  local.number("rewardAmount", b.rewardAmount, -1e300, 1e300, false, "a number");
  local.text("rewardType", b.rewardType, false);
  local.rejectOthers({"outcome", "loadSeconds", "slowLoadSeconds", "adSeconds", "failMessage", "rewardAmount",
                      "rewardType"});

  for (const auto& [key, v] : doc.items())
    if (key != "testIds" && key != "productionIds" && key != "localNetworks")
      Log::error(asOneLine("Ads: " + file + ": '" + key + "' is not a setting; ignored"));
}

}  // namespace

const char* localAdOutcomeName(LocalAdOutcome outcome) {
  switch (outcome) {
    case LocalAdOutcome::Fill: return "fill";
    case LocalAdOutcome::Fail: return "fail";
    case LocalAdOutcome::Slow: return "slow";
    case LocalAdOutcome::Skip: return "skip";
  }
  // Reached only by a value cast from outside the enumerators.
  return "fill";
}

// Matches exactly, including case, against localAdOutcomeName(). A new outcome needs a case there,
// an entry in this list and a mention in load()'s error text.
std::optional<LocalAdOutcome> parseLocalAdOutcome(std::string_view name) {
  for (LocalAdOutcome o :
       {LocalAdOutcome::Fill, LocalAdOutcome::Fail, LocalAdOutcome::Slow, LocalAdOutcome::Skip})
    if (name == localAdOutcomeName(o)) return o;
  return std::nullopt;
}

// The reference always names the same object, but a later load overwrites its contents, so copy
// whatever must survive a folder change or reload().
const AdSettings& AdSettings::current() {
  State& s = state();
  if (!s.loaded || s.dir != Content::dir()) load(s);
  return s.settings;
}

void AdSettings::reload() { load(state()); }

}  // namespace kestrel
