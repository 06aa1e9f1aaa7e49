/*
 * Tests a sound synthesiser from two sides: directly, by parsing JSON recipe text and rendering it
 * to samples, and through clip loading, which reads a sound list from the content folder. Rendered
 * samples are judged by measurement (loudness, pitch, seam jump, envelope level) and by exact
 * comparison where a render must be repeatable. The loading tests that need their own list write a
 * sounds.json into a temporary folder and point the process-wide content folder at it before
 * loading. They put the saved folder back afterwards, because later tests share that setting.
 * Captured log output shows how often a bad recipe is reported.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace kestrel {
namespace {

using json = nlohmann::json;

// A parse problem is recorded as a non-fatal failure, so the calling test goes on with whatever
// the parser left in the recipe. Tests that expect a problem call the parser directly instead.
SynthRecipe recipe(const std::string& text) {
  SynthRecipe r;
  std::string problem = parseSynthRecipe(text, r);
  EXPECT_EQ(problem, "") << text;
  return r;
}

// Widening to double before squaring keeps precision over long clips. An empty clip gives 0 rather
// than 0/0, so it fails a loudness check plainly.
double rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}

// How far the signal jumps where a loop wraps, against its typical step
// between neighbouring samples (mono).
double seamJumpOverTypicalStep(const std::vector<float>& s) {
  // Needs at least two samples that are not all equal, as it divides by the root mean square step.
  // The result does not depend on loudness. On a pure sine the steepest step is about 1.41 times
  // the typical one, so a clean wrap stays well under the limit of 3 used below.
  double sum = 0;
  for (size_t i = 1; i < s.size(); ++i) sum += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  double typical = std::sqrt(sum / (s.size() - 1));
  return std::abs(s.back() - s.front()) / typical;
}

// Rising zero crossings per second in [from, to) seconds: the pitch of a tone.
double pitchHz(const std::vector<float>& s, int rate, double from, double to) {
  // Only a step from below zero to zero or above counts, so silence gives 0. The window sets the
  // resolution: over 0.1 s one crossing more or less moves the result by 10 Hz, over 0.25 s by 4
  // Hz. The callers' tolerances allow for that.
  size_t a = size_t(from * rate), b = size_t(to * rate);
  int n = 0;
  for (size_t i = a + 1; i < b; ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n / (to - from);
}

// ---- the shipped recipes -----------------------------------------------------

TEST(ShippedSounds, EveryClipSynthesisesFastToItsLengthAudibleBoundedSeamless) {
  std::ifstream in(Content::dir() / "sounds/sounds.json");
  ASSERT_TRUE(in) << "no sounds.json in " << Content::dir();
  json doc = json::parse(in);
  LogCapture log;
  auto start = std::chrono::steady_clock::now();
  for (const auto& [name, entry] : doc.at("clips").items()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(entry.contains("synth")) << "every shipped clip has a recipe";
    auto clip = AudioClip::load(name);
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples();
    // A clip whose sound file is there (a spoken line the build made) takes the file's samples.
    bool fromFile = false;
    // Naming a wav is not enough: the recipe is still used when the file is in neither the content
    // folder nor the generated one.
    if (entry.contains("wav")) {
      const std::string file = entry.at("wav").get<std::string>();
      fromFile = std::filesystem::exists(Content::dir() / "sounds" / file) ||
                 std::filesystem::exists(std::filesystem::path(KESTREL_GENERATED_SOUNDS_DIR) / file);
    }
    // A clip read from a file has the file's own length, so the listed length binds only a
    // synthesised one.
    if (!fromFile) {
      EXPECT_FLOAT_EQ(clip->length(), entry.at("length").get<float>());
    }
    // Samples are interleaved, so the count is whole frames times channels. Rounding comes before
    // the multiplication, which keeps the channels equally long.
    EXPECT_EQ(s.size(), size_t(std::llround(double(clip->length()) * clip->sampleRate())) * clip->channels());
    EXPECT_GT(rms(s), 0.02) << "too quiet to hear";
    EXPECT_LE(*std::max_element(s.begin(), s.end()), 1.0f);
    EXPECT_GE(*std::min_element(s.begin(), s.end()), -1.0f);
    // Loading again gives the same clip; synthesising the recipe again the same samples.
    EXPECT_EQ(AudioClip::load(name), clip);
    // The parser takes text, so the entry is turned back into JSON text first. This parse runs for
    // file-backed clips too, which keeps their unused recipes valid.
    SynthRecipe again = recipe(entry.at("synth").dump());
    if (!fromFile) {
      EXPECT_EQ(synthesize(again, clip->length(), clip->sampleRate(), clip->channels(), clip->loop()), s);
    }
    if (clip->loop()) {
      EXPECT_LT(seamJumpOverTypicalStep(s), 3.0) << "the loop clicks where it wraps";
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "synthesised every shipped clip (twice) in " << seconds << " s\n";
  EXPECT_EQ(log.errors(), 0);
}

// ---- what a recipe does ------------------------------------------------------

TEST(Synth, LoopModeJoinsTheEndToTheStart) {
  // The first two cases share one recipe and differ only in the loop flag, so the flag alone must
  // make the difference. In 0.5 s, 441.3 Hz runs 220.65 cycles, leaving 0.65 of a cycle at the
  // end.
  struct Case {
    const char* recipe;
    bool loop;
    bool seamless;
  };
  // 441.3 Hz leaves a part cycle in 0.5 s: a plain render ends mid-wave.
  const Case cases[] = {
      {R"({"wave":"sine","freq":441.3})", false, false},
      {R"({"wave":"sine","freq":441.3})", true, true},
      {R"({"wave":"saw","freq":97.7,"lowpass":900})", true, true},
      {R"({"wave":"noise","lowpass":300,"pulse":{"freq":16.6,"sharp":4}})", true, true},
      {R"({"wave":"sine","freq":100,"freqEnd":300})", true, true},
      {R"({"wave":"square","notes":[70,0,75],"step":0.1,"lowpass":2000})", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    auto s = synthesize(recipe(c.recipe), 0.5f, 22050, 1, c.loop);
    ASSERT_EQ(s.size(), 11025u);
    if (c.seamless)
      EXPECT_LT(seamJumpOverTypicalStep(s), 3.0);
    else
      EXPECT_GT(seamJumpOverTypicalStep(s), 5.0);
  }
}

TEST(Synth, PitchFollowsFrequencySweepAndNotes) {
  const int rate = 44100;
  auto sweep = synthesize(recipe(R"({"freq":200,"freqEnd":800})"), 1.0f, rate, 1, false);
  // Exponential: a quarter of the way in it is 200 * 4^0.25, at the end 800.
  EXPECT_NEAR(pitchHz(sweep, rate, 0.2, 0.3), 200 * std::pow(4.0, 0.25), 20);
  // The window's middle, 0.95 s, gives the expected pitch: 200 * 4^0.95, about 746 Hz. The sweep
  // is still rising inside the window, hence the wider tolerance.
  EXPECT_NEAR(pitchHz(sweep, rate, 0.9, 1.0), 200 * std::pow(4.0, 0.95), 30);

  // Notes are MIDI numbers, where 69 is 440 Hz and 12 steps make an octave: 81 is 880 Hz and 57 is
  // 220 Hz. A 0 is a rest. Four steps of 0.25 s fill the 1 s clip exactly.
  auto tune =
      synthesize(recipe(R"({"wave":"triangle","notes":[69,81,0,57],"step":0.25})"), 1.0f, rate, 1, false);
  EXPECT_NEAR(pitchHz(tune, rate, 0.0, 0.25), 440, 8);
  EXPECT_NEAR(pitchHz(tune, rate, 0.25, 0.5), 880, 8);
  EXPECT_EQ(pitchHz(tune, rate, 0.55, 0.7), 0);  // the rest is silent
  EXPECT_NEAR(pitchHz(tune, rate, 0.75, 1.0), 220, 8);
}

TEST(Synth, EnvelopeShapesTheLayerInItsSpan) {
  const int rate = 10000;
  // The span runs from 0.2 to 0.8 s: attack to 0.3, decay to 0.4, sustain to 0.7, release to 0.8.
  // Sustain is a share of the peak, so its level is 0.4 * 0.5 = 0.2.
  auto s = synthesize(recipe(R"({"layers":[{"wave":"square","freq":50,"amp":0.5,"start":0.2,"duration":0.6,
                                             "attack":0.1,"decay":0.1,"sustain":0.4,"release":0.1}]})"),
                      1.0f, rate, 2, false);
  // One second at 10000 frames with two interleaved channels. The check is fatal because the
  // lookups below index by twice the frame number.
  ASSERT_EQ(s.size(), 20000u);
  // A square wave is +-1, so each sample's size is the envelope times amp.
  auto level = [&](double t) { return std::abs(s[2 * size_t(t * rate)]); };
  EXPECT_EQ(level(0.0), 0.0f);           // before start
  EXPECT_NEAR(level(0.25), 0.25, 0.01);  // half-way up the attack
  EXPECT_NEAR(level(0.3), 0.5, 0.01);    // attack peak
  EXPECT_NEAR(level(0.5), 0.2, 0.02);    // sustain
  EXPECT_LT(level(0.78), 0.05);          // released by the span's end
  EXPECT_EQ(level(0.85), 0.0f);          // after it
  for (size_t i = 0; i < s.size(); i += 2) ASSERT_EQ(s[i], s[i + 1]) << "channels differ at frame " << i / 2;
}

TEST(Synth, LoudMixesAreScaledIntoRangeAndSeedsVaryNoise) {
  // Two full-scale waves at gain 4 could reach 8, far out of range. The mix must be scaled down so
  // that its peak lands at 0.99, just inside full scale.
  auto loud = synthesize(recipe(R"({"gain":4,"layers":[{"wave":"square","amp":1},{"wave":"saw","amp":1}]})"),
                         0.1f, 22050, 1, false);
  float peak = 0;
  for (float v : loud) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.99f, 1e-4);

  auto a = synthesize(recipe(R"({"wave":"noise","seed":1})"), 0.1f, 22050, 1, false);
  auto b = synthesize(recipe(R"({"wave":"noise","seed":2})"), 0.1f, 22050, 1, false);
  // Noise depends on its seed alone: equal seeds must give identical samples, not merely similar
  // ones.
  EXPECT_EQ(a, synthesize(recipe(R"({"wave":"noise","seed":1})"), 0.1f, 22050, 1, false));
  EXPECT_NE(a, b);
}

// ---- broken recipes ----------------------------------------------------------

TEST(Synth, BrokenRecipesNameTheField) {
  struct Case {
    const char* recipe;
    const char* problem;  // the start of the message
  };
  // One layer here plus the 64 appended below makes 65, one past the limit. The string must
  // outlive the case table, which keeps only a pointer to its characters.
  std::string manyLayers = R"({"layers":[{})";
  for (int i = 0; i < 64; ++i) manyLayers += ",{}";
  manyLayers += "]}";
  const Case cases[] = {
      {manyLayers.c_str(), "layers has 65 entries; at most 64"},
      {R"({"wave":"sin"})", "wave must be one of sine, square, saw, triangle, noise, got \"sin\""},
      {R"({"freq":-3})", "freq must be a number from 1 to 20000, got -3"},
      {R"({"lowpas":300})", "lowpas is not a recipe field"},
      {R"({"layers":[{},{"pulse":{"depth":2}}]})", "layers[1].pulse.depth must be a number from 0 to 1"},
      {R"({"layers":[{"notes":[60,"C"]}]})", "layers[0].notes must hold MIDI note numbers"},
      {R"({"layers":[]})", "layers must be a list of layer objects"},
      {R"({"layers":[{}],"wave":"saw"})", "wave belongs in a layer"},
      {R"({"lowpassEnd":900})", "lowpassEnd needs a lowpass"},
      {R"([1,2])", "recipe must be an object"},
  };
  for (const Case& c : cases) {
    SynthRecipe r;
    std::string problem = parseSynthRecipe(c.recipe, r);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // message may go on after the expected text.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.recipe << " gave: " << problem;
  }
}

TEST(Synth, AClipWithABrokenRecipeLoadsSilentWithOneErrorLine) {
  const auto saved = Content::dir();
  // The process id in the name keeps test processes running at the same time out of each other's
  // folders.
  const auto dir = std::filesystem::temp_directory_path() / ("kestrel-synth-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sounds");
  // The stream is a temporary, closed at the end of this statement, so the list is fully on disk
  // before a clip is loaded.
  std::ofstream(dir / "sounds/sounds.json") << R"({"clips": {
      "Good": { "length": 0.1, "synth": { "wave": "sine" } },
      "Bad": { "length": 0.2, "loop": true, "synth": { "layers": [ { "wave": "sin" } ] } } }})";
  Content::setDir(dir);
  LogCapture log;
  auto bad = AudioClip::load("Bad");
  auto good = AudioClip::load("Good");
  // Restored before the fatal checks below, which would otherwise leave the function with the
  // content folder still pointing at the temporary one.
  Content::setDir(saved);
  std::filesystem::remove_all(dir);

  ASSERT_NE(bad, nullptr);
  EXPECT_FLOAT_EQ(bad->length(), 0.2f);
  EXPECT_TRUE(bad->loop());
  // A broken recipe costs the clip only its samples. Its length and loop flag still come from the
  // list, and its neighbour in the same list loads normally.
  EXPECT_TRUE(bad->samples().empty());
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->samples().size(), 4410u);
  EXPECT_EQ(log.errors(), 1);
  EXPECT_EQ(log.count("Sounds: " + (dir / "sounds/sounds.json").string() +
                          ": clip 'Bad' synth: layers[0].wave must be one of",
                      true),
            1);
}

// A recipe is made at start-up, so what it may cost is bounded by its layers'
// sounding frames: the longest clip with the most layers is refused at once
// (it plays silent), short layers in a long clip are not.
TEST(Synth, ARecipeCostingTooMuchToMakeIsRefusedWithOneLine) {
  auto layers = [](int n, const char* layer) {
    std::string s = R"({"layers": [)";
    for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + layer;
    return s + "]}";
  };
  // Cost is the sum of each layer's sounding time times the sample rate. Four layers of 60 s at
  // 48000 make 11,520,000 frames and are refused. Three layers sounding from second 1 to 100 make
  // 297 layer-seconds and are refused, while three of 60 s make 180 and pass. Sixty-four layers of
  // 0.1 s add up to just 6.4 s, and layers starting at 2000 s in a 1 s clip add nothing.
  struct Case {
    const char* what;
    std::string clip;  // the entry after its name
    bool refused;
  } cases[] = {
      {"the longest clip with the most layers", R"({"length": 600, "synth": )" + layers(64, "{}") + "}",
       true},
      {"a minute of four layers at 48 kHz",
       R"({"length": 60, "sampleRate": 48000, "synth": )" + layers(4, "{}") + "}", true},
      {"a long loop of long layers",
       R"({"length": 100, "loop": true, "synth": )" + layers(3, R"({"start": 1})") + "}", true},
      {"short layers in the longest clip",
       R"({"length": 600, "synth": )" + layers(64, R"({"start": 590, "duration": 0.1})") + "}", false},
      {"layers starting past the end", R"({"length": 1, "synth": )" + layers(64, R"({"start": 2000})") + "}",
       false},
      {"a minute of music in three layers", R"({"length": 60, "synth": )" + layers(3, "{}") + "}", false},
  };
  const auto saved = Content::dir();
  const auto dir =
      std::filesystem::temp_directory_path() / ("kestrel-synth-cost-" + std::to_string(::getpid()));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder each: the sound list is read again when the content folder changes.
    const auto content = dir / std::to_string(++n);
    std::filesystem::create_directories(content / "sounds");
    std::ofstream(content / "sounds/sounds.json") << R"({"clips": {"Clip": )" + c.clip + "}}";
    Content::setDir(content);
    // A fresh capture each round, so the counts below belong to this case alone.
    LogCapture log;
    auto clip = AudioClip::load("Clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(log.errors(), c.refused ? 1 : 0);
    EXPECT_EQ(
        log.count("Sounds: " + (content / "sounds/sounds.json").string() + ": clip 'Clip' synth: takes ",
                  true),
        c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_TRUE(clip->samples().empty());
    }
  }
  Content::setDir(saved);
  std::filesystem::remove_all(dir);
}

// Names and values from the sound list reach a terminal: their control bytes go escaped.
TEST(Synth, ControlBytesOfTheSoundListAreEscapedInItsMessages) {
  // The raw strings hold JSON escapes, which the JSON parser turns into real control bytes: an
  // escape byte in a clip name, a carriage return in a value. The expected text holds the
  // printable form, a backslash followed by x1b.
  struct Case {
    const char* clips;
    const char* line;  // after "Sounds: FILE: "
  } cases[] = {
      {R"({"Bad\u001b[2J": {"length": -1}})", "clip 'Bad\\x1b[2J' length must be"},
      {R"({"Odd": {"length": 1, "synth": {"wave": "sin\re"}}})", "clip 'Odd' synth: wave must be one of"},
  };
  const auto saved = Content::dir();
  const auto dir =
      std::filesystem::temp_directory_path() / ("kestrel-synth-bytes-" + std::to_string(::getpid()));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clips);
    const auto content = dir / std::to_string(++n);
    std::filesystem::create_directories(content / "sounds");
    std::ofstream(content / "sounds/sounds.json") << std::string(R"({"clips": )") + c.clips + "}";
    Content::setDir(content);
    LogCapture log;
    // The name asked for is not in the list. Reading the list is what reports the bad entry, and
    // the missing name must add no error of its own.
    AudioClip::load("Any");
    ASSERT_EQ(log.errors(), 1);
    const std::string& line = log.lines()[0].text;
    EXPECT_EQ(line.rfind("Sounds: " + (content / "sounds/sounds.json").string() + ": " + c.line, 0), 0u)
        << line;
    // The whole line is checked, including the part after the expected prefix where the second
    // case's value appears. The cast matters where char is signed: bytes from 0x80 up would
    // compare as negative and fail.
    for (char ch : line) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << line;
  }
  Content::setDir(saved);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrel
