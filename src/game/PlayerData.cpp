/*
 * Keeps the weapon and planet records and moves the weapon part to and from JSON. FromJson has to
 * run before Init: it restores records by id, and InitWeaponData then binds them to their table
 * rows and adds the ones still lacking. Records are shared pointers, so a change made through a
 * returned record also shows in the map and in the next ToJson.
 */
#include "game/PlayerData.h"

#include <charconv>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/HeavenlyBodyDataModule.h"
#include "tables/data/WeaponDataModule.h"

namespace {

constexpr const char* kWeaponsMember = "_dicWeaponData";

// The whole text has to be a number that fits an int: "12" and "-3" pass, while "", "12a", "+3"
// and "99999999999" give none. Leading zeros are accepted, so "07" reads as 7.
std::optional<int> DecimalId(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PlayerData> PlayerData::FromJson(std::string_view text, std::string& error) {
  nlohmann::ordered_json json;
  std::string parseError;
  if (!engine::JsonInput::Parse(text, json, parseError)) {
    error = "the stored progress is not JSON (" + parseError + ")";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "the stored progress is " + std::string(json.type_name()) + ", not an object";
    return std::nullopt;
  }
  PlayerData data;
  auto weapons = json.find(kWeaponsMember);
  // A missing or null member counts as progress without weapons, not as an error.
  if (weapons == json.end() || weapons->is_null()) return data;
  if (!weapons->is_object()) {
    error = std::string("the stored ") + kWeaponsMember + " is " + weapons->type_name() + ", not an object";
    return std::nullopt;
  }
  for (const auto& [key, value] : weapons->items()) {
    std::optional<int> id = DecimalId(key);
    auto record = std::make_shared<WeaponData>();
    std::string reason;
    if (!id) {
      reason = "its key is not a decimal id";
    } else if (WeaponData::FromJson(value, *record, reason)) {
      // emplace keeps the first record for an id, so with "7" and "07" both stored the later one
      // is dropped without a warning.
      data._dicWeaponData.emplace(*id, std::move(record));
      continue;
    }
    engine::Log::Warning("PlayerData: skipped the stored weapon record \"" + key + "\": " + reason);
  }
  return data;
}

// Only weapon records are written, including those not bound to a table row. Planet records and
// selectHeavenlyBodyId are left out, so after a load the selection is back at 1.
std::string PlayerData::ToJson() const {
  nlohmann::ordered_json weapons = nlohmann::ordered_json::object();
  for (const auto& [id, record] : _dicWeaponData) weapons[std::to_string(id)] = record->ToJson();
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json[kWeaponsMember] = std::move(weapons);
  return json.dump();
}

void PlayerData::Init() {
  InitWeaponData();
  InitHeavenlyBodyData();
}

void PlayerData::InitWeaponData() {
  std::shared_ptr<WeaponDataModule> weapons = DataModuleManger::GetDataModule<WeaponDataModule>();
  if (!weapons) {
    engine::Log::Error("PlayerData: the weapon module is not registered; no weapon record is bound");
    return;
  }
  for (const std::shared_ptr<WeaponDataItem>& item : weapons->GetDataAll()) {
    if (auto restored = _dicWeaponData.find(item->DataTemp()->ID); restored != _dicWeaponData.end()) {
      // The restored record is bound in place and keeps its position; new ones are appended.
      // Stored ids 3, 1 with table rows 1, 2, 3 end up in the order 3, 1, 2.
      restored->second->Init(item);
      continue;
    }
    auto record = std::make_shared<WeaponData>();
    // Binding comes before adding, since AddWeaponData takes the key from the bound row.
    record->Init(item);
    AddWeaponData(std::move(record));
  }
}

void PlayerData::InitHeavenlyBodyData() {
  std::shared_ptr<HeavenlyBodyDataModule> planets = DataModuleManger::GetDataModule<HeavenlyBodyDataModule>();
  if (!planets) {
    engine::Log::Error("PlayerData: the planet module is not registered; there are no planet records");
    return;
  }
  for (const std::shared_ptr<HeavenlyBodyDataItem>& item : planets->GetDataAll()) {
    // Existing records are left alone, so running this again keeps the pointers already handed out
    // valid for the same planets.
    if (_dicHeavenlyBodyData.count(item->DataTemp()->ID) == 0) {
      AddHeavenlyBodyData(std::make_shared<HeavenlyBodyData>(item));
    }
  }
}

std::shared_ptr<WeaponData> PlayerData::GetWeaponData(int id) const {
  auto it = _dicWeaponData.find(id);
  return it == _dicWeaponData.end() ? nullptr : it->second;
}

std::shared_ptr<HeavenlyBodyData> PlayerData::GetHeavenlyBodyData(int id) const {
  auto it = _dicHeavenlyBodyData.find(id);
  return it == _dicHeavenlyBodyData.end() ? nullptr : it->second;
}

void PlayerData::AddWeaponData(std::shared_ptr<WeaponData> data) {
  if (!data) return;
  // The bound row's id wins over the record's own, which serves only for a record without a row.
  // It is read before data is moved from.
  int id = data->WeaponDataTemp() ? data->WeaponDataTemp()->DataTemp()->ID : data->Id();
  _dicWeaponData.emplace(id, std::move(data));
}

void PlayerData::AddHeavenlyBodyData(std::shared_ptr<HeavenlyBodyData> data) {
  // A planet record without a table row has no id to be filed under and is ignored, which is why
  // the planet list further down needs no such filter.
  if (!data || !data->HeavenlyBodyDataTemp()) return;
  _dicHeavenlyBodyData.emplace(data->HeavenlyBodyDataTemp()->DataTemp()->ID, std::move(data));
}

std::vector<std::shared_ptr<WeaponData>> PlayerData::GetWeaponDataByGroup(int groupId) const {
  std::vector<std::shared_ptr<WeaponData>> group;
  for (const auto& [id, record] : _dicWeaponData) {
    // The row is tested first because a stored record may have none, and its group is known only
    // from the row.
    if (record->WeaponDataTemp() && record->WeaponDataTemp()->DataTemp()->GroupId == groupId) {
      group.push_back(record);
    }
  }
  return group;
}

std::vector<std::shared_ptr<WeaponData>> PlayerData::GetAllWeaponData() const {
  std::vector<std::shared_ptr<WeaponData>> all;
  for (const auto& [id, record] : _dicWeaponData) {
    if (record->WeaponDataTemp()) all.push_back(record);
  }
  return all;
}

std::vector<std::shared_ptr<HeavenlyBodyData>> PlayerData::GetAllHeavenlyBodyData() const {
  std::vector<std::shared_ptr<HeavenlyBodyData>> all;
  for (const auto& [id, record] : _dicHeavenlyBodyData) all.push_back(record);
  return all;
}
