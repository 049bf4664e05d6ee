// The sound device the engine plays through. The platform installs a real one; without it
// (headless runs, tests) a silent backend keeps the bookkeeping, so sources behave the same.
#pragma once

#include <cstdint>

namespace engine {

class AudioClip;

class AudioBackend {
 public:
  using Voice = std::uint64_t;  // 0: no voice
  virtual ~AudioBackend() = default;

  // Starts the clip; several voices of one clip overlap. Returns 0 when nothing could play.
  virtual Voice Play(const AudioClip& clip, bool loop, float volume) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  // False for 0, for a stopped voice and for one that has finished.
  virtual bool IsPlaying(Voice voice) const = 0;

  // The installed backend, or the silent one.
  static AudioBackend& Current();
  // Null restores the silent backend. The caller keeps ownership and uninstalls before deleting.
  static void Install(AudioBackend* backend);
};

}  // namespace engine
