// The occasions on which the game asks for a rewarded advert.
#pragma once

#include <cstdint>

enum class AdTrigger : std::int32_t {
  WeaponLevelUp = 0,
};
