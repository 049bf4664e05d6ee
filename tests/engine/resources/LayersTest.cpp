/*
 * Checks that layer names and numbers map to each other, with -1 or an empty string for a miss,
 * and that masks are built from them.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Layers.h"

namespace engine {
namespace {

TEST(Layers, NamesNumbersAndMasks) {
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::NameToLayer("HeavenlyBody"), Layers::kHeavenlyBody);
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  EXPECT_EQ(Layers::NameToLayer(""), -1);  // unnamed layers have no name to match
  EXPECT_EQ(Layers::LayerToName(Layers::kHeavenlyBody), "HeavenlyBody");
  EXPECT_EQ(Layers::LayerToName(3), "");
  EXPECT_EQ(Layers::LayerToName(32), "");
  EXPECT_EQ(Layers::LayerToName(-1), "");

  EXPECT_EQ(Layers::Mask(8), 256u);
  EXPECT_EQ(Layers::Mask(31), 0x80000000u);
  // A 32-bit mask has no bit for layer 32, and shifting by the full width is undefined in C++, so
  // the expected result is an empty mask.
  EXPECT_EQ(Layers::Mask(32), 0u);
  EXPECT_TRUE(Layers::Contains(Layers::kEverything, 31));

  LogCapture log;
  EXPECT_EQ(Layers::GetMask({"UI", "HeavenlyBody"}), (1u << 5) | (1u << 8));
  const std::vector<std::string> names = {"Default", "Lava"};
  // "Default" is layer 0 and gives 1u << 0 = 1; the unknown "Lava" adds no bit.
  EXPECT_EQ(Layers::GetMask(names), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Lava"), 1);
}

}  // namespace
}  // namespace engine
