/*
 * Checks the text form of recorded events in both directions. One test builds events with a
 * distinct payload for each kind, writes each with ToJsonLine, reads it back with
 * ParseRecordedEvent and compares field by field. The other feeds the parser broken lines and
 * compares the reason it hands back through its second argument. The events are built afresh by
 * helpers, so the tests share no state and can run in any order.
 */
#include "platform/RecordedEvent.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

using Kind = RecordedEvent::Kind;

// The times 1.25 and 2.5 have exact binary forms, so the round trip can compare them with plain
// equality.
RecordedEvent Make(Kind kind) {
  RecordedEvent e;
  e.kind = kind;
  e.frame = 42;
  e.real = 1.25;
  e.game = 2.5;
  return e;
}

// Each event sets just the fields its kind uses. The rest keep their defaults, and since the round
// trip compares every field listed there, an unused field must come back at its default too.
std::vector<RecordedEvent> OneOfEachKind() {
  std::vector<RecordedEvent> events;
  RecordedEvent start = Make(Kind::Start);
  // Above 2147483647 but within 32 unsigned bits, so reading the seed as a signed 32-bit number
  // would fail the comparison.
  start.seed = 4000000000u;
  start.window = {1280, 720};
  // Twice the window size, so that swapping the two sizes on writing or reading shows up.
  start.pixels = {2560, 1440};
  events.push_back(start);
  for (const Kind kind : {Kind::MouseMove, Kind::MouseDown, Kind::MouseUp}) {
    RecordedEvent e = Make(kind);
    e.position = {640.0f, 331.5f};
    if (kind != Kind::MouseMove) e.button = 3;
    events.push_back(e);
  }
  RecordedEvent wheel = Make(Kind::MouseWheel);
  wheel.wheel = -3.0f;
  events.push_back(wheel);
  for (const Kind kind : {Kind::FingerDown, Kind::FingerMove, Kind::FingerUp}) {
    RecordedEvent e = Make(kind);
    // This is 2^53 + 1; going through a double would turn it into 9007199254740992.
    e.finger = 9007199254740993;  // more than a double holds exactly
    // Neither 0.35 nor 0.1 has an exact binary form, so the text must carry enough digits to give
    // back the same floats.
    e.position = {0.35f, 0.1f};
    events.push_back(e);
  }
  RecordedEvent key = Make(Kind::KeyDown);
  key.key = "Return";
  key.mod = 0x0100;
  key.repeat = true;
  events.push_back(key);
  // The same event goes on as the release: key and mod stay, only the kind and repeat change.
  key.kind = Kind::KeyUp;
  key.repeat = false;
  events.push_back(key);
  RecordedEvent resize = Make(Kind::Resize);
  resize.window = {800, 600};
  resize.pixels = {800, 600};
  events.push_back(resize);
  // Each cause goes in twice, as a pause and as the resume that follows it, which makes six
  // events.
  for (const RecordedEvent::Cause cause :
       {RecordedEvent::Cause::Focus, RecordedEvent::Cause::Minimise, RecordedEvent::Cause::Background}) {
    RecordedEvent pause = Make(Kind::Pause);
    pause.cause = cause;
    events.push_back(pause);
    pause.kind = Kind::Resume;
    events.push_back(pause);
  }
  events.push_back(Make(Kind::Quit));
  return events;
}

TEST(RecordedEvent, EveryKindReadsBackAsItWasWritten) {
  for (const RecordedEvent& written : OneOfEachKind()) {
    const std::string line = ToJsonLine(written);
    SCOPED_TRACE(line);
    // Even a newline at the end fails here: the caller has to add the line ending.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::string reason;
    const std::optional<RecordedEvent> read = ParseRecordedEvent(line, reason);
    // Stops the test before an empty result is dereferenced below; kinds later in the list then go
    // unchecked.
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(read->kind, written.kind);
    EXPECT_EQ(read->frame, written.frame);
    EXPECT_EQ(read->real, written.real);
    EXPECT_EQ(read->game, written.game);
    EXPECT_EQ(read->position, written.position);
    EXPECT_EQ(read->button, written.button);
    EXPECT_EQ(read->wheel, written.wheel);
    EXPECT_EQ(read->finger, written.finger);
    EXPECT_EQ(read->key, written.key);
    EXPECT_EQ(read->mod, written.mod);
    EXPECT_EQ(read->repeat, written.repeat);
    EXPECT_EQ(read->window, written.window);
    EXPECT_EQ(read->pixels, written.pixels);
    EXPECT_EQ(read->seed, written.seed);
    EXPECT_EQ(read->cause, written.cause);
  }
}

// A value of the wrong type gives the same reason as a missing one ("game" as text reads as no
// number), while a number of the right type beyond its limits is "out of range": frame 1.5 is no
// integer, frame -1 is out of range. A real of 1e400 overflows a double and is refused as JSON,
// before any field is looked at.
TEST(RecordedEvent, ALineThatIsNotAnEventSaysWhy) {
  // The valid fields common to most cases, without braces, so that a case fails for its own fault
  // alone. Cases add the closing brace themselves, except the one that is cut short.
  const std::string t = R"("frame":1,"real":1,"game":1)";
  const struct {
    std::string line;
    std::string reason;
  } cases[] = {
      {"", "not a JSON object"},
      {"mouse_down 3 4", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"type":"mouse_down",)" + t, "not a JSON object"},  // cut short
      {std::string(5000, '['), "not a JSON object"},
      {R"({"type":"mouse_down","frame":1,"real":1e400,"game":1,"x":1,"y":1,"button":1})", "not a JSON object"},
      {R"({"frame":1,"real":1,"game":1})", "no known \"type\""},
      {R"({"type":7,)" + t + "}", "no known \"type\""},
      {R"({"type":"teleport",)" + t + "}", "no known \"type\""},
      {R"({"type":"quit","frame":1,"game":1})", "no number \"real\""},
      {R"({"type":"quit","frame":1,"real":-0.5,"game":1})", "\"real\" is out of range"},
      {R"({"type":"quit","frame":1,"real":1e9,"game":1})", "\"real\" is out of range"},
      {R"({"type":"quit","frame":1.5,"real":1,"game":1})", "no integer \"frame\""},
      {R"({"type":"quit","frame":-1,"real":1,"game":1})", "\"frame\" is out of range"},
      {R"({"type":"quit","frame":1,"real":1,"game":"soon"})", "no number \"game\""},
      {R"({"type":"mouse_move",)" + t + R"(,"x":"far","y":1})", "no number \"x\""},
      {R"({"type":"mouse_move",)" + t + R"(,"x":1,"y":1e7})", "\"y\" is out of range"},
      {R"({"type":"mouse_down",)" + t + R"(,"x":1,"y":1})", "no integer \"button\""},
      {R"({"type":"mouse_down",)" + t + R"(,"x":1,"y":1,"button":9})", "\"button\" is out of range"},
      {R"({"type":"mouse_wheel",)" + t + "}", "no number \"dy\""},
      {R"({"type":"mouse_wheel",)" + t + R"(,"dy":1e6})", "\"dy\" is out of range"},
      {R"({"type":"finger_down",)" + t + R"(,"finger":1,"x":1.5,"y":0.5})", "\"x\" is out of range"},
      {R"({"type":"finger_down",)" + t + R"(,"finger":-1,"x":0.5,"y":0.5})", "\"finger\" is out of range"},
      {R"({"type":"finger_up",)" + t + R"(,"finger":18446744073709551615,"x":0.5,"y":0.5})", "\"finger\" is out of range"},
      {R"({"type":"key_down",)" + t + R"(,"key":"","mod":0})", "\"key\" is empty or too long"},
      {R"({"type":"key_down",)" + t + R"(,"key":")" + std::string(65, 'A') + R"(","mod":0})", "\"key\" is empty or too long"},
      {R"({"type":"key_up",)" + t + R"(,"key":"A","mod":0,"repeat":"yes"})", "\"repeat\" is not true or false"},
      {R"({"type":"resize",)" + t + R"(,"window":[1280],"pixels":[1280,720]})", "no size \"window\" of two integers"},
      {R"({"type":"resize",)" + t + R"(,"window":[0,720],"pixels":[1280,720]})", "\"window\" is out of range"},
      {R"({"type":"resize",)" + t + R"(,"window":[1280,720],"pixels":[99999,720]})", "\"pixels\" is out of range"},
      {R"({"type":"resize",)" + t + R"(,"window":[16000,16000],"pixels":[1280,720]})", "\"window\" is out of range"},
      {R"({"type":"start",)" + t + R"(,"seed":8589934592,"window":[1280,720],"pixels":[1280,720]})", "\"seed\" is out of range"},
      {R"({"type":"pause",)" + t + R"(,"cause":"nap"})", "no known \"cause\""},
      {R"({"type":"resume",)" + t + "}", "no text \"cause\""},
  };
  for (const auto& c : cases) {
    // Cut to 120 characters so that the line of 5000 brackets doesn't flood a failure message.
    SCOPED_TRACE(c.line.substr(0, 120));
    // Fresh for each case, so a reason left by the case before can't pass for this one's.
    std::string reason;
    EXPECT_FALSE(ParseRecordedEvent(c.line, reason));
    // The whole text must match, so rewording a reason in the parser means changing it in the
    // table too.
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace
}  // namespace platform
