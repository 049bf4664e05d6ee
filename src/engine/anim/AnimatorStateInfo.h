// What an animator tells about a state: its name and how far it has played.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // 1 at the end of the clip's first play
  float length = 0.0f;          // seconds of the state's clip
  bool loop = false;

  bool IsName(std::string_view stateName) const { return name == stateName; }
};

}  // namespace engine
