#include "platform/audio/audio_clip.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/audio/synth.h"
#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"

namespace kestrel {
namespace {

using json = nlohmann::json;

constexpr const char* kSoundList = "sounds/sounds.json";

// The clips of one content folder, read on first use.
struct Catalog {
  std::filesystem::path dir;
  bool loaded = false;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  // Recipes of clips not loaded yet: a clip is synthesised on its first load.
  std::map<std::string, SynthRecipe, std::less<>> recipes;
};

Catalog& catalog() {
  static Catalog c;
  return c;
}

// One clip entry; an empty string when it is usable, else what is wrong. A
// usable clip whose recipe is broken gets synthProblem and no recipe.
std::string readClip(const std::string& name, const json& entry, std::shared_ptr<const AudioClip>& out,
                     std::optional<SynthRecipe>& recipe, std::string& synthProblem) {
  if (!entry.is_object()) return "is not an object";
  float length = 0;
  bool loop = false;
  int sampleRate = AudioClip::kDefaultSampleRate;
  int channels = 1;
  auto lengthIt = entry.find("length");
  if (lengthIt == entry.end()) return "has no length";
  for (const auto& [key, value] : entry.items()) {
    if (key == "length") {
      if (!value.is_number() ||
          !(value.get<double>() > 0 && value.get<double>() <= AudioClip::kMaxLengthSeconds))
        return "length must be a number of seconds above 0 and at most " +
               std::to_string(static_cast<int>(AudioClip::kMaxLengthSeconds)) + ", got " + value.dump();
      length = value.get<float>();
    } else if (key == "loop") {
      if (!value.is_boolean()) return "loop must be true or false, got " + value.dump();
      loop = value.get<bool>();
    } else if (key == "sampleRate") {
      if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 384000)
        return "sampleRate must be a whole number of Hz from 1 to 384000, got " + value.dump();
      sampleRate = value.get<int>();
    } else if (key == "channels") {
      if (!value.is_number_integer() || (value.get<int64_t>() != 1 && value.get<int64_t>() != 2))
        return "channels must be 1 or 2, got " + value.dump();
      channels = value.get<int>();
    } else if (key == "synth") {
      recipe.emplace();
      synthProblem = parseSynthRecipe(value.dump(), *recipe);
      if (!synthProblem.empty()) recipe.reset();
    } else {
      return "has an unknown field '" + key + "' (known: length, loop, sampleRate, channels, synth)";
    }
  }
  if (static_cast<double>(length) * sampleRate > AudioClip::kMaxFrames)
    return "is too long for its sample rate (" + std::to_string(length) + " s at " +
           std::to_string(sampleRate) + " Hz; at most " +
           std::to_string(static_cast<long long>(AudioClip::kMaxFrames)) + " frames)";
  out = AudioClip::make(name, length, loop, sampleRate, channels);
  return {};
}

void readCatalog(Catalog& c) {
  c.dir = Content::dir();
  c.loaded = true;
  c.clips.clear();
  c.recipes.clear();
  std::filesystem::path file = c.dir / kSoundList;
  json doc;
  std::string why;
  if (!readJsonFile(file, kMaxSmallFileBytes, doc, why)) {
    Log::error("Sounds: " + file.string() + " " + why + "; no clips loaded");
    return;
  }
  auto clips = doc.is_object() ? doc.find("clips") : doc.end();
  if (!doc.is_object() || clips == doc.end() || !clips->is_object()) {
    Log::error("Sounds: " + file.string() + " needs an object \"clips\" of clip entries; no clips loaded");
    return;
  }
  for (const auto& [name, entry] : clips->items()) {
    std::shared_ptr<const AudioClip> clip;
    std::optional<SynthRecipe> recipe;
    std::string synthProblem;
    std::string problem = readClip(name, entry, clip, recipe, synthProblem);
    if (!problem.empty()) {
      Log::error("Sounds: " + file.string() + ": clip '" + name + "' " + problem + "; skipped");
      continue;
    }
    if (!synthProblem.empty())
      Log::error("Sounds: " + file.string() + ": clip '" + name + "' synth: " + synthProblem +
                 "; the clip plays silent");
    if (recipe) c.recipes.emplace(name, std::move(*recipe));
    c.clips.emplace(name, std::move(clip));
  }
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& name) {
  Catalog& c = catalog();
  // A front end or test that points the content folder elsewhere gets that folder's clips.
  if (!c.loaded || c.dir != Content::dir()) readCatalog(c);
  auto it = c.clips.find(name);
  if (it == c.clips.end()) return nullptr;
  if (auto r = c.recipes.find(name); r != c.recipes.end()) {
    // Not handed out before, so it can still be replaced by its filled copy.
    const AudioClip& a = *it->second;
    it->second = make(a.name(), a.length(), a.loop(), a.sampleRate(), a.channels(),
                      synthesize(r->second, a.length(), a.sampleRate(), a.channels(), a.loop()));
    c.recipes.erase(r);
  }
  return it->second;
}

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, float lengthSeconds, bool loop,
                                                 int sampleRate, int channels, std::vector<float> samples) {
  if (!std::isfinite(lengthSeconds) || lengthSeconds < 0)
    throw std::invalid_argument("AudioClip '" + name + "': length must be finite and not negative, got " +
                                std::to_string(lengthSeconds));
  if (sampleRate < 1)
    throw std::invalid_argument("AudioClip '" + name + "': sample rate must be at least 1 Hz, got " +
                                std::to_string(sampleRate));
  if (channels != 1 && channels != 2)
    throw std::invalid_argument("AudioClip '" + name + "': channels must be 1 or 2, got " +
                                std::to_string(channels));
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->length_ = lengthSeconds;
  clip->loop_ = loop;
  clip->sampleRate_ = sampleRate;
  clip->channels_ = channels;
  clip->samples_ = std::move(samples);
  return clip;
}

}  // namespace kestrel
