/*
 * Builds small WAV files in memory, alters them in known ways and checks that the parser either
 * reads them or refuses them with a reason. Edits are made at fixed offsets, and the RIFF size is
 * set again where a longer or shorter file should still count as whole, since the parser takes
 * that size as the end of the sound. Later tests go up a level: first reading files from disk,
 * then clips that name a WAV file and fall back on their recipe when it is missing or damaged. The
 * clip fixture swaps the content folder and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_file.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

// Little-endian field writers over a file's bytes.
void set32(std::string& b, size_t at, uint32_t v) {
  // Overwrites bytes in place, low byte first whatever the machine's own order, so b must already
  // reach to at + 4. For example, 8000 is 0x1F40 and becomes 40 1F 00 00.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
void set16(std::string& b, size_t at, uint16_t v) {
  for (int i = 0; i < 2; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
std::string le32(uint32_t v) {
  std::string s(4, '\0');
  set32(s, 0, v);
  return s;
}
// The RIFF size leaves out the id and the size field, 8 bytes together: goodMono() is 56 bytes
// long and stores 48. Call this after the last change of length.
void fixRiffSize(std::string& b) { set32(b, 4, static_cast<uint32_t>(b.size() - 8)); }

// Offsets in what encodeWav writes: the 16-byte fmt chunk, then data.
constexpr size_t kFormat = 20, kChannels = 22, kRate = 24, kByteRate = 28, kBlock = 32, kBits = 34;
// 36 is 12 bytes of RIFF header, 8 of chunk header and 16 of fmt body; the samples follow the
// 8-byte data header at 44.
constexpr size_t kDataId = 36, kDataSize = 40, kSamples = 44;

std::string goodMono() { return encodeWav(8000, 1, {0.5f, -0.5f, 0.25f, 0, -1, 1}); }

// A chunk of any id, padded to an even size.
std::string chunk(const std::string& id, const std::string& body) {
  // The size field counts the body without its pad: "abc" stores 3 but takes 8 + 3 + 1 = 12 bytes.
  std::string c = id + le32(static_cast<uint32_t>(body.size())) + body;
  if (body.size() % 2) c += '\0';
  return c;
}

TEST(WavFile, ReadsWhatItWrites) {
  WavData w;
  ASSERT_EQ(parseWav(goodMono(), w), "");
  EXPECT_EQ(w.sampleRate, 8000);
  EXPECT_EQ(w.channels, 1);
  ASSERT_EQ(w.frames(), 6u);
  const float expected[] = {0.5f, -0.5f, 0.25f, 0, -1, 1};
  // The tolerance is two 16-bit steps of 1/32768, which leaves room for rounding and for +1, just
  // beyond the largest sample of 32767.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(w.samples[i], expected[i], 1.0f / 16384) << i;

  std::string stereo = encodeWav(44100, 2, {0.1f, -0.1f, 0.2f, -0.2f});
  ASSERT_EQ(parseWav(stereo, w), "");
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.frames(), 2u);
  EXPECT_NEAR(w.samples[1], -0.1f, 1e-4f);
  EXPECT_NEAR(w.samples[2], 0.2f, 1e-4f);
}

TEST(WavFile, SkipsOtherChunksAndToleratesWhatWritersDo) {
  WavData w;
  // An odd-sized LIST chunk (padded) between fmt and data.
  std::string b = goodMono();
  b.insert(kDataId, chunk("LIST", "abc"));
  // Without this the RIFF extent would end 12 bytes early and cut into the data chunk.
  fixRiffSize(b);
  ASSERT_EQ(parseWav(b, w), "");
  EXPECT_EQ(w.frames(), 6u);

  // Bytes after the RIFF extent are not the file's sound.
  b = goodMono() + "trailing";
  // The RIFF size still says 48, which puts the 8 added bytes outside the extent.
  ASSERT_EQ(parseWav(b, w), "");
  EXPECT_EQ(w.frames(), 6u);

  // A last chunk of odd size whose pad byte was left out.
  b = goodMono() + chunk("note", "x");
  b.pop_back();  // the last pad byte left out
  fixRiffSize(b);
  ASSERT_EQ(parseWav(b, w), "");

  // The extensible header with a PCM subformat.
  std::string ext = "RIFF" + le32(0) + "WAVE";
  std::string fmt(40, '\0');
  // An extensible fmt body is 18 bytes plus the 22 announced at offset 16. The other fields still
  // have to agree: 16000 Hz at 2 bytes a frame gives the byte rate of 32000.
  set16(fmt, 0, 0xFFFE);
  set16(fmt, 2, 1);
  set32(fmt, 4, 16000);
  set32(fmt, 8, 32000);
  set16(fmt, 12, 2);
  set16(fmt, 14, 16);
  set16(fmt, 16, 22);
  set16(fmt, 18, 16);
  set16(fmt, 24, 1);  // KSDATAFORMAT_SUBTYPE_PCM begins 01 00
  ext += chunk("fmt ", fmt) + chunk("data", std::string(8, '\0'));
  fixRiffSize(ext);
  ASSERT_EQ(parseWav(ext, w), "");
  EXPECT_EQ(w.sampleRate, 16000);
  EXPECT_EQ(w.frames(), 4u);
}

struct Damage {
  const char* what;
  std::function<std::string()> bytes;
  const char* says;  // a part of the reason
};

// Edits a fresh copy and does not touch the RIFF size, so an edit that changes the length has to
// set it too.
std::string damaged(const std::function<void(std::string&)>& f) {
  std::string b = goodMono();
  f(b);
  return b;
}

TEST(WavFile, DamagedFilesAreRefusedWithAReason) {
  // A row's file has to pass the checks that come before the one it is about, or another reason is
  // reported. The last row uses a rate of 1 Hz, so 601 samples already last 601 s.
  const Damage cases[] = {
      {"empty", [] { return std::string(); }, "too short for a WAV file (0 bytes)"},
      {"11 bytes", [] { return goodMono().substr(0, 11); }, "too short"},
      {"not RIFF", [] { return damaged([](std::string& b) { b.replace(0, 4, "RIFX"); }); }, "not a WAV file"},
      {"not WAVE", [] { return damaged([](std::string& b) { b.replace(8, 4, "AVI "); }); }, "not a WAV file"},
      {"cut short", [] { return goodMono().substr(0, kSamples + 4); },
       "cut short: its RIFF header says 56 bytes"},
      {"RIFF size 2", [] { return damaged([](std::string& b) { set32(b, 4, 2); }); }, "RIFF size of 2"},
      {"RIFF size huge", [] { return damaged([](std::string& b) { set32(b, 4, 0xFFFFFFFFu); }); },
       "cut short"},
      {"fmt of 12 bytes",
       [] {
         std::string b =
             "RIFF" + le32(0) + "WAVE" + chunk("fmt ", std::string(12, '\0')) + chunk("data", "ab");
         fixRiffSize(b);
         return b;
       },
       "fmt chunk of 12 bytes"},
      {"float samples", [] { return damaged([](std::string& b) { set16(b, kFormat, 3); }); },
       "not PCM (format 3)"},
      {"no channels", [] { return damaged([](std::string& b) { set16(b, kChannels, 0); }); },
       "has 0 channels"},
      {"3 channels", [] { return damaged([](std::string& b) { set16(b, kChannels, 3); }); },
       "has 3 channels"},
      {"8 bits", [] { return damaged([](std::string& b) { set16(b, kBits, 8); }); }, "8 bits a sample"},
      {"24 bits", [] { return damaged([](std::string& b) { set16(b, kBits, 24); }); }, "24 bits a sample"},
      {"rate 0", [] { return damaged([](std::string& b) { set32(b, kRate, 0); }); }, "sample rate of 0 Hz"},
      {"rate too high", [] { return damaged([](std::string& b) { set32(b, kRate, 400000); }); },
       "sample rate of 400000 Hz"},
      {"block size", [] { return damaged([](std::string& b) { set16(b, kBlock, 4); }); },
       "block size of 4 bytes"},
      {"byte rate", [] { return damaged([](std::string& b) { set32(b, kByteRate, 8000); }); },
       "byte rate of 8000"},
      {"no fmt",
       [] {
         std::string b = "RIFF" + le32(0) + "WAVE" + chunk("LIST", "abcd");
         fixRiffSize(b);
         return b;
       },
       "has no fmt chunk"},
      {"data before fmt", [] { return damaged([](std::string& b) { b.replace(12, 4, "JUNK"); }); },
       "data chunk before its fmt chunk"},
      {"no data", [] { return damaged([](std::string& b) { b.replace(kDataId, 4, "dat?"); }); },
       "no data chunk"},
      {"data past the end", [] { return damaged([](std::string& b) { set32(b, kDataSize, 1000); }); },
       "\"data\" chunk of 1000 bytes at 36 that runs past the end (12 bytes left)"},
      {"chunk size huge", [] { return damaged([](std::string& b) { set32(b, kDataSize, 0xFFFFFFF0u); }); },
       "runs past the end"},
      {"odd data",
       [] {
         // Three bytes are one and a half frames. The pad byte is left out too, but that is
         // accepted on a last chunk, so the part frame is what gets reported.
         std::string b = goodMono();
         b.resize(kSamples + 3);
         set32(b, kDataSize, 3);
         fixRiffSize(b);
         return b;
       },
       "3 bytes, not a whole number of 2-byte frames"},
      {"no samples", [] { return encodeWav(8000, 1, {}); }, "has no samples"},
      {"two fmt chunks",
       [] {
         std::string b = goodMono();
         // 24 bytes from offset 12 are the whole fmt chunk, 8 of header and 16 of body.
         b.insert(kDataId, b.substr(12, 24));
         fixRiffSize(b);
         return b;
       },
       "two fmt chunks"},
      {"two data chunks",
       [] {
         std::string b = goodMono();
         // Copies the data chunk, header and all. Without the new RIFF size the copy would lie
         // outside the extent and be ignored.
         b += b.substr(kDataId);
         fixRiffSize(b);
         return b;
       },
       "two data chunks"},
      {"stray bytes",
       [] {
         // Three bytes are too few for an 8-byte chunk header. Counting them in the RIFF size is
         // what makes them stray bytes rather than ignored trailing ones.
         std::string b = goodMono() + "abc";
         fixRiffSize(b);
         return b;
       },
       "3 stray bytes at 56"},
      {"binary chunk id",
       [] {
         std::string b = goodMono();
         b[kDataId] = '\x01';
         // A chunk with an unknown id is normally skipped, so the size has to run past the end to
         // get the id into a message. The unprintable byte makes it appear in hex: 01, then "ata"
         // as 61 74 61.
         set32(b, kDataSize, 5000);
         return b;
       },
       "0x01617461 chunk"},
      {"extensible, not PCM",
       [] {
         std::string b = "RIFF" + le32(0) + "WAVE";
         std::string fmt(40, '\0');
         set16(fmt, 0, 0xFFFE);
         set16(fmt, 2, 1);
         set32(fmt, 4, 8000);
         set32(fmt, 8, 16000);
         set16(fmt, 12, 2);
         set16(fmt, 14, 16);
         set16(fmt, 18, 16);
         // The subformat at offset 24 decides for an extensible header, so 3 is refused here where
         // 1 was read above.
         set16(fmt, 24, 3);
         b += chunk("fmt ", fmt) + chunk("data", "ab");
         fixRiffSize(b);
         return b;
       },
       "extensible format 3"},
      {"extensible, short",
       [] {
         // With only 16 bytes the chunk ends before offset 24, where the subformat would be.
         std::string b = goodMono();
         set16(b, kFormat, 0xFFFE);
         return b;
       },
       "extensible fmt chunk of 16 bytes"},
      {"longer than a clip may be", [] { return encodeWav(1, 1, std::vector<float>(601)); },
       "too long: 601 frames"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    WavData w;
    // Stands for samples left from an earlier read, so the last check shows that a refusal clears
    // them.
    w.samples = {1};
    std::string why = parseWav(d.bytes(), w);
    EXPECT_NE(why.find(d.says), std::string::npos) << why;
    EXPECT_TRUE(w.samples.empty()) << "nothing is kept from a refused file";
  }
}

TEST(WavFile, OnlyRegularFilesAreRead) {
  test::TempDir dir;
  WavData w;
  std::string why;
  EXPECT_FALSE(readWavFile(dir.path(), w, why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  EXPECT_FALSE(readWavFile(dir / "none.wav", w, why));
  std::ofstream(dir / "ok.wav", std::ios::binary) << goodMono();
  EXPECT_TRUE(readWavFile(dir / "ok.wav", w, why)) << why;
  EXPECT_EQ(w.frames(), 6u);
}

// Clips that name a WAV file: the file's samples when it is there and whole,
// else the clip's recipe, with a line that says why.
class WavClips : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "sounds/voice");
    std::ofstream(dir / "sounds/sounds.json") << R"({ "clips": {
      "Spoken":  { "length": 0.5, "wav": "voice/line.wav", "synth": { "freq": 600 } },
      "Broken":  { "length": 0.5, "wav": "voice/broken.wav", "synth": { "freq": 600 } },
      "Absent":  { "length": 0.4, "loop": true, "wav": "voice/absent.wav", "synth": { "freq": 500 } },
      "Outside": { "length": 0.5, "wav": "../secrets.wav" },
      "Rooted":  { "length": 0.5, "wav": "/tmp/x.wav" },
      "Number":  { "length": 0.5, "wav": 3 }
    } })";
    // 2205 frames at 11025 Hz last 0.2 s, unlike the entry's 0.5 s, so the length tells whether
    // the file or the recipe was used.
    std::ofstream(dir / "sounds/voice/line.wav", std::ios::binary)
        << encodeWav(11025, 1, std::vector<float>(2205, 0.25f));
    std::string broken = goodMono();
    set16(broken, kBits, 8);
    std::ofstream(dir / "sounds/voice/broken.wav", std::ios::binary) << broken;
    Content::setDir(dir.path());
  }
  void TearDown() override { Content::setDir(saved_); }

  test::TempDir dir;
  LogCapture log;

 private:
  std::filesystem::path saved_ = Content::dir();
};

TEST_F(WavClips, AFileReplacesTheRecipe) {
  auto spoken = AudioClip::load("Spoken");
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->sampleRate(), 11025);
  EXPECT_FLOAT_EQ(spoken->length(), 0.2f) << "the file's length, not the entry's";
  ASSERT_EQ(spoken->samples().size(), 2205u);
  EXPECT_NEAR(spoken->samples()[100], 0.25f, 1e-4f);
  EXPECT_EQ(AudioClip::load("Spoken"), spoken);
}

TEST_F(WavClips, ADamagedFileIsNamedAndTheRecipePlays) {
  auto broken = AudioClip::load("Broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_FLOAT_EQ(broken->length(), 0.5f);
  EXPECT_EQ(broken->samples().size(), static_cast<size_t>(0.5 * AudioClip::kDefaultSampleRate));
  EXPECT_EQ(log.count("Sounds: " + (dir / "sounds/voice/broken.wav").string() +
                      " has 8 bits a sample; only 16 are read; clip 'Broken' plays its recipe"),
            1);
}

TEST_F(WavClips, AMissingFileIsANoteAndTheRecipePlays) {
  auto absent = AudioClip::load("Absent");
  ASSERT_NE(absent, nullptr);
  EXPECT_TRUE(absent->loop());
  EXPECT_FLOAT_EQ(absent->length(), 0.4f);
  EXPECT_FALSE(absent->samples().empty());
  EXPECT_EQ(log.count("Sounds: clip 'Absent': no voice/absent.wav in", true), 1);
  // The test loads only 'Absent', so these errors come from checking the entries when the list is
  // read, not when a clip is asked for.
  EXPECT_EQ(log.errors(), 3) << "only the three bad entries are errors";
}

TEST_F(WavClips, AFileNameMustStayInTheSoundsFolder) {
  for (const char* name : {"Outside", "Rooted", "Number"}) EXPECT_EQ(AudioClip::load(name), nullptr) << name;
  EXPECT_EQ(log.count("Sounds: " + (dir / "sounds/sounds.json").string() +
                          ": clip 'Outside' wav must name a file inside the sounds folder",
                      true),
            1);
  EXPECT_EQ(
      log.count("Sounds: " + (dir / "sounds/sounds.json").string() + ": clip 'Number' wav must be the name",
                true),
      1);
  // Still three after all three loads: a refused entry is reported once, not again when it is
  // asked for.
  EXPECT_EQ(log.errors(), 3);
}

}  // namespace
}  // namespace kestrel
