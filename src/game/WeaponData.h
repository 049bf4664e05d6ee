// One weapon's progress: its id and level (the stored part) bound to its weapon row and the level
// row that gives its strike radius.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tables/data/WeaponDataItem.h"
#include "tables/data/WeaponLevelUpDataItem.h"

class WeaponData {
 public:
  WeaponData() = default;

  // A record as stored: members in any order, each optional (Level 1 and Id 0 when absent). A
  // number written in another form with an integral value (3.0) reads as that integer. False, with
  // the reason, when a member is not such a 32-bit integer or the value not an object.
  static bool FromJson(const nlohmann::ordered_json& json, WeaponData& record, std::string& error);
  nlohmann::ordered_json ToJson() const;

  int Id() const { return id; }
  // The level it strikes with, once bound: a stored level the table lacks shows as the level of
  // the row it strikes with. The stored number is kept and written back until a level-up.
  int Level() const;
  const std::shared_ptr<WeaponDataItem>& WeaponDataTemp() const { return weaponDataTemp; }
  const std::shared_ptr<WeaponLevelUpDataItem>& WeaponLevelUpDataTemp() const {
    return weaponLevelUpDataTemp;
  }

  // Binds the record to its weapon row and to the level row of its level. A level the table lacks
  // is logged: strikes use the nearest lower row (the stored level is kept, so nothing is lost if
  // the table grows back); a level below the weapon's lowest row is raised to that row.
  void Init(std::shared_ptr<WeaponDataItem> item);
  // One level up from the level it strikes with, unless that is the maximum; announces it and
  // sends the analytics event.
  void LevelUp();

 private:
  void BindLevelRow();

  int id = 0;
  int level = 1;
  std::shared_ptr<WeaponDataItem> weaponDataTemp;
  std::shared_ptr<WeaponLevelUpDataItem> weaponLevelUpDataTemp;
};
