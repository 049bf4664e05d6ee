// Base of every weapon object. This is the part the planet's strike handling relies on (the
// weapon's progress record and its release); movement, trigger rays and the strike itself are
// still to be added here by the weapon kinds' base.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/WeaponData.h"

class WeaponEntity : public engine::Component {
 public:
  // The weapon's progress record (table row and level row); none before initialisation and
  // after release.
  const std::shared_ptr<::WeaponData>& WeaponData() const { return weaponData; }

  // Ends the weapon and returns its object to the pool.
  virtual void OnRelease() = 0;

 protected:
  std::shared_ptr<::WeaponData> weaponData;
};
