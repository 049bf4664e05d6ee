/*
 * Checks what audio sources ask of the audio device, through a backend that makes no sound and
 * keeps one record per voice. The fixture installs that backend before it creates a looping
 * source, so each play, stop and volume change lands in a map the tests read by voice number.
 * Numbers count up from 1 in the order of the plays, which is why a test can name voice 2 or 3
 * directly. The last test stands outside the fixture and talks to whichever backend is current.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/EngineFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Records what sources ask of the device.
class RecordingBackend final : public AudioBackend {
 public:
  struct VoiceState {
    std::uint64_t clip;
    bool loop;
    float volume;
    bool playing = true;
  };
  // Entries are not erased on Stop, so the size of the map counts every play since the test began,
  // not the voices still sounding.
  Voice Play(const AudioClip& clip, bool loop, float volume) override {
    voices[next] = {clip.id, loop, volume};
    return next++;
  }
  void Stop(Voice v) override { voices.at(v).playing = false; }
  void SetVolume(Voice v, float volume) override { voices.at(v).volume = volume; }
  // The count comes first because at() throws for a number that was never handed out; such a voice
  // simply reads as not playing.
  bool IsPlaying(Voice v) const override { return voices.count(v) && voices.at(v).playing; }
  std::map<Voice, VoiceState> voices;
  Voice next = 1;
};

class AudioSourceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AudioBackend::Install(&backend);
    source = GameObject::Create("Beam")->AddComponent<AudioSource>();
    source->clip = AudioClip::LoadFile("beam.wav");
    source->loop = true;
  }
  // The engine goes down before the backend is taken out, so a source that stops its voice during
  // teardown still has this one to call.
  void TearDown() override {
    EngineTest::TearDown();
    AudioBackend::Install(nullptr);
  }
  RecordingBackend backend;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> boom = AudioClip::LoadFile("boom.wav");
};

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStoppedOrDisabled) {
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  ASSERT_EQ(backend.voices.size(), 1u);
  EXPECT_TRUE(backend.voices[1].loop);
  source->Play();  // a restart replaces the previous play instead of stacking a second loop
  EXPECT_FALSE(backend.voices[1].playing);
  EXPECT_TRUE(backend.voices[2].playing);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  source->gameObject->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndSurviveTheClip) {
  source->Play();
  source->volume = 0.5f;
  source->PlayOneShot(boom, 0.5f);
  source->PlayOneShot(boom);
  ASSERT_EQ(backend.voices.size(), 3u);
  EXPECT_EQ(backend.voices[2].clip, boom->id);
  EXPECT_FALSE(backend.voices[2].loop);
  // The source's volume and the shot's own scale multiply: 0.5 * 0.5 = 0.25. The second shot
  // passes no scale and lands at 0.5, so the default scale is 1.
  EXPECT_FLOAT_EQ(backend.voices[2].volume, 0.25f);
  EXPECT_FLOAT_EQ(backend.voices[3].volume, 0.5f);
  source->Stop();
  EXPECT_TRUE(backend.voices[2].playing);
  EXPECT_TRUE(backend.voices[3].playing);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachThePlayingClip) {
  source->Play();
  source->volume = 0.3f;
  // volume and mute are plain fields, so a change reaches a voice that is already playing only
  // when a frame runs.
  Step();
  EXPECT_FLOAT_EQ(backend.voices[1].volume, 0.3f);
  source->mute = true;
  Step();
  EXPECT_FLOAT_EQ(backend.voices[1].volume, 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEveryEnable) {
  GameObject* go = GameObject::Create("Hum");
  go->SetActive(false);
  auto* hum = go->AddComponent<AudioSource>();
  hum->clip = boom;
  hum->loop = true;
  hum->playOnAwake = true;
  go->SetActive(true);
  EXPECT_TRUE(hum->IsPlaying());
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(hum->IsPlaying());
  // One voice for each of the two activations; the fixture's own source is never played here.
  EXPECT_EQ(backend.voices.size(), 2u);
}

TEST(SilentAudio, LoopsPlayUntilStoppedAndOneShotsEndAtOnce) {
  AudioBackend& silent = AudioBackend::Current();
  const auto clip = AudioClip::LoadFile("x.wav");
  const auto loop = silent.Play(*clip, true, 1.0f);
  const auto once = silent.Play(*clip, false, 1.0f);
  EXPECT_TRUE(silent.IsPlaying(loop));
  EXPECT_FALSE(silent.IsPlaying(once));
  silent.Stop(loop);
  EXPECT_FALSE(silent.IsPlaying(loop));
}

}  // namespace
}  // namespace engine
