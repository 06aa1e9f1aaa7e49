#pragma once
// 16-bit PCM WAV files (RIFF "WAVE", mono or stereo), the one sound file
// format clips may come from (spoken lines made at build time). Every header
// field is checked against the others and against the file's size, so a cut
// short or damaged file is refused with a reason instead of read past its end.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct WavData {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, -1..1
  size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// What a clip file may hold: as long as a clip may last, and no bigger than
// other content files.
constexpr double kMaxWavSeconds = 600;
constexpr double kMaxWavFrames = 600.0 * 48000;

// Reads the bytes of a WAV file into out. Returns an empty string when they
// are usable, else what is wrong, in words that follow the file's name
// ("has a fmt chunk of 12 bytes; PCM needs at least 16").
std::string parseWav(std::string_view bytes, WavData& out);

// Reads and parses `file` (a regular file of at most the content cap). On
// failure `why` says what is wrong, to follow the file's name.
bool readWavFile(const std::filesystem::path& file, WavData& out, std::string& why);

// The bytes of a 16-bit PCM WAV file of these samples (clamped to -1..1):
// for tools and tests that listen to what the synthesiser makes.
std::string encodeWav(int sampleRate, int channels, const std::vector<float>& samples);

}  // namespace kestrel
