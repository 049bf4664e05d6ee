// Looks at a sound file's bytes before SDL_mixer decodes them. SDL's readers trust the sizes a
// file declares (a 172-byte WAV can ask for 4 GB), so a WAV's RIFF, "fmt " and "data" chunks must
// fit inside the file and describe plain PCM or float samples; an Ogg stream is passed on as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

class SoundFileCheck {
 public:
  // The largest sound file read at all; the game's own are a few hundred kilobytes.
  static constexpr std::size_t kMaxBytes = 16u << 20;

  // Empty when the bytes may be decoded, otherwise what is wrong with them.
  static std::string Problem(std::span<const std::uint8_t> bytes);
};

}  // namespace platform
