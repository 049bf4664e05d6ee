/*
 * Gives each play a new nonzero voice but remembers only looping ones.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

AudioBackend::Voice SilentAudioBackend::Play(const AudioClip&, bool loop, float) {
  const Voice voice = nextVoice++;
  if (loop) looping.push_back(voice);
  return voice;
}

}  // namespace engine
