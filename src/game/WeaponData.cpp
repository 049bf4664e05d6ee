/*
 * Reads and writes a weapon's stored id and level as JSON and ties them to rows of the data
 * tables. FromJson yields a record without rows; Init then takes the id from the weapon row and
 * looks up the level row, which LevelUp needs. The stored level and the level of the bound row can
 * differ, and strikes go by the row.
 */
#include "game/WeaponData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "game/EventManager.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/WeaponLevelUpDataModule.h"

namespace {

// A JSON integer, or a number in another form whose value is integral (3.0, 3e0), that fits an int.
std::optional<int> IntegralValue(const nlohmann::ordered_json& value) {
  constexpr auto kMin = static_cast<std::int64_t>(std::numeric_limits<int>::min());
  constexpr auto kMax = static_cast<std::int64_t>(std::numeric_limits<int>::max());
  // Unsigned values also count as integers for the test below, so they are taken first. Read as a
  // signed 64-bit number, 18446744073709551615 would become -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(kMax)) return std::nullopt;
    return static_cast<int>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < kMin || number > kMax) return std::nullopt;
    return static_cast<int>(number);
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // Casting a double outside the range of int is undefined, so the range is tested first. Both
    // limits are exact as doubles, so the comparison loses nothing.
    if (number < static_cast<double>(kMin) || number > static_cast<double>(kMax)) return std::nullopt;
    return static_cast<int>(number);
  }
  return std::nullopt;
}

bool ReadInt(const nlohmann::ordered_json& json, const char* member, int& value, std::string& error) {
  auto it = json.find(member);
  // An absent member leaves `value` untouched, which is how the defaults of a fresh record
  // survive.
  if (it == json.end()) return true;
  std::optional<int> number = IntegralValue(*it);
  if (!number) {
    error = std::string(member) + " is " + engine::JsonInput::Describe(*it) + ", not a 32-bit integer";
    return false;
  }
  value = *number;
  return true;
}

}  // namespace

bool WeaponData::FromJson(const nlohmann::ordered_json& json, WeaponData& record, std::string& error) {
  if (!json.is_object()) {
    error = "the record " + engine::JsonInput::Describe(json) + " is not an object";
    return false;
  }
  // Filled apart and moved over only after both members were read, so a failure leaves the
  // caller's record unchanged.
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
  // The row's id replaces the stored one. It has to be set before BindLevelRow, which looks up the
  // level by it.
  id = weaponDataTemp->DataTemp()->ID;
  BindLevelRow();
}

void WeaponData::BindLevelRow() {
  // Cleared first, so that a failed lookup does not leave the row of an earlier Init bound.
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
  // A stored level 1 that gets row 3 becomes 3 here. A stored level 9 that gets row 5 stays 9, and
  // ToJson still writes 9 while Level answers 5.
  if (rowLevel > level) level = rowLevel;
}

int WeaponData::Level() const {
  return weaponLevelUpDataTemp ? weaponLevelUpDataTemp->DataTemp()->Level : level;
}

void WeaponData::LevelUp() {
  if (!weaponLevelUpDataTemp) {
    engine::Log::Warning("WeaponData: weapon " + std::to_string(id) + " has no level row to level up from");
    return;
  }
  if (weaponLevelUpDataTemp->IsMaxLevel()) return;
  // From the level it strikes with to the table's next level: a stored level the table lacks is
  // left behind only now.
  std::shared_ptr<WeaponLevelUpDataModule> levels = DataModuleManger::GetDataModule<WeaponLevelUpDataModule>();
  std::shared_ptr<WeaponLevelUpDataItem> next =
      levels ? levels->GetNextLevelUpData(id, weaponLevelUpDataTemp->DataTemp()->Level) : nullptr;
  if (!next) return;
  level = next->DataTemp()->Level;
  weaponLevelUpDataTemp = std::move(next);
  int weaponId = weaponDataTemp ? weaponDataTemp->DataTemp()->ID : id;
  // Level and row are both replaced by now, so a listener that reads this weapon sees the new
  // values.
  EventManager::TriggerOnWeaponLevel(weaponId, level);
  SdkManager::LogEvent(std::string(PointName::LevelUp_Weapon_Id_) + std::to_string(weaponId),
                       std::to_string(level));
}
