// The backend used when no sound device is installed: nothing is heard. A looping voice plays
// until stopped; a one-shot ends at once, since no audio time passes without a device.
#pragma once

#include <unordered_set>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
 public:
  Voice Play(const AudioClip& clip, bool loop, float volume) override;
  void Stop(Voice voice) override { looping.erase(voice); }
  void SetVolume(Voice, float) override {}
  bool IsPlaying(Voice voice) const override { return looping.count(voice) > 0; }

 private:
  std::unordered_set<Voice> looping;
  Voice nextVoice = 1;
};

}  // namespace engine
