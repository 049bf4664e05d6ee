// Constants shared across the game: resource path prefixes (a name is appended directly), the
// preference keys of the saved progress, limits, and two reusable wait objects.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/tasks/WaitForEndOfFrame.h"
#include "engine/tasks/WaitForSeconds.h"

struct GameConfig {
  static constexpr std::string_view WeaponPrefabPath = "Prefab/Weapon/";
  static constexpr std::string_view HeavenlyBodyPrefabPath = "Prefab/HeavenlyBody/";
  static constexpr std::string_view UIItemPath = "Prefab/UI/Item/";
  static constexpr std::string_view UIViewPath = "Prefab/UI/View/";
  static constexpr std::string_view UITexture = "Texture/UI/";
  static constexpr std::string_view EffectPath = "Prefab/Effect/";
  static constexpr std::string_view SoundPath = "Sound/";
  static constexpr std::string_view MaterialPath = "Material/";
  static constexpr std::string_view PlanetShapePath = "Planet/";
  static constexpr std::string_view PlayerData = "PlayerData";
  // Where a stored progress text that could not be read is kept (see UnreadableProgress).
  static constexpr std::string_view PlayerDataUnreadable = "PlayerData.Unreadable";

  static constexpr float WeaponMaxDistance = 100.0f;
  static constexpr float PoolReleaseTime = 60.0f;
  // Strike effects of one name out at once; beyond it the oldest one is moved to the new strike.
  static constexpr std::size_t EffectsOutPerName = 64;
  static constexpr int TotalSeconds = 6;
  static constexpr int TotalMin = 60;

  static inline const engine::WaitForEndOfFrame WaitForEndOfFrame{};
  static inline const engine::WaitForSeconds WaitForSeconds_One{1.0f};
};
