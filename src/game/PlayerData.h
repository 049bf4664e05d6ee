// The player's progress: one record per weapon (stored as JSON) and one per planet (rebuilt from
// the planet table at every start), each map in the order its records were added.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/HeavenlyBodyData.h"
#include "game/WeaponData.h"

class PlayerData {
 public:
  PlayerData() = default;

  // Reads the stored text {"_dicWeaponData":{"<id>":{"Level":n,"Id":n},...}}. A record that cannot
  // be read is skipped with a warning; a text that is not such an object gives none and the reason,
  // so the caller can start with fresh progress.
  static std::optional<PlayerData> FromJson(std::string_view text, std::string& error);
  // The stored text: compact, weapon records in map order.
  std::string ToJson() const;

  // Weapon initialisation, then planet initialisation.
  void Init();
  // Binds every weapon row of the weapon module to its record, making missing records at level 1.
  void InitWeaponData();
  // Makes a record for every planet row of the planet module that has none.
  void InitHeavenlyBodyData();

  std::shared_ptr<WeaponData> GetWeaponData(int id) const;
  std::shared_ptr<HeavenlyBodyData> GetHeavenlyBodyData(int id) const;
  // Adds the record under its weapon's id unless that id has one already.
  void AddWeaponData(std::shared_ptr<WeaponData> data);
  void AddHeavenlyBodyData(std::shared_ptr<HeavenlyBodyData> data);

  // These skip stored records whose weapon the table no longer has; such records stay in the
  // map and are stored again.
  std::vector<std::shared_ptr<WeaponData>> GetWeaponDataByGroup(int groupId) const;
  std::vector<std::shared_ptr<WeaponData>> GetAllWeaponData() const;
  std::vector<std::shared_ptr<HeavenlyBodyData>> GetAllHeavenlyBodyData() const;

  int SelectHeavenlyBodyId() const { return selectHeavenlyBodyId; }

 private:
  nlohmann::ordered_map<int, std::shared_ptr<WeaponData>> _dicWeaponData;
  nlohmann::ordered_map<int, std::shared_ptr<HeavenlyBodyData>> _dicHeavenlyBodyData;
  int selectHeavenlyBodyId = 1;
};
