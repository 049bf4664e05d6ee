/*
 * Drives simulated touches through the event system and checks which objects receive them. The
 * fixture holds one canvas and two logs: buttons add their names to one when clicked, and recorder
 * components add tagged pointer events to the other. Comparing a whole log with an expected list
 * checks order and absence as well as presence. The tests cover hit testing, the press and release
 * rules of a click, sibling order, and the hand-over from a press to a drag.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

// Writes every pointer event it gets into a shared journal, with the event's delta for drags.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Keeps a reference to the journal, so the vector must outlive the component. In the
  // initialisers the names in brackets are the parameters, not the members.
  Recorder(std::string tag, std::vector<std::string>& journal) : tag(std::move(tag)), journal(journal) {}
  void OnPointerDown(PointerEventData&) override { journal.push_back(tag + ".down"); }
  void OnPointerUp(PointerEventData&) override { journal.push_back(tag + ".up"); }
  void OnPointerClick(PointerEventData&) override { journal.push_back(tag + ".click"); }
  void OnBeginDrag(PointerEventData& e) override {
    // Logs how far the finger is from where it went down, cut to whole pixels, so a test can see
    // at which move the drag began.
    journal.push_back(tag + ".begin@" + std::to_string(static_cast<int>(e.position.x - e.pressPosition.x)));
  }
  // Logs the movement since the previous event, not since the press: moves to 4 and then 15 give
  // +11.
  void OnDrag(PointerEventData& e) override { journal.push_back(tag + ".drag+" + std::to_string(static_cast<int>(e.delta.x))); }
  void OnEndDrag(PointerEventData&) override { journal.push_back(tag + ".end"); }
  std::string tag;
  std::vector<std::string>& journal;
};

class EventSystemTest : public UiTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before the canvas is made on top of it.
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  // A button with its own image, centred at `position` (canvas units from the centre).
  Button* MakeButton(const std::string& name, glm::vec2 position, Transform* parent = nullptr) {
    RectTransform* rt = MakeRect(name, parent ? parent : canvas->transform, position, {200, 100});
    rt->gameObject->AddComponent<Image>();
    Button* button = rt->gameObject->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call; clicks go to the
    // fixture's list, so the order across buttons can be checked.
    button->onClick.AddListener([this, name] { clicks.push_back(name); });
    return button;
  }
  // Screen pixels, ready to use as a touch position. The cast is unchecked, so the component must
  // sit on an object with a RectTransform.
  static glm::vec2 Centre(const Component* c) { return static_cast<RectTransform*>(c->transform)->GetScreenRect().Center(); }

  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
  std::vector<std::string> journal;
};

TEST_F(EventSystemTest, PointerIsOverUiOnlyAboveARaycastTargetOfAnActiveCanvas) {
  RectTransform* panel = MakeRect("panel", canvas->transform, {-400, 0}, {300, 300});
  panel->gameObject->AddComponent<Image>();
  RectTransform* label = MakeRect("label", canvas->transform, {400, 0}, {300, 300});
  label->gameObject->AddComponent<Text>()->raycastTarget = false;
  RectTransform* faded = MakeRect("faded", canvas->transform, {0, 300}, {300, 100});
  faded->gameObject->AddComponent<Image>();
  faded->gameObject->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EventSystem* events = EventSystem::Current();
  ASSERT_NE(events, nullptr);

  struct Case {
    const char* name;
    // Screen pixels, with the canvas centre at (960, 540). The panel is 300 wide around x = 560,
    // so its right edge is 710: that pixel still counts as over, and 711 does not.
    glm::vec2 position;
    bool over;
  };
  const Case cases[] = {
      {"on the image", {960 - 400, 540}, true},
      {"on the image's edge", {960 - 400 + 150, 540 + 150}, true},
      {"just outside it", {960 - 400 + 151, 540}, false},
      {"on a label that lets touches through", {960 + 400, 540}, false},
      {"on an image whose group lets touches through", {960, 540 + 300}, false},
      {"on empty screen", {100, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Touch touch;
    touch.fingerId = 3;
    touch.position = c.position;
    touch.phase = TouchPhase::Stationary;
    // The mouse is put off screen so that only the touch can be over anything.
    Input::SetFrame({touch}, glm::vec2(-1.0f));
    EXPECT_EQ(events->IsPointerOverGameObject(3), c.over);
    EXPECT_FALSE(events->IsPointerOverGameObject(4));  // no such finger
  }
  Input::SetFrame({}, {960 - 400, 540});  // the mouse counts as finger 0
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  // With the canvas inactive the same mouse position, over the panel a moment ago, no longer hits.
  canvas->gameObject->SetActive(false);
  EXPECT_FALSE(events->IsPointerOverGameObject(0));
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOverThePressedButton) {
  Button* a = MakeButton("a", {-300, 0});
  Button* b = MakeButton("b", {300, 0});
  Tap(Centre(a));
  EXPECT_EQ(clicks, (std::vector<std::string>{"a"}));

  clicks.clear();
  Finger(Centre(a), TouchPhase::Began);
  EXPECT_TRUE(a->IsPressed());
  EXPECT_EQ(a->GetTargetGraphic()->Tint(), a->pressedColor);
  // Sliding to the other button must not hand the press over: neither button may click on this
  // release.
  Finger(Centre(b), TouchPhase::Moved);
  Finger(Centre(b), TouchPhase::Ended);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(a->IsPressed());
  EXPECT_EQ(a->GetTargetGraphic()->Tint(), a->normalColor);

  // Off and back on before letting go still clicks; a cancelled touch never does.
  Finger(Centre(a), TouchPhase::Began);
  Finger(Centre(b), TouchPhase::Moved);
  Finger(Centre(a), TouchPhase::Ended);
  // This touch begins on b and is cancelled there, so the list below must hold only the click from
  // a.
  Finger(Centre(b), TouchPhase::Began);
  Finger(Centre(b), TouchPhase::Canceled);
  EXPECT_EQ(clicks, (std::vector<std::string>{"a"}));

  // Two fingers at once click their own buttons; a disabled button takes no click.
  clicks.clear();
  // Both fingers go down in one frame and come up in the next, so each needs its own record of
  // what it pressed. The clicks arrive in the order of the touches.
  Touch fa{1, Centre(a), {}, TouchPhase::Began};
  Touch fb{2, Centre(b), {}, TouchPhase::Began};
  Touches({fa, fb});
  fa.phase = fb.phase = TouchPhase::Ended;
  Touches({fa, fb});
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"}));
  clicks.clear();
  b->interactable = false;
  Tap(Centre(b));
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(b->GetTargetGraphic()->Tint(), b->disabledColor);

  // A canvas group that turns its widgets off stops clicks below it, but still takes the touch.
  canvas->gameObject->AddComponent<CanvasGroup>()->interactable = false;
  Tap(Centre(a));
  EXPECT_TRUE(clicks.empty());
  // The button is still what the ray hits, so the touch does not fall through to whatever lies
  // behind it.
  EXPECT_EQ(EventSystem::Current()->RaycastObject(Centre(a)), a->gameObject);
}

TEST_F(EventSystemTest, TopmostSiblingTakesTheTouchAndChildrenPassItToTheirButton) {
  Button* under = MakeButton("under", {0, 0});
  Button* over = MakeButton("over", {50, 0});
  // Both buttons are 200 wide, so under covers -100 to 100 from the centre and over covers -50 to
  // 150. An offset of 60 lies in both.
  const glm::vec2 overlap = Centre(under) + glm::vec2(60, 0);
  Tap(overlap);
  // The last sibling is on top, so the same tap now goes to the other button.
  under->transform->SetAsLastSibling();
  Tap(overlap);
  EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));

  // A label inside the button is hit first; the click still reaches the button.
  clicks.clear();
  RectTransform* label = Stretch(MakeRect("label", over->transform, {0, 0}, {0, 0}));
  label->gameObject->AddComponent<Text>();
  // Needed because under was moved to the top earlier and would take this tap otherwise.
  over->transform->SetAsLastSibling();
  Tap(overlap);
  EXPECT_EQ(clicks, (std::vector<std::string>{"over"}));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndTakesThePressFromAButtonBelow) {
  RectTransform* pad = MakeRect("pad", canvas->transform, {0, 0}, {1000, 600});
  pad->gameObject->AddComponent<Image>();
  pad->gameObject->AddComponent<Recorder>("pad", journal);
  const glm::vec2 start = pad->GetScreenRect().Center();

  Finger(start, TouchPhase::Began);
  // This move logs nothing, but it does update the last position, which is why the first drag
  // delta is 11 and not 15.
  Finger(start + glm::vec2(4, 0), TouchPhase::Moved);   // under the 10 px threshold
  Finger(start + glm::vec2(15, 0), TouchPhase::Moved);  // a drag now
  Finger(start + glm::vec2(40, 0), TouchPhase::Moved);
  Finger(start + glm::vec2(40, 0), TouchPhase::Ended);
  // The move that begins the drag also sends the first drag event. The pad is both the pressed
  // object and the dragged one, so it keeps its press and still gets up and click, both before the
  // end of the drag.
  EXPECT_EQ(journal, (std::vector<std::string>{"pad.down", "pad.begin@15", "pad.drag+11", "pad.drag+25", "pad.up",
                                               "pad.click", "pad.end"}));

  // A button on the pad: the drag goes to the pad, and the button, let go when the drag began,
  // does not click even though the finger comes up over it.
  journal.clear();
  Button* button = MakeButton("button", {0, 0}, pad);
  Finger(Centre(button), TouchPhase::Began);
  Finger(Centre(button) + glm::vec2(30, 0), TouchPhase::Moved);
  EXPECT_FALSE(button->IsPressed());
  Finger(Centre(button) + glm::vec2(30, 0), TouchPhase::Ended);
  EXPECT_TRUE(clicks.empty());
  // No down, up or click for the pad this time: the button took the press, and only the drag
  // events passed to its parent.
  EXPECT_EQ(journal, (std::vector<std::string>{"pad.begin@30", "pad.drag+30", "pad.end"}));
}

}  // namespace
}  // namespace engine
