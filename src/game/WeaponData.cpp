#include "game/WeaponData.h"

#include <limits>

#include "engine/core/Log.h"
#include "game/EventManager.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/WeaponLevelUpDataModule.h"

namespace {

bool ReadInt(const nlohmann::ordered_json& json, const char* member, int& value, std::string& error) {
  auto it = json.find(member);
  if (it == json.end()) return true;
  bool fits = it->is_number_integer() &&
              (it->is_number_unsigned()
                   ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                         it->get<std::int64_t>() <= std::numeric_limits<int>::max());
  if (!fits) {
    error = std::string(member) + " is " + it->dump() + ", not a 32-bit integer";
    return false;
  }
  value = it->get<int>();
  return true;
}

}  // namespace

bool WeaponData::FromJson(const nlohmann::ordered_json& json, WeaponData& record, std::string& error) {
  if (!json.is_object()) {
    error = "the record " + json.dump() + " is not an object";
    return false;
  }
  WeaponData read;
  if (!ReadInt(json, "Level", read.level, error) || !ReadInt(json, "Id", read.id, error)) return false;
  record = std::move(read);
  return true;
}

nlohmann::ordered_json WeaponData::ToJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["Level"] = level;
  json["Id"] = id;
  return json;
}

void WeaponData::Init(std::shared_ptr<WeaponDataItem> item) {
  if (!item) return;
  weaponDataTemp = std::move(item);
  id = weaponDataTemp->DataTemp()->ID;
  BindLevelRow();
}

void WeaponData::BindLevelRow() {
  weaponLevelUpDataTemp = nullptr;
  std::shared_ptr<WeaponLevelUpDataModule> levels =
      DataModuleManger::GetDataModule<WeaponLevelUpDataModule>();
  if (!levels) {
    engine::Log::Error("WeaponData: the weapon level module is not registered; weapon " + std::to_string(id) +
                       " has no strike radius");
    return;
  }
  weaponLevelUpDataTemp = levels->GetNearestLevelUpData(id, level);
  if (!weaponLevelUpDataTemp) {
    engine::Log::Error("WeaponData: weapon " + std::to_string(id) +
                       " has no level rows; it has no strike radius");
    return;
  }
  int rowLevel = weaponLevelUpDataTemp->DataTemp()->Level;
  if (rowLevel == level) return;
  engine::Log::Warning("WeaponData: weapon " + std::to_string(id) + " has no level " + std::to_string(level) +
                       " row; it strikes with the level " + std::to_string(rowLevel) + " row" +
                       (rowLevel > level ? " and starts at that level" : ""));
  if (rowLevel > level) level = rowLevel;
}

void WeaponData::LevelUp() {
  if (!weaponLevelUpDataTemp) {
    engine::Log::Warning("WeaponData: weapon " + std::to_string(id) + " has no level row to level up from");
    return;
  }
  if (weaponLevelUpDataTemp->IsMaxLevel()) return;
  ++level;
  BindLevelRow();
  int weaponId = weaponDataTemp ? weaponDataTemp->DataTemp()->ID : id;
  EventManager::TriggerOnWeaponLevel(weaponId, level);
  SdkManager::LogEvent(std::string(PointName::LevelUp_Weapon_Id_) + std::to_string(weaponId),
                       std::to_string(level));
}
