/*
 * Checks that log captures nest: the inner one records lines with their level while it lives, and
 * its end hands the log back to the outer one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(Log, CaptureRecordsLevelsAndRestoresPreviousSink) {
  LogCapture outer;
  {
    LogCapture inner;
    Log::Info("plain");
    Log::Warning("careful");
    Log::Error("broken table");
    Log::Exception("thrown");
    ASSERT_EQ(inner.Lines().size(), 4u);
    EXPECT_EQ(inner.Count(LogLevel::Error, "table"), 1);
    EXPECT_EQ(inner.Count(LogLevel::Warning), 1);
    EXPECT_EQ(inner.Count(LogLevel::Info, "careful"), 0);
    EXPECT_TRUE(inner.Contains("thrown"));
  }
  Log::Info("after");
  // Exactly one line: the four logged inside the block went to the inner capture alone.
  ASSERT_EQ(outer.Lines().size(), 1u);
  EXPECT_EQ(outer.Lines()[0].text, "after");
}

}  // namespace
}  // namespace engine
