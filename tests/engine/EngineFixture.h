// A fresh headless application per test, torn down with the scene afterwards.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/TempDir.h"

namespace engine {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetRealtimeSource([this] { return realtime; });
    Application::Options options;
    options.dataDir = dataDir.path;  // never the player's own data directory
    app = std::make_unique<Application>(options);
  }
  void TearDown() override {
    app.reset();
    Time::SetRealtimeSource(nullptr);
  }
  // One frame of `dt` seconds; real time advances with it.
  void Step(float dt = 1.0f / 60.0f) {
    realtime += dt;
    app->Step(dt);
  }
  void StepFrames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Step(dt);
  }

  TempDir dataDir;
  std::unique_ptr<Application> app;
  double realtime = 0.0;
};

}  // namespace engine
