// The backend used when no sound device is installed: nothing is heard. A looping voice plays
// until stopped; a one-shot ends at once, since no audio time passes without a device.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
 public:
  Voice Play(const AudioClip& clip, bool loop, float volume) override;
  void Stop(Voice voice) override { std::erase(looping, voice); }
  void SetVolume(Voice, float) override {}
  bool IsPlaying(Voice voice) const override {
    return std::find(looping.begin(), looping.end(), voice) != looping.end();
  }

 private:
  // A handful at most (held beams); a kept list does not allocate for each new loop.
  std::vector<Voice> looping;
  Voice nextVoice = 1;
};

}  // namespace engine
