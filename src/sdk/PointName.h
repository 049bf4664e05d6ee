// Names of the analytics events. A name ending in "_" is a prefix: the sender appends an id in
// decimal. The planet stay event is sent as "Planet_LengthOfStay_Id_" + planet id, not through
// Planet_LengthOfStay_.
#pragma once

#include <string_view>

// The names are views of string literals, which live as long as the program, so they can be stored
// and returned, as in a SpeedSetting, without a copy.
class PointName {
 public:
  // The speed buttons' click events go out before the state changes, so they tell which button was
  // pressed but not whether it switched its speed on or off.
  static constexpr std::string_view Click_Main_Pause = "Click_Main_Pause";
  static constexpr std::string_view Click_Main_SlowDown = "Click_Main_SlowDown";
  static constexpr std::string_view Click_Main_Quicken = "Click_Main_Quicken";
  static constexpr std::string_view Click_Main_HeavenlyBody = "Click_Main_HeavenlyBody";
  static constexpr std::string_view Click_Main_Reset = "Click_Main_Reset";
  static constexpr std::string_view Click_Main_LevelUp = "Click_Main_LevelUp";
  // With id 12 the sent name is "Click_WeaponType_Id_12"; the underscore at the end is the only
  // separator.
  static constexpr std::string_view Click_WeaponType_Id_ = "Click_WeaponType_Id_";
  static constexpr std::string_view Click_Weapon_Id_ = "Click_Weapon_Id_";
  static constexpr std::string_view Click_WeaponLevelUp_Id_ = "Click_WeaponLevelUp_Id_";
  static constexpr std::string_view Click_HeavenlyBodyItem_Id_ = "Click_HeavenlyBodyItem_Id_";
  static constexpr std::string_view Click_Reset_Yes = "Click_Reset_Yes";
  static constexpr std::string_view Click_Reset_No = "Click_Reset_No";
  // Follows a click event and tells the outcome: a first press on pause sends Click_Main_Pause and
  // then this one.
  static constexpr std::string_view State_Speed_Pause = "State_Speed_Pause";
  static constexpr std::string_view State_Speed_Add = "State_Speed_Add";
  // Sent when the active speed button is pressed again, whichever of the three it was.
  static constexpr std::string_view State_Speed_Normal = "State_Speed_Normal";
  static constexpr std::string_view State_Speed_SlowDown = "State_Speed_SlowDown";
  static constexpr std::string_view Select_Planet_Id_ = "Select_Planet_Id_";
  static constexpr std::string_view Select_Weapon_Id_ = "Select_Weapon_Id_";
  static constexpr std::string_view Planet_Reset_Id_ = "Planet_Reset_Id_";
  static constexpr std::string_view Destroy_Planet_Id_ = "Destroy_Planet_Id_";
  static constexpr std::string_view Use_Weapon_Id_ = "Use_Weapon_Id_";
  static constexpr std::string_view LevelUp_Weapon_Id_ = "LevelUp_Weapon_Id_";
  static constexpr std::string_view Planet_LengthOfStay_ = "Planet_LengthOfStay_";
};
