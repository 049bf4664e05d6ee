// A planet's form, read from its own file "Planet/<PrefabName>" (JSON): the world generator's
// seed, radius, mountains, valleys, craters and belts, so the planets differ in shape as well as
// look. A gas giant is a smooth banded sphere: no mountains, valleys or craters, only belts.
//
//   {"seed": 7, "radius": 5.2, "mountainHeight": 0.5, "mountainScale": 1.8, "valleyDepth": 0.25,
//    "valleyScale": 1.1, "craterCount": 40, "craterRadius": 1.2, "craterDepth": 0.3,
//    "bandHeight": 0, "bandCount": 0}
//
// Keys left out keep WorldSettings' defaults; values beyond what the planet's volume holds are
// clamped into it, so no file can make a planet that does not fit or costs unbounded work.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "voxel/WorldSettings.h"

class PlanetShape {
 public:
  static constexpr float kMinRadius = 1.0f;
  static constexpr float kMaxRadius = 7.0f;
  static constexpr float kMaxRelief = 0.6f;  // tallest mountain, deepest valley or crater
  static constexpr float kMaxFeatureScale = 16.0f;
  static constexpr float kMaxCraterRadius = 3.0f;
  static constexpr int kMaxCraters = 128;
  static constexpr float kMaxBandHeight = 0.2f;
  static constexpr float kMaxBands = 40.0f;

  // The settings the text describes; nullopt (with a log line naming `origin`) when it is not
  // readable JSON, not an object, or a value has the wrong type.
  static std::optional<voxel::WorldSettings> Parse(std::string_view json, const std::string& origin);
  // The shape of the planet whose table row names `prefabName`; nullopt when it has no readable
  // shape file (the planet keeps the shape it has).
  static std::optional<voxel::WorldSettings> Load(std::string_view prefabName);
};
