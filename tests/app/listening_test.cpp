// Listens to what the window game really plays: OpenAL Soft's wave backend
// writes the mix to a file during a short scripted mission on the real clock.
// The content is a copy with the steady sounds (music, ambience, rotor) turned
// down to nothing, a tank beside the pad that fires every few seconds, and the
// alarm set to sound from the first hit, so each sound the script causes
// stands out against silence:
//   t0         the gun opens up on the practice tank (held half a second)
//   t0 + ~0.5  the tank is destroyed: a blast that rings on after the gun stops
//   t0 + ~3.6  the first hit on the helicopter, then the alarm without a pause
// t0 is found in the file as the first sound, so the time the window takes
// to open does not matter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content_copy.h"
#include "kestrel_process.h"
#include "support/temp_dir.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Mono samples of a WAV file (16-bit PCM or 32-bit float, any channel count).
struct Wave {
  int rate = 0;
  std::vector<float> samples;
};

uint32_t le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t le16(const std::string& b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

bool readWave(const fs::path& file, Wave& wave, std::string& why) {
  const std::string b = test::readFile(file).value_or("");
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    why = "not a WAV file (" + std::to_string(b.size()) + " bytes)";
    return false;
  }
  int format = 0, channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    size_t size = le32(b, at + 4);
    const size_t body = at + 8;
    if (id == "fmt " && body + 16 <= b.size()) {
      format = le16(b, body);
      channels = le16(b, body + 2);
      wave.rate = static_cast<int>(le32(b, body + 4));
      bits = le16(b, body + 14);
      if (format == 0xFFFE && size >= 40) format = le16(b, body + 24);  // the extensible header's subformat
    } else if (id == "data") {
      // A writer stopped before it closed the file leaves the size unset.
      if (size == 0 || body + size > b.size()) size = b.size() - body;
      const int bytes = bits / 8;
      if (channels <= 0 || !((format == 1 && bits == 16) || (format == 3 && bits == 32))) {
        why = "unexpected sample format " + std::to_string(format) + "/" + std::to_string(bits);
        return false;
      }
      const size_t frames = size / (bytes * channels);
      wave.samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          const size_t p = body + (f * channels + c) * bytes;
          if (format == 3) {
            float v = 0;
            std::memcpy(&v, b.data() + p, 4);
            sum += v;
          } else {
            sum += static_cast<int16_t>(le16(b, p)) / 32768.0f;
          }
        }
        wave.samples[f] = sum / channels;
      }
      return wave.rate > 0;
    }
    at = body + size + (size & 1);
  }
  why = "no data chunk";
  return false;
}

// Root mean square of the samples from `from` to `to` seconds.
double rms(const Wave& w, double from, double to) {
  const size_t a = static_cast<size_t>(std::max(0.0, from) * w.rate);
  const size_t b = std::min(w.samples.size(), static_cast<size_t>(std::max(0.0, to) * w.rate));
  if (b <= a) return 0;
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(w.samples[i]) * w.samples[i];
  return std::sqrt(sum / double(b - a));
}

// The first time a 50 ms window is louder than `level`; -1 if none is.
double firstSound(const Wave& w, double level) {
  for (double t = 0; t + 0.05 < double(w.samples.size()) / w.rate; t += 0.01)
    if (rms(w, t, t + 0.05) > level) return t;
  return -1;
}

// The game's content, quietened and armed as the header says. Fails the test
// when the content no longer has what it changes.
void writeListeningContent(const fs::path& to) {
  copyContent(to);

  json mission = readJson(to / "scenes/mission.json");
  ASSERT_TRUE(mission.is_object());
  json* sounds = findByName(mission["objects"], "SoundManager");
  ASSERT_NE(sounds, nullptr);
  fieldsOf(*sounds, "SoundManager")["ShouldPlayRandomSound"] = false;
  for (const char* quiet : {"Music", "Ambient"}) {
    json* source = findByName((*sounds)["children"], quiet);
    ASSERT_NE(source, nullptr) << quiet;
    fieldsOf(*source, "AudioSource")["volume"] = 0;
  }
  json* combat = findByName(mission["objects"], "CombatSounds");
  ASSERT_NE(combat, nullptr);
  fieldsOf(*combat, "CombatSounds")["alarmBelow"] = 1;
  test::writeFile(to / "scenes/mission.json", mission.dump());

  json heli = readJson(to / "templates/player_heli.json");
  bool rotor = false;
  for (json& t : heli["templates"])
    for (json& c : t["components"])
      if (c.value("type", "") == "AudioSource" && c["fields"].value("clip", "") == "Rotor") {
        c["fields"]["volume"] = 0;
        rotor = true;
      }
  ASSERT_TRUE(rotor) << "no rotor sound in the player's helicopter";
  test::writeFile(to / "templates/player_heli.json", heli.dump());

  // The practice tank ahead falls to three hits, so the blast comes after a
  // short burst; a tank that cannot be destroyed, 45 units from the pad,
  // fires every 4 s.
  json level = readJson(to / "levels/level1.json");
  ASSERT_TRUE(level.contains("units"));
  json& practice = level["units"][0];
  ASSERT_EQ(practice.value("place", ""), "Tank");
  practice["set"]["EnemyAIScript.power"] = 15;
  test::writeFile(to / "levels/level1.json", level.dump());
  addUnit(to, 1,
          {{"place", "Tank"},
           {"at", {25, 0, 40}},
           {"heading", 200},
           {"ground", true},
           {"set", {{"EnemyAIScript.power", 100000}, {"EnemyAIScript.fireDelayTime", 4}}}});
}

// Starts level 1, holds the gun from 1 s to 1.5 s, and after 9 s goes back to
// the menu and quits, on the real clock.
constexpr const char* kScript =
    "@5 click 1\n"
    "1s button MachineGun down\n"
    "1.5s button MachineGun up\n"
    "9s back\n"
    "9.5s click 3\n"
    "11s back\n"
    "11.5s click 10\n";

Wave listen(const test::TempDir& dir, bool soundOff) {
  writeListeningContent(dir / "content");
  fs::create_directories(dir / "data");
  if (soundOff) test::writeFile(dir / "data/prefs.json", R"({"sound": 1})");
  test::writeFile(dir / "flight.script", kScript);
  const fs::path wav = dir / "mix.wav";
  test::writeFile(dir / "alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + wav.string() + "\n");
  const Result r =
      runKestrel({"--data-dir", (dir / "data").string(), "--scene", "2", "--level", "1", "--heli", "0",
                  "--input", (dir / "flight.script").string(), "--width", "320", "--height", "240"},
                 {{"KESTREL_CONTENT", (dir / "content").string()},
                  {"ALSOFT_DRIVERS", "wave"},
                  {"ALSOFT_CONF", (dir / "alsoft.conf").string()}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Wave w;
  std::string why;
  EXPECT_TRUE(readWave(wav, w, why)) << why << "\n" << r.err;
  return w;
}

// The mix is timed by the real clock: under the sanitizers a frame of the
// game can take longer than the longest frame the game counts (a third of a
// second), so game time falls behind the mix and the sounds drift out of their
// windows. The sanitizers' own checks of kestrel run in the other window tests.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_LISTENING_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_LISTENING_SANITIZED 1
#endif
#ifdef KESTREL_LISTENING_SANITIZED
#define NEEDS_THE_REAL_CLOCK() GTEST_SKIP() << "a real-clock mix is not judged in a sanitizer build"
#else
#define NEEDS_THE_REAL_CLOCK() (void)0
#endif

TEST(Listening, GunBlastAndAlarmSoundWhereTheyHappen) {
  NEEDS_A_WINDOW();
  NEEDS_THE_REAL_CLOCK();
  test::TempDir dir("kestrel-listen");
  const Wave w = listen(dir, false);
  ASSERT_GT(w.samples.size(), size_t(w.rate) * 8) << "the mix is shorter than the flight";

  const double t0 = firstSound(w, 0.01);
  ASSERT_GE(t0, 0) << "nothing sounded";
  const double silence = rms(w, 0, std::max(0.0, t0 - 0.1));
  const double gun = rms(w, t0 + 0.05, t0 + 0.45);
  const double blast = rms(w, t0 + 0.75, t0 + 1.2);  // the gun's shots are 0.12 s long
  const double lull = rms(w, t0 + 2.0, t0 + 2.8);    // after the blast, before the first hit
  const double alarm = rms(w, t0 + 4.5, t0 + 7.0);
  SCOPED_TRACE(testing::Message() << "t0 " << t0 << " s; rms: silence " << silence << ", gun " << gun
                                  << ", blast " << blast << ", lull " << lull << ", alarm " << alarm);
  EXPECT_LT(silence, 0.001);
  EXPECT_GT(gun, 0.02);
  EXPECT_GT(blast, 0.002);  // a blast 85 units away, far quieter than the gun at hand
  EXPECT_LT(lull, 0.001);
  EXPECT_GT(alarm, 0.02);
  // The alarm holds: every half second of it is loud.
  for (double t = t0 + 4.5; t < t0 + 7.0; t += 0.5)
    EXPECT_GT(rms(w, t, t + 0.5), 0.01) << "at " << t - t0 << " s";
}

TEST(Listening, SoundSwitchedOffIsNearSilence) {
  NEEDS_A_WINDOW();
  test::TempDir dir("kestrel-listen-off");
  const Wave w = listen(dir, true);
  ASSERT_GT(w.samples.size(), size_t(w.rate) * 8);
  double loudest = 0;
  for (double t = 0; t + 0.25 < double(w.samples.size()) / w.rate; t += 0.25)
    loudest = std::max(loudest, rms(w, t, t + 0.25));
  EXPECT_LT(loudest, 0.001);
}

}  // namespace
}  // namespace kestrel::app
