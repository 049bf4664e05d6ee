// Marks an object the pool made: the template name it was last spawned under (its list key), the
// resource path it came from, and when it was last spawned or returned (game seconds).
#pragma once

#include <string>

#include "engine/core/Component.h"

class PoolItem : public engine::Component {
 public:
  std::string name;
  std::string path;
  double enterTime = 0.0;
};
