/*
 * Turns a JSON recipe into audio samples in two stages. Parsing fills a SynthRecipe and reports
 * the first problem it meets; its range checks are what the renderer relies on, for it indexes
 * tables and divides without checking again. Rendering adds every layer into one buffer of
 * doubles, which is then cross-faded if it loops, multiplied by the gain, scaled down if too loud
 * and copied to each channel. The cost estimate works from the parsed recipe alone, so a caller
 * can have it before rendering anything.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace kestrel {
namespace {

using json = nlohmann::json;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPeak = 0.99;             // the loudest a mix may be
constexpr double kLoopFadeSeconds = 0.05;  // cross-fade that joins a loop's end to its start

// ---- parsing ---------------------------------------------------------------

std::string text(double v) {
  // Whole limits print without a decimal point, 20000 and not 20000.0; others go through json for
  // a short form such as 0.001.
  return v == std::floor(v) ? std::to_string(static_cast<long long>(v)) : json(v).dump();
}

// Reads the fields of one object and keeps only the first error, so a caller can make a row of
// calls and check once at the end. It holds a reference, so the JSON must outlive it.
struct Reader {
  const json& obj;
  std::string path;  // "layers[1]." or ""
  std::string error;

  bool fail(const std::string& key, const std::string& what) {
    // The key must be present, since at() throws for a missing one; number() returns early in that
    // case.
    if (error.empty()) error = path + key + " " + what + ", got " + obj.at(key).dump();
    return false;
  }
  // A number in [lo, hi]; absent leaves out as it is.
  bool number(const std::string& key, float& out, double lo, double hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi))
      return fail(key, "must be a number from " + text(lo) + " to " + text(hi));
    out = it->get<float>();
    return true;
  }
};

constexpr const char* kLayerFields[] = {"wave",    "freq",       "freqEnd",  "notes", "step",    "amp",
                                        "start",   "duration",   "attack",   "decay", "sustain", "release",
                                        "lowpass", "lowpassEnd", "highpass", "pulse"};

// Expects a freshly made layer, as notes are appended and absent fields keep their defaults. An
// empty path means the layer's fields sit directly in the recipe object, which is why gain, seed
// and layers are let through only then.
std::string parseLayer(const json& j, const std::string& path, SynthLayer& l) {
  if (!j.is_object())
    return (path.empty() ? std::string("recipe") : path.substr(0, path.size() - 1)) +
           " must be an object, got " + j.dump();
  Reader r{j, path, {}};
  for (const auto& [key, value] : j.items()) {
    if (std::find(std::begin(kLayerFields), std::end(kLayerFields), key) == std::end(kLayerFields) &&
        !(path.empty() && (key == "gain" || key == "seed" || key == "layers")))
      return path + key +
             " is not a recipe field (known: wave, freq, freqEnd, notes, step, amp, start, "
             "duration, attack, decay, sustain, release, lowpass, lowpassEnd, highpass, pulse)";
  }
  if (auto it = j.find("wave"); it != j.end()) {
    static const std::pair<const char*, SynthLayer::Wave> kWaves[] = {
        {"sine", SynthLayer::Wave::Sine},
        {"square", SynthLayer::Wave::Square},
        {"saw", SynthLayer::Wave::Saw},
        {"triangle", SynthLayer::Wave::Triangle},
        {"noise", SynthLayer::Wave::Noise}};
    // The type is tested first because get<std::string>() throws on other types; a wave of 5 thus
    // gets the same message as an unknown name.
    auto w = std::find_if(std::begin(kWaves), std::end(kWaves), [&](const auto& p) {
      return it->is_string() && it->get<std::string>() == p.first;
    });
    if (w == std::end(kWaves)) {
      r.fail("wave", "must be one of sine, square, saw, triangle, noise");
      return r.error;
    }
    l.wave = w->second;
  }
  constexpr double kMaxHz = 20000, kMaxSeconds = 3600;
  r.number("freq", l.freq, 1, kMaxHz);
  // Has to stand between the two reads: { "freq": 200 } must end at 200 and stay steady, not sweep
  // to the default 440.
  l.freqEnd = l.freq;
  r.number("freqEnd", l.freqEnd, 1, kMaxHz);
  // The lower bound matters to renderLayer, whose note loop would never finish with a step of 0.
  r.number("step", l.step, 0.001, kMaxSeconds);
  r.number("amp", l.amp, 0, 1);
  r.number("start", l.start, 0, kMaxSeconds);
  r.number("duration", l.duration, 0.001, kMaxSeconds);
  r.number("attack", l.attack, 0, kMaxSeconds);
  r.number("decay", l.decay, 0, kMaxSeconds);
  r.number("sustain", l.sustain, 0, 1);
  r.number("release", l.release, 0, kMaxSeconds);
  r.number("lowpass", l.lowpass, 1, kMaxHz);
  l.lowpassEnd = l.lowpass;
  r.number("lowpassEnd", l.lowpassEnd, 1, kMaxHz);
  r.number("highpass", l.highpass, 1, kMaxHz);
  if (!r.error.empty()) return r.error;
  // Without this check the sweep would be silently ignored, because a lowpass of 0 means no filter
  // to renderLayer.
  if (j.contains("lowpassEnd") && !j.contains("lowpass"))
    return path + "lowpassEnd needs a lowpass to sweep from";
  if (auto it = j.find("notes"); it != j.end()) {
    if (!it->is_array() || it->empty())
      return path + "notes must be a list of MIDI note numbers, got " + it->dump();
    for (const json& n : *it) {
      if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > 127)
        return path + "notes must hold MIDI note numbers 0 to 127 (0 a rest), got " + n.dump();
      l.notes.push_back(n.get<int>());
    }
  }
  if (auto it = j.find("pulse"); it != j.end()) {
    if (!it->is_object()) return path + "pulse must be an object { freq, depth, sharp }, got " + it->dump();
    Reader p{*it, path + "pulse.", {}};
    for (const auto& [key, value] : it->items())
      if (key != "freq" && key != "depth" && key != "sharp")
        return path + "pulse." + key + " is not a pulse field (known: freq, depth, sharp)";
    // The presence of the object turns the pulse on, so even an empty one beats once a second at
    // full depth; without it the depth stays 0.
    l.pulseFreq = 1;
    l.pulseDepth = 1;
    p.number("freq", l.pulseFreq, 0.01, kMaxHz);
    p.number("depth", l.pulseDepth, 0, 1);
    p.number("sharp", l.pulseSharp, 1, 64);
    if (!p.error.empty()) return p.error;
  }
  return {};
}

// ---- rendering -------------------------------------------------------------

// xorshift32: small, fast, and the same everywhere.
struct Noise {
  // Must not be 0, a state xorshift never leaves: each sample would then be -1.
  uint32_t s;
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<double>(s) / 2147483648.0 - 1.0;
  }
};

// The note is not checked here; the parser has limited it to 0..127. Twelve notes double the
// frequency: 69 gives 440 Hz, 81 gives 880.
double midiHz(int note) {
  static const auto table = [] {
    std::array<double, 128> t{};
    for (int n = 0; n < 128; ++n) t[n] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
    return t;
  }();
  return table[static_cast<size_t>(note)];
}

// The envelope at t seconds into a span of length span.
double envelope(const SynthLayer& l, double t, double span) {
  // Attack or decay of 0 skips its branch, so neither division sees a zero. With attack 0.1, decay
  // 0.2 and sustain 0.5, t = 0.2 gives x = 0.5 and a level of 0.5 + 0.5 * 0.125 = 0.5625.
  double e;
  if (t < l.attack) {
    e = t / l.attack;
  } else if (t < l.attack + l.decay) {
    // A cubic fall: fast at first, like an exponential, but it lands on the sustain level.
    double x = 1.0 - (t - l.attack) / l.decay;
    e = l.sustain + (1.0 - l.sustain) * x * x * x;
  } else {
    e = l.sustain;
  }
  double left = span - t;
  // The release takes up the last part of the span rather than following it, and multiplies
  // whatever stage is running, so it may overlap the attack or decay.
  if (l.release > 0 && left < l.release) e *= std::max(0.0, left / l.release);
  return e;
}

// The phase is in cycles, from 0 up to but not including 1. Noise ignores it, so a noise layer
// sounds the same at any freq.
double wave(SynthLayer::Wave w, double phase, Noise& noise) {
  switch (w) {
    case SynthLayer::Wave::Sine: return std::sin(kTwoPi * phase);
    case SynthLayer::Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
    case SynthLayer::Wave::Saw: return 2.0 * phase - 1.0;
    case SynthLayer::Wave::Triangle: return 1.0 - 4.0 * std::abs(phase - 0.5);
    case SynthLayer::Wave::Noise: return noise.next();
  }
  return 0;
}

// The smoothing factor for low += a * (x - low): between 0 and 1, and larger for a higher cutoff.
// 1000 Hz at 48000 gives about 0.123.
double onePole(double hz, int rate) { return 1.0 - std::exp(-kTwoPi * hz / rate); }

// A frequency with a whole number of cycles in loopSeconds (at least one).
double loopable(double hz, double loopSeconds) {
  // 440.3 Hz over 2 s is 880.6 cycles, rounded to 881, so 440.5 Hz. The minimum of one cycle keeps
  // very low frequencies from rounding to 0.
  return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

// Adds the layer into out (frames [0, out.size())); clipFrames is the clip's
// own length, out may run past it by the loop's cross-fade.
void renderLayer(const SynthLayer& l, uint32_t seed, int rate, size_t clipFrames, bool loop,
                 std::vector<double>& out) {
  // Taken from the frame count, not the requested length, so that whole cycles fit the frames
  // really rendered.
  const double clipSeconds = static_cast<double>(clipFrames) / rate;
  const double span = l.duration < 0 ? clipSeconds - l.start : l.duration;
  const size_t first = static_cast<size_t>(std::llround(l.start * rate));
  // A loop's full-length layer runs on into the cross-fade, its envelope wrapping.
  const bool wraps = loop && l.start == 0 && l.duration < 0;
  const size_t end =
      wraps ? out.size() : std::min(out.size(), first + static_cast<size_t>(std::llround(span * rate)));
  // A layer starting at or after the clip's end adds nothing; leaving here also keeps span
  // positive for the division by it below.
  if (span <= 0 || first >= end) return;

  const bool steady = l.notes.empty() && l.freq == l.freqEnd;
  const double freq = loop && steady ? loopable(l.freq, clipSeconds) : l.freq;
  // Sweeps are even in pitch, not in Hz: from 200 to 800 the halfway point is 400.
  const double sweep = std::log(static_cast<double>(l.freqEnd) / l.freq);
  const double pulseFreq = loop ? loopable(l.pulseFreq, clipSeconds) : l.pulseFreq;
  const double lpSweep = l.lowpass > 0 ? std::log(static_cast<double>(l.lowpassEnd) / l.lowpass) : 0.0;
  const double hpA = l.highpass > 0 ? onePole(l.highpass, rate) : 0.0;
  double lpA = l.lowpass > 0 ? onePole(l.lowpass, rate) : 0.0;

  Noise noise{seed ? seed : 1};
  // Phase and filter state carry on across notes, so a change of note does not restart the
  // waveform.
  double phase = 0, pulsePhase = 0, lp1 = 0, lp2 = 0, hpLow = 0;
  double slotStart = 0;  // of the note playing
  size_t slot = 0;
  for (size_t i = first; i < end; ++i) {
    double t = static_cast<double>(i - first) / rate;
    double u = std::min(1.0, t / span);  // progress through the layer, for sweeps
    double hz, env;
    if (!l.notes.empty()) {
      // A loop rather than a single test, because a step shorter than one frame can pass several
      // notes at once.
      while (t >= slotStart + l.step) {
        slotStart += l.step;
        if (++slot == l.notes.size()) slot = 0;
      }
      int note = l.notes[slot];
      // A rest holds the phase still and silences the output, while the filters and pulse keep
      // running.
      hz = note > 0 ? midiHz(note) : 0.0;
      env = note > 0 ? envelope(l, t - slotStart, l.step) : 0.0;
    } else {
      hz = steady ? freq : freq * std::exp(sweep * u);
      env = envelope(l, wraps ? std::fmod(t, span) : t, span);
    }
    double x = wave(l.wave, phase, noise);
    phase += hz / rate;
    // Subtracting the floor, not 1, copes with steps over a whole cycle: 20000 Hz at a rate of
    // 8000 advances 2.5.
    if (phase >= 1) phase -= std::floor(phase);
    if (l.lowpass > 0) {
      if (lpSweep != 0) lpA = onePole(l.lowpass * std::exp(lpSweep * u), rate);
      lp1 += lpA * (x - lp1);
      lp2 += lpA * (lp1 - lp2);
      x = lp2;
    }
    if (l.highpass > 0) {
      // The high pass is the input minus its own low-passed copy.
      hpLow += hpA * (x - hpLow);
      x -= hpLow;
    }
    if (l.pulseDepth > 0) {
      // The sine is mapped to 0..1 before the power, so the top of a beat stays 1 while the rest
      // sinks: 0.5 with sharp 4 becomes 0.0625.
      double p = std::pow(0.5 + 0.5 * std::sin(kTwoPi * pulsePhase), static_cast<double>(l.pulseSharp));
      x *= 1.0 - l.pulseDepth + l.pulseDepth * p;
      pulsePhase += pulseFreq / rate;
      if (pulsePhase >= 1) pulsePhase -= std::floor(pulsePhase);
    }
    out[i] += l.amp * env * x;
  }
}

}  // namespace

std::string parseSynthRecipe(std::string_view text, SynthRecipe& out) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return "recipe is not valid JSON";
  // Clears layers left from an earlier call. Text that is not JSON leaves out untouched, while
  // later errors can leave it partly filled.
  out = {};
  if (!j.is_object()) return "recipe must be an object (one layer, or { layers: [...] }), got " + j.dump();
  Reader r{j, "", {}};
  r.number("gain", out.gain, 0, 16);
  if (auto it = j.find("seed"); it != j.end()) {
    // Compared at 64 bits before narrowing, so a seed too large is refused instead of wrapping.
    if (!it->is_number_unsigned() || it->get<uint64_t>() > UINT32_MAX)
      return "seed must be a whole number from 0, got " + it->dump();
    out.seed = it->get<unsigned>();
  }
  if (!r.error.empty()) return r.error;
  auto layers = j.find("layers");
  if (layers == j.end()) {
    out.layers.emplace_back();
    return parseLayer(j, "", out.layers.back());
  }
  if (!layers->is_array() || layers->empty())
    return "layers must be a list of layer objects, got " + layers->dump();
  // Every layer is rendered over the clip's whole length at start-up.
  constexpr size_t kMaxLayers = 64;
  if (layers->size() > kMaxLayers)
    return "layers has " + std::to_string(layers->size()) + " entries; at most " + std::to_string(kMaxLayers);
  for (const auto& [key, value] : j.items())
    if (key != "gain" && key != "seed" && key != "layers")
      return key + " belongs in a layer: a recipe with layers has only gain, seed and layers";
  for (size_t i = 0; i < layers->size(); ++i) {
    out.layers.emplace_back();
    std::string problem = parseLayer((*layers)[i], "layers[" + std::to_string(i) + "].", out.layers.back());
    if (!problem.empty()) return problem;
  }
  return {};
}

// Counts the full fade even where synthesize shortens it for a brief clip, so it leans high. A
// layer starting at 0.5 without a duration, in a 2 s loop at 48000, counts (2.05 - 0.5) * 48000 =
// 74400 frames.
double synthLayerFrames(const SynthRecipe& recipe, double lengthSeconds, int sampleRate, bool loop) {
  // As renderLayer spans them: from the start to the duration's end or the clip's, a loop's a little past it.
  const double fade = loop ? kLoopFadeSeconds : 0;
  double frames = 0;
  for (const SynthLayer& l : recipe.layers) {
    const double end =
        l.duration < 0 ? lengthSeconds + fade : std::min<double>(l.start + l.duration, lengthSeconds + fade);
    frames += std::max(0.0, end - l.start) * sampleRate;
  }
  return frames;
}

std::vector<float> synthesize(const SynthRecipe& recipe, float lengthSeconds, int sampleRate, int channels,
                              bool loop) {
  const size_t frames = static_cast<size_t>(std::llround(static_cast<double>(lengthSeconds) * sampleRate));
  if (frames == 0 || sampleRate < 1 || channels < 1) return {};
  // A loop renders a little past its end; that tail is faded into its head.
  const size_t fade = loop ? std::min(frames / 4, static_cast<size_t>(kLoopFadeSeconds * sampleRate)) : 0;
  std::vector<double> mix(frames + fade, 0.0);
  // Each layer gets its own seed, so two noise layers in a recipe do not produce the same noise.
  for (size_t i = 0; i < recipe.layers.size(); ++i)
    renderLayer(recipe.layers[i], recipe.seed * 2654435761u + static_cast<uint32_t>(i) + 1, sampleRate,
                frames, loop, mix);
  // At i = 0 the weight is 0, so the first sample is wholly the one rendered just after the clip's
  // last, and the join has no jump. The tail must still be there, hence the resize afterwards.
  for (size_t i = 0; i < fade; ++i) {
    double w = static_cast<double>(i) / fade;
    mix[i] = mix[i] * w + mix[frames + i] * (1.0 - w);
  }
  mix.resize(frames);

  double peak = 0;
  for (double& s : mix) {
    s *= recipe.gain;
    peak = std::max(peak, std::abs(s));
  }
  // Only ever lowers the level: a peak of 1.98 is halved, a quiet mix stays as it is, and silence
  // avoids a division by 0.
  const double scale = peak > kPeak ? kPeak / peak : 1.0;
  std::vector<float> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) samples[i * channels + c] = static_cast<float>(mix[i] * scale);
  return samples;
}

}  // namespace kestrel
