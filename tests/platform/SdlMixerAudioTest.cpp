/*
 * These tests play real and broken sound files through SdlMixerAudio and check voice ids, log
 * lines and open file descriptors. Opening the backend installs it as the current
 * engine::AudioBackend, and destroying it puts a silent one in its place, so the fixture's pointer
 * decides which backend answers. Sounds are written to the temporary directory first, loaded as
 * clips and then played. A voice id of 0 means that nothing was started.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/TempDir.h"
#include "engine/core/Log.h"
#include "platform/SdlMixerAudio.h"

namespace platform {
namespace {

// A mono 16-bit sine of `seconds` as a WAV file.
std::filesystem::path WriteTone(const std::string& name, float seconds) {
  // The process id keeps test processes running side by side from overwriting each other's files.
  // Within one process, a repeated name replaces the earlier file.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("crater-" + std::to_string(::getpid()) + "-" + name + ".wav");
  const std::uint32_t rate = 22050;
  // The fraction is cut off: 0.003 seconds give 66 samples, which is 132 bytes of sound.
  const auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
  std::vector<std::int16_t> pcm(samples);
  for (std::uint32_t i = 0; i < samples; ++i) pcm[i] = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.1));
  auto u32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 leading bytes: 36 header bytes follow it, then the sound.
  // With 66 samples that is 168 in a file of 176 bytes.
  u32(out, 36 + samples * 2);
  out.write("WAVEfmt ", 8);
  // The format chunk has 16 bytes: PCM, one channel, sample rate, bytes per second, 2 bytes per
  // sample frame and 16 bits per sample.
  u32(out, 16);
  u16(out, 1);
  u16(out, 1);
  u32(out, rate);
  u32(out, rate * 2);
  u16(out, 2);
  u16(out, 16);
  // This tag starts at byte 36 and puts the data length at byte 40, where the hostile-file test
  // overwrites it. A change to the header layout has to be carried over there.
  out.write("data", 4);
  u32(out, samples * 2);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
  return file;
}

std::filesystem::path WriteBytes(const std::string& name, const std::string& bytes) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("crater-" + std::to_string(::getpid()) + "-" + name);
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// The directory iterator's own descriptor is counted as well. That adds the same to each call, so
// only differences between two counts mean anything.
int OpenFileCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class SdlMixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = SdlMixerAudio::Open();
    // Skipping in SetUp also keeps the test body from running, so the tests can rely on a backend
    // that is not muted.
    if (audio->Muted()) GTEST_SKIP() << "Even SDL's dummy audio driver could not be opened here.";
  }
  std::unique_ptr<SdlMixerAudio> audio;
};

TEST_F(SdlMixerAudioTest, OneShotsOverlapAndLoopsStopOnRequest) {
  EXPECT_EQ(&engine::AudioBackend::Current(), audio.get());
  // A full second of sound keeps both voices going while the checks below run.
  const auto boom = engine::AudioClip::LoadFile(WriteTone("boom", 1.0f));
  const auto first = audio->Play(*boom, false, 1.0f);
  const auto second = audio->Play(*boom, false, 0.5f);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(audio->IsPlaying(first));
  EXPECT_TRUE(audio->IsPlaying(second));
  // Ids belong to voices, not clips: stopping one leaves the other playing, though both come from
  // the same clip.
  audio->Stop(first);
  EXPECT_FALSE(audio->IsPlaying(first));
  EXPECT_TRUE(audio->IsPlaying(second));

  const auto hum = engine::AudioClip::LoadFile(WriteTone("hum", 0.05f));
  const auto loop = audio->Play(*hum, true, 1.0f);
  EXPECT_TRUE(audio->IsPlaying(loop));
  audio->Stop(loop);
  EXPECT_FALSE(audio->IsPlaying(loop));
  audio->Stop(loop);  // stopping again, or a voice whose channel was reused, is harmless
}

TEST_F(SdlMixerAudioTest, UndecodableClipIsSilentWithOneLogLine) {
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "crater-not-a-sound.wav";
  std::ofstream(file) << "this is not audio";
  const auto clip = engine::AudioClip::LoadFile(file);
  engine::LogCapture log;
  EXPECT_EQ(audio->Play(*clip, false, 1.0f), 0u);
  // The second attempt fails again but adds no log line. The silence is per clip object: fresh
  // clips of the same file are logged anew, as the next test expects.
  EXPECT_EQ(audio->Play(*clip, true, 1.0f), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not be decoded"), 1);
}

// Files that fail to decode, each loaded as a fresh clip many times: every one is logged, plays
// nothing and leaves no file open.
TEST_F(SdlMixerAudioTest, HostileFilesPlayNothingAndLeaveNoFileOpen) {
  std::string hugeData = engine::TempDir::Read(WriteTone("huge-data", 0.003f));
  hugeData.replace(40, 4, "\x83\xff\xff\xff");  // a data chunk of 4294967171 bytes
  std::string riffTooLong = engine::TempDir::Read(WriteTone("riff-too-long", 0.01f));
  riffTooLong.replace(4, 4, "\x00\x00\x00\x40");
  // The cut file ends after 20 bytes, before its data chunk, so only huge-data.wav can report the
  // patched length. The last path is never written and stands for a missing file.
  const std::vector<std::filesystem::path> files = {
      WriteBytes("text.wav", "this is not audio"),
      WriteBytes("huge-data.wav", hugeData),
      WriteBytes("riff-too-long.wav", riffTooLong),
      WriteBytes("cut.wav", hugeData.substr(0, 20)),
      WriteBytes("fake.ogg", "OggS but nothing after it"),
      std::filesystem::path(::testing::TempDir()) / "crater-no-such-sound.wav",
  };
  constexpr int kRounds = 20;
  engine::LogCapture log;
  // Taken once all the files are written and closed, so a higher count afterwards can only come
  // from loading or playing.
  const int before = OpenFileCount();
  for (int round = 0; round < kRounds; ++round) {
    for (const std::filesystem::path& file : files) {
      const auto clip = engine::AudioClip::LoadFile(file);
      EXPECT_EQ(audio->Play(*clip, false, 1.0f), 0u) << file;
    }
  }
  EXPECT_EQ(OpenFileCount(), before);
  // Six files over 20 rounds make 120 lines.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not be decoded"), kRounds * static_cast<int>(files.size()));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "\"data\" chunk declares 4294967171"), kRounds);
}

TEST_F(SdlMixerAudioTest, ClosingUninstallsTheBackend) {
  audio.reset();
  EXPECT_FALSE(engine::AudioBackend::Current().IsPlaying(1));
  const auto clip = engine::AudioClip::LoadFile("none.wav");
  // The silent backend hands out a non-zero id, so such an id does not prove that a sound can be
  // heard.
  EXPECT_NE(engine::AudioBackend::Current().Play(*clip, false, 1.0f), 0u);  // the silent backend answers
}

}  // namespace
}  // namespace platform
