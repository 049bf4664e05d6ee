// Plays sounds from a scene object: one clip that can loop (Play/Stop), and overlapping
// one-shots of any clip. Disabling the object stops its clip; one-shots run to their end.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;  // default none
  bool loop = false;                // default false
  float volume = 1.0f;              // 0..1, default 1; applies to the clip and to later one-shots
  bool mute = false;                // default false
  bool playOnAwake = false;         // default false: starts the clip whenever the source is enabled

  // Starts `clip` from its beginning, stopping the previous play of it.
  void Play();
  void Stop();
  // Whether `clip` is playing (one-shots are not counted).
  bool IsPlaying() const;
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  float EffectiveVolume() const;

  AudioBackend::Voice voice = 0;
  float appliedVolume = 1.0f;
};

}  // namespace engine
