// The one scene object that starts the game: it holds the scene references other parts reach
// through `Instance`, restores the player's progress on its first frame, plays one-shot sounds by
// name, and writes the progress to the preference store when the application pauses or quits.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/BattleManager.h"
#include "game/CameraCtl.h"
#include "game/PlayerData.h"
#include "game/ScreenFlash.h"

class GameManager : public engine::Component {
 public:
  static inline GameManager* Instance = nullptr;
  // The most of an unreadable progress text that goes to the log when it cannot be kept: enough to
  // recognise it, while the text itself may be megabytes.
  static constexpr std::size_t MaxLoggedUnreadableBytes = 1024;

  // Editor references (all default none).
  engine::Ref<::CameraCtl> cameraCtl;
  engine::Ref<::BattleManager> battleManager;
  engine::Ref<engine::RectTransform> uiRoot;
  engine::Ref<engine::Image> startImage;
  engine::Ref<engine::RectTransform> popupRoot;
  engine::Ref<engine::Transform> loadingView;
  engine::Ref<engine::AudioSource> soundSource;
  engine::Ref<engine::GameObject> reflection;

  ::CameraCtl* CameraCtl() const { return cameraCtl.Get(); }
  ::BattleManager* BattleManager() const { return battleManager.Get(); }
  engine::Transform* LoadingView() const { return loadingView.Get(); }
  // The player's progress; none before the first frame.
  ::PlayerData* PlayerData() const { return playerData.get(); }

  // The veil that flashes over the planet when a strike lands, made under the UI root on first
  // use; none without a UI root.
  ::ScreenFlash* ScreenFlash();
  // Plays the sound "Sound/<soundName>" once; an empty name or a missing clip plays nothing.
  void PlaySound(std::string_view soundName);
  // Writes the progress under "PlayerData" now (nothing before it exists).
  void OnSerializable();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void RestorePlayerData();
  // Moves an unreadable stored text aside, where later saves leave it, and logs where it went.
  static void KeepUnreadable(const std::string& stored);

  std::unique_ptr<::PlayerData> playerData;
  engine::Ref<::ScreenFlash> screenFlash;
  std::string soundPath;  // kept between sounds: one plays with every strike
};
