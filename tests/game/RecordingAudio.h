// Test support: a sound device that records every voice it is asked to play, installed for the
// lifetime of the object (the silent device comes back afterwards).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"

namespace crater_test {

class RecordingAudio final : public engine::AudioBackend {
 public:
  struct Voice {
    std::uint64_t clip;
    bool loop;
    bool playing = true;
  };

  RecordingAudio() { engine::AudioBackend::Install(this); }
  ~RecordingAudio() override { engine::AudioBackend::Install(nullptr); }
  RecordingAudio(const RecordingAudio&) = delete;
  RecordingAudio& operator=(const RecordingAudio&) = delete;

  AudioBackend::Voice Play(const engine::AudioClip& clip, bool loop, float) override {
    voices.push_back({clip.id, loop});
    return voices.size();
  }
  void Stop(AudioBackend::Voice voice) override { voices.at(voice - 1).playing = false; }
  void SetVolume(AudioBackend::Voice, float) override {}
  bool IsPlaying(AudioBackend::Voice voice) const override {
    return voice > 0 && voice <= voices.size() && voices[voice - 1].playing;
  }

  // How many voices played the clip at that resource path ("Sound/Boom_TNT").
  int PlaysOf(std::string_view path) const {
    std::shared_ptr<engine::AudioClip> clip = engine::Resources::Load<engine::AudioClip>(path);
    int plays = 0;
    for (const Voice& voice : voices) plays += clip && voice.clip == clip->id ? 1 : 0;
    return plays;
  }

  std::vector<Voice> voices;
};

}  // namespace crater_test
