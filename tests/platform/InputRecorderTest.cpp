#include "platform/InputRecorder.h"

#include <gtest/gtest.h>

#include "engine/TempDir.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

// A folder, or a file in a folder that is not there: the game says so once and records nothing.
TEST(InputRecorderOpening, AFileThatCannotBeWrittenIsRefusedWithOneLogLine) {
  engine::TempDir dir;
  for (const std::filesystem::path& file : {dir.path, dir.path / "missing" / "session.jsonl"}) {
    engine::LogCapture log;
    EXPECT_EQ(InputRecorder::Open(file, 1, {1280, 720}, {1280, 720}), nullptr) << file;
    ASSERT_EQ(log.Lines().size(), 1u) << file;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "The recording " + file.string() + " cannot be written");
  }
}

}  // namespace
}  // namespace platform
