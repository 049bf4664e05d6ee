// The sound device in the browser: Web Audio through a few lines of JavaScript. A clip is read
// from the page's file system and decoded by the browser on its first play (decoding takes a
// moment, so a first play starts once it is done); every voice is a source of its own, so
// one-shots overlap. Browsers start sound only after the player's first touch or click: until
// then, and when the page has no Web Audio, nothing plays (Play answers 0), as when muted.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace platform {

class WebAudio final : public engine::AudioBackend {
 public:
  // Installs itself as the engine's backend.
  static std::unique_ptr<WebAudio> Open();
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  Voice Play(const engine::AudioClip& clip, bool loop, float volume) override;
  void Stop(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  bool IsPlaying(Voice voice) const override;

 private:
  WebAudio() = default;
};

}  // namespace platform
