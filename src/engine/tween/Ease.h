// Easing curves: how a tween's progress (0 at the start, 1 at the end) maps to the share of the
// change applied. All curves live in one table, with the names templates use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Count,
};

class Eases {
 public:
  // The tweens' ease unless one is set.
  static constexpr Ease kDefault = Ease::OutQuad;

  // The eased share at progress t in [0, 1]; 0 at t = 0 and 1 at t = 1 (Back and Elastic overshoot between).
  static float Evaluate(Ease ease, float t);
  static std::string_view Name(Ease ease);
  // The ease with that name ("OutQuad"), or none.
  static std::optional<Ease> FromName(std::string_view name);
};

}  // namespace engine
