// The sound device through SDL2_mixer: decodes a clip on its first play and keeps it, and
// plays every voice on a mixer channel of its own, so one-shots overlap. Without a usable
// device it falls back to SDL's dummy driver, and failing that stays muted; either way it
// says so in one log line and never fails the game.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace platform {

class SdlMixerAudio final : public engine::AudioBackend {
 public:
  static constexpr int kChannels = 32;

  // Opens the device (or the fallbacks) and installs itself as the engine's backend.
  static std::unique_ptr<SdlMixerAudio> Open();
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  bool Muted() const { return !opened; }

  Voice Play(const engine::AudioClip& clip, bool loop, float volume) override;
  void Stop(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  bool IsPlaying(Voice voice) const override;

 private:
  SdlMixerAudio() = default;
  bool OpenDevice();
  Mix_Chunk* Chunk(const engine::AudioClip& clip);
  // The channel a voice plays on, or -1 when that voice is over and the channel moved on.
  int ChannelOf(Voice voice) const;

  bool opened = false;
  std::unordered_map<std::uint64_t, Mix_Chunk*> chunks;  // by clip id; null: could not be decoded
  std::vector<std::uint32_t> generation = std::vector<std::uint32_t>(kChannels, 0);
};

}  // namespace platform
