// An engine test with a screen size of its choosing and a scaled overlay canvas, plus helpers
// that build widgets and feed touches frame by frame.
#pragma once

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedWidth = Screen::Width();
    savedHeight = Screen::Height();
    Screen::SetSize(1920, 1080);
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
    Screen::SetSize(savedWidth, savedHeight);
  }

  // A canvas scaled to 1920x1080, matching height.
  Canvas* MakeCanvas(const std::string& name = "Canvas") {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->AddComponent<CanvasScaler>();
    return go->AddComponent<Canvas>();
  }

  // A rect under `parent` at `position` (its centre, parent units from the parent's centre).
  static RectTransform* MakeRect(const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size) {
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }

  static RectTransform* Stretch(RectTransform* rt) {
    rt->SetAnchorMin(glm::vec2(0.0f));
    rt->SetAnchorMax(glm::vec2(1.0f));
    rt->SetSizeDelta(glm::vec2(0.0f));
    rt->SetAnchoredPosition(glm::vec2(0.0f));
    return rt;
  }

  // One frame with these touches.
  void Touches(std::vector<Touch> touches) {
    Input::SetFrame(std::move(touches), glm::vec2(-1.0f));
    Step();
    Input::SetFrame({}, glm::vec2(-1.0f));
  }
  void Finger(glm::vec2 position, TouchPhase phase, int fingerId = 0) {
    Touch t;
    t.fingerId = fingerId;
    t.position = position;
    t.phase = phase;
    Touches({t});
  }
  void Tap(glm::vec2 position, int fingerId = 0) {
    Finger(position, TouchPhase::Began, fingerId);
    Finger(position, TouchPhase::Ended, fingerId);
  }

 private:
  int savedWidth = 0;
  int savedHeight = 0;
};

}  // namespace engine
