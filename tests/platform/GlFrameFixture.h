// One offscreen GL platform of Width x Height pixels for a whole suite (context creation and
// shader builds are the slow part), attached to a fresh headless application for every test.
// Tests skip only when no GL context can be made at all. GlFrameTest is the 160x90 one.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Screen.h"
#include "engine/render/UiDrawList.h"
#include "platform/SdlPlatform.h"

namespace platform {

template <int Width, int Height>
class SizedGlFrameTest : public engine::EngineTest {
 protected:
  static constexpr int kWidth = Width;
  static constexpr int kHeight = Height;

  static void SetUpTestSuite() {
    SdlPlatform::Options options;
    options.headless = true;
    options.width = kWidth;
    options.height = kHeight;
    options.audio = false;
    shared = SdlPlatform::Create(options).release();
  }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  void SetUp() override {
    if (!shared) GTEST_SKIP() << "No OpenGL 3.3 or GL ES 3.0 context could be created on this machine.";
    engine::EngineTest::SetUp();
    shared->Attach(*app);
    // These suites look at what each frame draws; the held layer, which skips what did not
    // change, has a suite of its own.
    shared->GetRenderer().SetHeldLayer(false);
    engine::Screen::SetSize(kWidth, kHeight);
    engine::UiDrawList::Frame().Clear();
  }
  void TearDown() override {
    if (!shared) return;
    engine::UiDrawList::Frame().Clear();
    shared->Detach();
    engine::EngineTest::TearDown();
  }

  // Renders one frame and reads it back.
  std::shared_ptr<engine::Texture2D> Frame() {
    Step();
    return shared->ReadPixels();
  }
  static glm::vec4 Pixel(const engine::Texture2D& image, int x, int y) {
    const std::uint8_t* p = &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  SdlPlatform& Platform() { return *shared; }

  static inline SdlPlatform* shared = nullptr;
};

using GlFrameTest = SizedGlFrameTest<160, 90>;

}  // namespace platform
