/*
 * Plays through whichever backend is current and keeps the voice of the main clip only. Play stops
 * the previous voice first, so at most one is held. One-shot voices are not kept, so they cannot
 * be stopped or change volume later.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  // Remembered so that LateUpdate calls the backend only when the volume differs from the one last
  // sent.
  appliedVolume = EffectiveVolume();
  voice = AudioBackend::Current().Play(*clip, loop, appliedVolume);
}

void AudioSource::Stop() {
  if (voice != 0) AudioBackend::Current().Stop(voice);
  voice = 0;
}

bool AudioSource::IsPlaying() const { return voice != 0 && AudioBackend::Current().IsPlaying(voice); }

// Scales the source's own volume: volume 0.5 with scale 0.5 plays at 0.25.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !IsActiveAndEnabled()) return;
  AudioBackend::Current().Play(*oneShot, false, EffectiveVolume() * std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  // Volume and mute are plain fields; a change reaches the playing clip within the frame.
  if (voice == 0 || EffectiveVolume() == appliedVolume) return;
  appliedVolume = EffectiveVolume();
  AudioBackend::Current().SetVolume(voice, appliedVolume);
}

}  // namespace engine
