// A fresh headless application per test, torn down with the scene afterwards.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetRealtimeSource([this] { return realtime; });
    app = std::make_unique<Application>(Application::Options{});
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

  std::unique_ptr<Application> app;
  double realtime = 0.0;
};

}  // namespace engine
