// The small content formats: models, particle effects, sound recipes, the
// preference file and plain JSON. The first byte picks the reader.
#include "fuzz_main.h"
#include "platform/audio/synth.h"
#include "platform/core/json_file.h"
#include "platform/prefs/prefs_json.h"
#include "platform/render/model.h"
#include "platform/render/particle_effect.h"

void fuzzOne(std::string_view bytes) {
  using namespace kestrel;
  if (bytes.empty()) return;
  const char which = bytes[0];
  const std::string text(bytes.substr(1));
  std::string error;
  switch (which % 5) {
    case 0: Model::parse("fuzz", text, "fuzz.json", error); break;
    case 1: ParticleEffect::parse("fuzz", text, "fuzz.json", error); break;
    case 2: {
      SynthRecipe recipe;
      // Rendering a short clip too: a recipe that parses must synthesise.
      if (parseSynthRecipe(text, recipe).empty()) synthesize(recipe, 0.05f, 8000, 1, (which & 8) != 0);
      break;
    }
    case 3: prefs_json::parse(text); break;
    case 4: {
      nlohmann::json doc;
      parseJson(text, doc, error);
      break;
    }
  }
}
