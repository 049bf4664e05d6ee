/*
 * Brings the game up in two stages and saves it on the way out. Awake publishes `Instance` and
 * installs the sound and camera hooks that other code calls through; Start then loads tables,
 * progress, battle and the main view, in that order. Pausing and quitting both write the progress,
 * and OnDestroy takes the hooks back.
 */
#include "game/GameManager.h"

#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "game/GameConfig.h"
#include "game/UnreadableProgress.h"
#include "screens/UIMainView.h"
#include "tables/data/DataModuleManger.h"
#include "ui/UIManager.h"
#include "util/ClickSound.h"
#include "util/UiProjection.h"

namespace {

// The text up to GameManager::MaxLoggedUnreadableBytes, cut before a character rather than inside
// one, and the whole size when it was cut.
std::string LoggedPart(const std::string& text) {
  if (text.size() <= GameManager::MaxLoggedUnreadableBytes) return text;
  // text[end] is the first byte left out, so while it continues a character the cut moves back. If
  // a three-byte character starts at byte 1023, the cut moves from 1024 to 1023 and drops it
  // whole.
  std::size_t end = GameManager::MaxLoggedUnreadableBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // a UTF-8 continuation byte
  return text.substr(0, end) + " (cut, " + std::to_string(text.size()) + " bytes)";
}

}  // namespace

void GameManager::Awake() {
  if (reflection) reflection->SetActive(false);
  Instance = this;
  // The hooks capture nothing and look `Instance` up at each call, so they never hold a pointer to
  // a destroyed manager.
  ClickSound::SetPlayer([](std::string_view name) {
    if (Instance) Instance->PlaySound(name);
  });
  UiProjection::gameCamera = []() -> engine::Camera* {
    return Instance && Instance->CameraCtl() ? Instance->CameraCtl()->Camera() : nullptr;
  };
  if (uiRoot && startImage) {
    // Makes the start image a square whose side is the UI root's height.
    const float side = uiRoot->GetRect().height;
    auto* imageRect = static_cast<engine::RectTransform*>(startImage->transform);
    imageRect->SetSizeDelta({side, side});
  }
}

void GameManager::Start() {
  // Tables come first because the planet records are built on table rows. Those rows are not part
  // of the stored progress, so the two Init calls are needed for restored and fresh progress
  // alike.
  DataModuleManger::getInstance().RegisterDataModule();
  RestorePlayerData();
  playerData->InitWeaponData();
  playerData->InitHeavenlyBodyData();
  if (battleManager) battleManager->Init();
  UIManager::getInstance().SetRoot(uiRoot.Get(), popupRoot.Get());
  UIManager::getInstance().DoOpen<UIMainView>();
}

void GameManager::RestorePlayerData() {
  const std::string stored = engine::PlayerPrefs::GetString(GameConfig::PlayerData, "");
  // Nothing stored is the normal first run: it gets fresh progress without an error. Only text
  // that fails to parse is reported and kept aside.
  if (!stored.empty()) {
    std::string error;
    if (std::optional<::PlayerData> restored = ::PlayerData::FromJson(stored, error)) {
      playerData = std::make_unique<::PlayerData>(std::move(*restored));
      return;
    }
    engine::Log::Error("The saved progress could not be read (" + error + "); starting with fresh progress.");
    KeepUnreadable(stored);
  }
  playerData = std::make_unique<::PlayerData>();
}

void GameManager::KeepUnreadable(const std::string& stored) {
  // The next save writes fresh progress under the main key; the unreadable text must outlive it.
  if (std::optional<std::string> key = UnreadableProgress::Keep(stored)) {
    engine::Log::Warning("GameManager: the unreadable text was kept under the preference key \"" + *key +
                         "\"; the next save writes the fresh progress under \"" +
                         std::string(GameConfig::PlayerData) + "\".");
    return;
  }
  engine::Log::Error("GameManager: the unreadable text could not be kept: the " +
                     std::to_string(UnreadableProgress::MaxKept) + " keys from \"" + UnreadableProgress::KeyOf(1) +
                     "\" on hold other such texts. It was: " + LoggedPart(stored));
}

void GameManager::OnDestroy() {
  // When another manager has already taken over `Instance`, the hooks serve that one and must
  // stay.
  if (Instance != this) return;
  Instance = nullptr;
  ClickSound::SetPlayer(nullptr);
  UiProjection::gameCamera = nullptr;
}

::ScreenFlash* GameManager::ScreenFlash() {
  if (!screenFlash && uiRoot) screenFlash = ScreenFlash::Create(uiRoot.Get());
  return screenFlash.Get();
}

void GameManager::PlaySound(std::string_view soundName) {
  if (soundName.empty()) return;
  // Rebuilds the path in the member string, so its storage is reused from one sound to the next.
  soundPath.assign(GameConfig::SoundPath).append(soundName);
  auto clip = engine::Resources::Load<engine::AudioClip>(soundPath);
  if (clip && soundSource) soundSource->PlayOneShot(clip);
}

void GameManager::OnSerializable() {
  // Before Start has restored the progress there is nothing to write, and the stored text must
  // stay as it is.
  if (!playerData) return;
  engine::PlayerPrefs::SetString(GameConfig::PlayerData, playerData->ToJson());
}

void GameManager::OnApplicationPause(bool paused) {
  if (paused) OnSerializable();
}

void GameManager::OnApplicationQuit() { OnSerializable(); }
