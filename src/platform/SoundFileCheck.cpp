/*
 * Examines a sound file's bytes before they are used and returns a phrase describing the first
 * problem, or an empty string. An Ogg file is recognised by its opening tag alone, while a WAV has
 * its chunks walked up to the sample data and its format fields checked.
 */
#include "platform/SoundFileCheck.h"

#include <string_view>

namespace platform {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::uint16_t kMaxChannels = 8;
constexpr std::uint32_t kMaxRate = 384000;

// Assembles little-endian bytes whatever the host's order. Neither this nor U16 checks bounds, so
// callers must have made sure the bytes exist; Tag checks for itself.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool Tag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
  return bytes.size() >= at + tag.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, tag.size()) == tag;
}

std::string FormatProblem(std::span<const std::uint8_t> fmt) {
  // The fields read below end at byte 16.
  if (fmt.size() < 16) return "its \"fmt \" chunk is " + std::to_string(fmt.size()) + " bytes, too short";
  const std::uint16_t format = U16(fmt, 0);
  const std::uint16_t channels = U16(fmt, 2);
  const std::uint32_t rate = U32(fmt, 4);
  const std::uint16_t blockAlign = U16(fmt, 12);
  const std::uint16_t bits = U16(fmt, 14);
  if (format != kPcm && format != kFloat && format != kExtensible) {
    return "its sample format " + std::to_string(format) + " is not PCM or float";
  }
  if (channels == 0 || channels > kMaxChannels) return std::to_string(channels) + " channels";
  if (rate == 0 || rate > kMaxRate) return "a rate of " + std::to_string(rate) + " Hz";
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64) return std::to_string(bits) + "-bit samples";
  // A frame holds one sample per channel: 2 channels of 16 bits need 2 * 2 = 4 bytes.
  if (blockAlign != channels * (bits / 8)) {
    return "frames of " + std::to_string(blockAlign) + " bytes for " + std::to_string(channels) + " channels of " +
           std::to_string(bits) + " bits";
  }
  return {};
}

std::string WavProblem(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !Tag(bytes, 8, "WAVE")) return "a RIFF file that is not a WAVE";
  // The RIFF size leaves out its own 8-byte header. Adding that in 64 bits keeps a size near the
  // 32-bit limit from wrapping to a small number that would pass.
  const std::uint64_t declared = std::uint64_t{U32(bytes, 4)} + 8;
  if (declared > bytes.size()) {
    return "it declares " + std::to_string(declared) + " bytes but the file has " + std::to_string(bytes.size());
  }
  // Bytes after the declared end are ignored.
  const std::size_t end = static_cast<std::size_t>(declared);
  bool haveFormat = false;
  for (std::size_t at = 12; at < end;) {
    if (end - at < 8) return "a chunk header is cut off at byte " + std::to_string(at);
    const std::string tag(reinterpret_cast<const char*>(bytes.data()) + at, 4);
    const std::uint32_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    // Compared with what remains, as body + size could overflow where size_t is 32 bits.
    if (size > end - body) {
      return "its \"" + tag + "\" chunk declares " + std::to_string(size) + " bytes but " +
             std::to_string(end - body) + " remain";
    }
    if (tag == "fmt ") {
      if (std::string problem = FormatProblem(bytes.subspan(body, size)); !problem.empty()) return problem;
      haveFormat = true;
    } else if (tag == "data") {
      if (!haveFormat) return "its \"data\" chunk comes before its \"fmt \" chunk";
      // The walk stops at the sample data, so later chunks are not looked at.
      return {};
    }
    // A 5-byte chunk with its body at 20 puts the next header at 26.
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  return haveFormat ? "it has no \"data\" chunk" : "it has no \"fmt \" chunk";
}

}  // namespace

std::string SoundFileCheck::Problem(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxBytes) {
    return std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kMaxBytes) + " a sound may have";
  }
  if (Tag(bytes, 0, "OggS")) return {};
  if (Tag(bytes, 0, "RIFF")) return WavProblem(bytes);
  return "neither a WAV nor an Ogg file";
}

}  // namespace platform
