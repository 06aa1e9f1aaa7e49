/*
 * Converts between WAV bytes and float samples, for 16-bit PCM in one or two channels. parseWav
 * walks the chunks of a byte buffer, has parseFormat check the fmt chunk, and converts the data
 * chunk once the whole file has passed. readWavFile feeds it a file's bytes, and encodeWav builds
 * such bytes in memory. Problems are returned as phrases without a subject ("has no samples"), and
 * an empty string means success.
 */
#include "platform/audio/wav_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/core/file_read.h"

namespace kestrel {
namespace {

uint32_t u32(std::string_view b, size_t at) {
  // Bytes are combined low first, whatever the host's order. Going through unsigned char stops a
  // byte like 0xff from being sign-extended over the others. Nothing checks the bounds, so the
  // caller must know that at + 4 bytes exist.
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}
uint16_t u16(std::string_view b, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(b[at + i])); };
  return static_cast<uint16_t>(byte(0) | byte(1) << 8);
}

std::string n(uint64_t v) { return std::to_string(v); }

// A chunk id for messages: printable, or its bytes in hex.
std::string idText(std::string_view id) {
  // One unprintable byte turns the whole id to hex: 00 01 02 ff becomes 0x000102ff. Where char is
  // signed, bytes from 0x80 are negative and caught by the first test.
  for (char c : id)
    if (c < 0x20 || c > 0x7e) {
      static const char* kHex = "0123456789abcdef";
      std::string hex = "0x";
      for (char x : id) {
        hex += kHex[(static_cast<unsigned char>(x) >> 4) & 15];
        hex += kHex[static_cast<unsigned char>(x) & 15];
      }
      return hex;
    }
  return "\"" + std::string(id) + "\"";
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
  int channels = 0;
  int sampleRate = 0;
  // Bytes per frame, that is, one sample for each channel.
  int blockAlign = 0;
};

// Fills f only after every check has passed. The length test comes first because the fields read
// below reach up to byte 16.
std::string parseFormat(std::string_view c, Format& f) {
  if (c.size() < 16) return "has a fmt chunk of " + n(c.size()) + " bytes; PCM needs at least 16";
  uint16_t tag = u16(c, 0);
  uint16_t channels = u16(c, 2);
  uint32_t rate = u32(c, 4);
  uint32_t byteRate = u32(c, 8);
  uint16_t blockAlign = u16(c, 12);
  uint16_t bits = u16(c, 14);
  if (tag == kFormatExtensible) {
    // The extensible header names the real format in the first two bytes of its GUID.
    if (c.size() < 40) return "has an extensible fmt chunk of " + n(c.size()) + " bytes; it needs 40";
    // Bytes 18 and 24 exist only in the longer header, hence the length test above. The plain bits
    // field must still be 16 as well, which is checked further down.
    uint16_t valid = u16(c, 18);
    if (u16(c, 24) != kFormatPcm) return "is not PCM (extensible format " + n(u16(c, 24)) + ")";
    if (valid != 16) return "has " + n(valid) + " valid bits a sample; only 16 are read";
  } else if (tag != kFormatPcm) {
    return "is not PCM (format " + n(tag) + "); only 16-bit PCM is read";
  }
  if (channels != 1 && channels != 2) return "has " + n(channels) + " channels; only 1 or 2 are read";
  if (bits != 16) return "has " + n(bits) + " bits a sample; only 16 are read";
  if (rate < 1 || rate > 384000) return "has a sample rate of " + n(rate) + " Hz; 1 to 384000 are read";
  // 2 for mono, 4 for stereo. parseWav divides by this value, so the check also rules out zero.
  if (blockAlign != channels * 2)
    return "has a block size of " + n(blockAlign) + " bytes; " + n(channels) +
           " channel(s) of 16 bits take " + n(channels * 2);
  // Not used later, but a mismatch means the header contradicts itself. 44100 Hz stereo must say
  // 176400.
  if (byteRate != static_cast<uint64_t>(rate) * blockAlign)
    return "has a byte rate of " + n(byteRate) + "; " + n(rate) + " Hz of " + n(blockAlign) +
           "-byte frames is " + n(static_cast<uint64_t>(rate) * blockAlign);
  f.channels = channels;
  f.sampleRate = static_cast<int>(rate);
  f.blockAlign = blockAlign;
  return {};
}

}  // namespace

std::string parseWav(std::string_view b, WavData& out) {
  // Cleared first and filled only at the end, so a failed parse leaves it empty.
  out = {};
  if (b.size() < 12) return "is too short for a WAV file (" + n(b.size()) + " bytes)";
  if (b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return "is not a WAV file (no RIFF WAVE header)";
  // Held in 64 bits so that adding 8 cannot wrap for a size near 4 GiB.
  const uint64_t riffSize = u32(b, 4);
  if (riffSize < 4) return "has a RIFF size of " + n(riffSize) + "; at least 4";
  if (riffSize + 8 > b.size())
    return "is cut short: its RIFF header says " + n(riffSize + 8) + " bytes, the file has " + n(b.size());
  // The size field leaves out the first 8 bytes. Anything in the buffer beyond this point is
  // ignored.
  const size_t end = static_cast<size_t>(riffSize + 8);

  std::optional<Format> format;
  std::string_view data;
  bool haveData = false;
  for (size_t at = 12; at < end;) {
    // Guarantees the id and size can be read, and that body does not pass end.
    if (end - at < 8)
      return "has " + n(end - at) + " stray bytes at " + n(at) + ", too few for a chunk header";
    std::string_view id = b.substr(at, 4);
    const uint64_t size = u32(b, at + 4);
    const size_t body = at + 8;
    // Compared with the room left, so no sum can overflow and the substr below gets its full size.
    if (size > end - body)
      return "has a " + idText(id) + " chunk of " + n(size) + " bytes at " + n(at) +
             " that runs past the end (" + n(end - body) + " bytes left)";
    std::string_view chunk = b.substr(body, static_cast<size_t>(size));
    if (id == "fmt ") {
      if (format) return "has two fmt chunks";
      Format f;
      if (std::string problem = parseFormat(chunk, f); !problem.empty()) return problem;
      format = f;
    } else if (id == "data") {
      if (haveData) return "has two data chunks";
      if (!format) return "has its data chunk before its fmt chunk";
      // A view into b, not a copy; it is read again for the conversion at the end.
      data = chunk;
      haveData = true;
    }
    // Chunks are padded to an even size; a writer may leave out the last pad byte.
    at = body + static_cast<size_t>(size);
    // A 5-byte chunk whose body starts at 20 ends at 25, and the next header is at 26.
    if (size % 2 == 1 && at < end) ++at;
  }
  if (!format) return "has no fmt chunk";
  if (!haveData) return "has no data chunk";
  if (data.size() % static_cast<size_t>(format->blockAlign) != 0)
    return "has a data chunk of " + n(data.size()) + " bytes, not a whole number of " +
           n(format->blockAlign) + "-byte frames";
  const size_t frames = data.size() / static_cast<size_t>(format->blockAlign);
  if (frames == 0) return "has no samples";
  // The time limit catches what the frame count lets through at low rates: 1000 frames at 1 Hz
  // last 1000 s.
  if (static_cast<double>(frames) > kMaxWavFrames ||
      static_cast<double>(frames) / format->sampleRate > kMaxWavSeconds)
    return "is too long: " + n(frames) + " frames at " + n(format->sampleRate) + " Hz; at most " +
           n(static_cast<uint64_t>(kMaxWavSeconds)) + " s and " + n(static_cast<uint64_t>(kMaxWavFrames)) +
           " frames";

  out.sampleRate = format->sampleRate;
  out.channels = format->channels;
  out.samples.resize(frames * static_cast<size_t>(format->channels));
  // The int16_t cast restores the sign: 0x8000 becomes -32768 and then -1.0, while the largest
  // value, 32767, stays just below 1.
  for (size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = static_cast<float>(static_cast<int16_t>(u16(data, i * 2))) / 32768.0f;
  return {};
}

bool readWavFile(const std::filesystem::path& file, WavData& out, std::string& why) {
  std::string bytes;
  if (readRegularFile(file, kMaxContentFileBytes, bytes, why) != FileReadResult::Ok) return false;
  // Replaces whatever why held, so it is empty after a success.
  why = parseWav(bytes, out);
  return why.empty();
}

std::string encodeWav(int sampleRate, int channels, const std::vector<float>& samples) {
  std::string b;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto put16 = [&](uint32_t v) {
    for (int i = 0; i < 2; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  // Two bytes a sample make this even, so the data chunk needs no pad byte.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  b += "RIFF";
  // Counts all that follows this field: WAVE, the fmt header and body, the data header and the
  // samples. 100 mono samples give 236, in a file of 244 bytes.
  put32(4 + 8 + 16 + 8 + dataBytes);
  b += "WAVEfmt ";
  put32(16);
  put16(kFormatPcm);
  put16(static_cast<uint32_t>(channels));
  put32(static_cast<uint32_t>(sampleRate));
  // This and the block size must agree with the rate and channels, or parseFormat refuses the
  // result.
  put32(static_cast<uint32_t>(sampleRate) * blockAlign);
  put16(blockAlign);
  put16(16);
  b += "data";
  put32(dataBytes);
  for (float s : samples) {
    // Clamped first, as a larger value would not fit 16 bits and would wrap to a wrong sample.
    float c = s > 1 ? 1.0f : (s < -1 ? -1.0f : s);
    // Scaled by 32767 but read back over 32768, so 1.0 returns as about 0.99997, while 0.5 rounds
    // to 16384 and returns exactly.
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return b;
}

}  // namespace kestrel
