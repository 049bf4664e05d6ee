/*
 * Checks recorded sessions from text to gameplay and back. Small helpers build the lines of a
 * recording, InputReplay parses them, and the tests either inspect the parsed events or play them
 * through a shared offscreen platform. In playback, Play attaches the replay first and the test
 * then steps frame by frame, with frame i, counted from 0, at i/60 s. The results are read from
 * engine::Input, Screen, Time and the application's quit flag. The last test closes the circle:
 * SDL events are recorded to a file, which is then opened as a replay.
 */
#include "platform/InputReplay.h"

#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "platform/InputRecorder.h"

namespace platform {
namespace {

using engine::TouchPhase;

// The same value is written as real and as game time. std::to_string keeps six decimals, so 2.0 /
// 60.0 goes in as 0.033333.
std::string Line(const std::string& type, int frame, double real, const std::string& rest = {}) {
  return "{\"type\":\"" + type + "\",\"frame\":" + std::to_string(frame) + ",\"real\":" + std::to_string(real) +
         ",\"game\":" + std::to_string(real) + rest + "}\n";
}

// Window and pixel sizes are written alike, so one point is one pixel in these recordings. This
// has to be the first line of a text, since a later start line is skipped as a fault.
std::string Start(int width, int height, unsigned seed = 5) {
  return Line("start", 0, 0, ",\"seed\":" + std::to_string(seed) + ",\"window\":[" + std::to_string(width) + "," +
                                 std::to_string(height) + "],\"pixels\":[" + std::to_string(width) + "," +
                                 std::to_string(height) + "]");
}

// The button is written for moves as well, so one helper serves every mouse line with a position.
std::string Mouse(const std::string& type, int frame, double real, int x, int y) {
  return Line(type, frame, real, ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"button\":1");
}

// Lines of other levels are dropped and the order is kept, so a test can compare the whole list at
// once.
std::vector<std::string> Warnings(const engine::LogCapture& log) {
  std::vector<std::string> lines;
  for (const engine::LogLine& line : log.Lines()) {
    if (line.level == engine::LogLevel::Warning) lines.push_back(line.text);
  }
  return lines;
}

TEST(InputReplayReading, KeepsTheEventsAndNamesEachLineItSkips) {
  engine::LogCapture log;
  const std::string text = Start(320, 180, 77) + Mouse("mouse_down", 3, 0.05, 10, 20) + "\n" + "garbage\n" +
                           Start(640, 360) + Line("key_down", 4, 0.06, ",\"key\":\"NoSuchKey\",\"mod\":0") +
                           std::string(InputReplay::kMaxLineBytes + 1, ' ') + "x\n" + "\r\n" +
                           Mouse("mouse_up", 4, 0.07, 10, 20) + Line("quit", 5, 0.08);
  const auto replay = InputReplay::FromText(text, "test.jsonl");
  EXPECT_EQ(replay->Seed(), 77u);
  // Still the first line's size: the skipped start line with 640x360 must not replace it.
  EXPECT_EQ(replay->RecordedWindow(), glm::ivec2(320, 180));
  ASSERT_EQ(replay->Events().size(), 3u);
  EXPECT_EQ(replay->Events()[0].kind, RecordedEvent::Kind::MouseDown);
  EXPECT_EQ(replay->Events()[2].kind, RecordedEvent::Kind::Quit);
  EXPECT_EQ(replay->SkippedLines(), 4);
  EXPECT_EQ(Warnings(log), (std::vector<std::string>{
                               "The recording test.jsonl, line 4: not a JSON object; the line is skipped",
                               "The recording test.jsonl, line 5: a start line after the first line; the line is skipped",
                               "The recording test.jsonl, line 6: no key named \"NoSuchKey\"; the line is skipped",
                               "The recording test.jsonl, line 7: longer than 4096 bytes; the line is skipped",
                           }));
}

TEST(InputReplayReading, AFileOfNothingButFaultsLogsAFewOfThemAndCountsTheRest) {
  engine::LogCapture log;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "{]\n";
  const auto replay = InputReplay::FromText(text, "noise.jsonl");
  EXPECT_TRUE(replay->Events().empty());
  EXPECT_EQ(replay->SkippedLines(), 1000);
  // No start line was read, so the window size falls back to the default.
  EXPECT_EQ(replay->RecordedWindow(), InputReplay::kDefaultWindow);
  const std::vector<std::string> warnings = Warnings(log);
  // Ten faults are logged in full and one closing line gives the rest: 1000 - 10 = 990.
  ASSERT_EQ(warnings.size(), static_cast<std::size_t>(InputReplay::kLoggedFaults + 1));
  EXPECT_EQ(warnings.back(), "The recording noise.jsonl: 990 more lines skipped");
}

TEST(InputReplayReading, AFileThatCannotBeReadIsRefusedWithALogLine) {
  engine::TempDir dir;
  for (const std::filesystem::path& file : {dir.path / "missing.jsonl", dir.path}) {
    engine::LogCapture log;
    EXPECT_EQ(InputReplay::Open(file), nullptr) << file;
    ASSERT_FALSE(log.Lines().empty()) << file;
    // Only the last line is checked, so other log lines may come before the refusal.
    EXPECT_EQ(log.Lines().back().level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Lines().back().text.starts_with("The recording " + file.string() + " cannot be played: it "))
        << log.Lines().back().text;
  }
}

// Refused before anything is read (the file here is sparse: its size is all there is to it).
TEST(InputReplayReading, AFileOverItsLimitIsRefusedUnread) {
  engine::TempDir dir;
  // The content is a valid start line, which leaves the size as the only reason to refuse the
  // file. One byte over the limit of 64 * 1024 * 1024 = 67108864 tests the exact boundary.
  const std::filesystem::path file = dir.Write("huge.jsonl", Start(320, 180));
  std::filesystem::resize_file(file, InputReplay::kMaxFileBytes + 1);
  engine::LogCapture log;
  EXPECT_EQ(InputReplay::Open(file), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, "The recording " + file.string() + " cannot be played: it is 67108865 bytes, over the limit of 67108864 bytes");
}

// Keeps every call in order, so a repeated or missing pause shows up and not just the final state.
class PauseProbe : public engine::Component {
 public:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

// Replays through the suite's offscreen platform (160x90), attached to a fresh application.
class InputReplayPlayback : public GlFrameTest {
 protected:
  // The platform holds a raw pointer to the replay, so it is detached before the replay is
  // destroyed. The platform is also shared between tests, so its size is put back in case a
  // replayed resize changed it. Without a platform there is nothing to undo there, but the base
  // class still has to clean up.
  void TearDown() override {
    if (shared) {
      shared->SetReplay(nullptr);
      shared->Resize({kWidth, kHeight});
    }
    replay.reset();
    platform::GlFrameTest::TearDown();
  }
  // Plays `text` from the next frame on.
  void Play(const std::string& text) {
    replay = InputReplay::FromText(text, "play.jsonl");
    // Every frame advances the replay by this fixed step, however long it really takes to run,
    // which is what lets the tests name exact frames.
    replay->Start(1.0 / 60.0);
    Platform().SetReplay(replay.get());
  }

  // Owned here while the platform only borrows it, so it has to outlive the frames that are
  // stepped.
  std::unique_ptr<InputReplay> replay;
};

// A recording made in a 320x180 window replays in a 160x90 one: points scale with the window.
TEST_F(InputReplayPlayback, EachEventReachesInputInTheFrameItsTimeComesThroughThePlatformsOwnPath) {
  // The move falls in frame 2, the press in frame 3 and the release in frame 4. The quit at 0.5 s
  // belongs to frame 30, well after the six frames checked one by one.
  Play(Start(320, 180) + Mouse("mouse_move", 2, 2.0 / 60.0, 100, 60) + Mouse("mouse_down", 3, 3.0 / 60.0, 100, 60) +
       Mouse("mouse_up", 4, 4.0 / 60.0, 120, 60) + Line("quit", 30, 0.5));
  struct Expected {
    int touches;
    TouchPhase phase;
  };
  // One entry for each frame. The mouse button counts as a touch that is still reported, as Ended,
  // in the frame of its release and is gone in the next. Where touches is 0 the phase is a filler
  // and is not compared.
  const Expected frames[] = {{0, TouchPhase::Began}, {0, TouchPhase::Began}, {0, TouchPhase::Began},
                             {1, TouchPhase::Began}, {1, TouchPhase::Ended}, {0, TouchPhase::Began}};
  for (int i = 0; i < 6; ++i) {
    Step();
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(engine::Time::RealtimeSinceStartup(), i / 60.0);
    ASSERT_EQ(engine::Input::TouchCount(), frames[i].touches);
    if (frames[i].touches > 0) {
      EXPECT_EQ(engine::Input::GetTouch(0).phase, frames[i].phase);
    }
    if (i >= 2) {
      // The recorded x of 100 becomes 100 * 160 / 320 = 50, and 120 becomes 60. The recorded y of
      // 60 becomes 30 from the top, which is 90 - 30 = 60 counted from the bottom.
      EXPECT_EQ(engine::Input::MousePosition(), glm::vec3(i >= 4 ? 60.0f : 50.0f, 60.0f, 0.0f));
    }
  }
  EXPECT_FALSE(app->QuitRequested());
  // Frames 6 to 35 run here, past the quit in frame 30.
  StepFrames(30);
  EXPECT_TRUE(app->QuitRequested());
}

TEST_F(InputReplayPlayback, WheelStepsReachInputInTheirFrameOnly) {
  Play(Start(160, 90) + Line("mouse_wheel", 2, 2.0 / 60.0, ",\"dy\":-3") + Line("quit", 30, 0.5));
  // The index is the frame. The zero after -3 shows that a wheel step is not carried over into the
  // next frame.
  const float expected[] = {0.0f, 0.0f, -3.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    Step();
    EXPECT_EQ(engine::Input::MouseScrollDelta(), expected[i]) << "frame " << i;
  }
}

TEST_F(InputReplayPlayback, PausesResizesAndTheQuitArriveAsTheWindowWouldSendThem) {
  auto* probe = engine::GameObject::Create("Probe")->AddComponent<PauseProbe>();
  // The recorded times decide when an event plays, not the frame numbers: the second resume is
  // marked frame 4, yet it must not arrive before 0.3 s. The first resume has another cause than
  // the pause before it and still ends that pause.
  Play(Start(160, 90) + Line("pause", 1, 0.0, ",\"cause\":\"focus\"") + Line("resume", 2, 0.1, ",\"cause\":\"minimise\"") +
       Line("pause", 3, 0.2, ",\"cause\":\"background\"") + Line("resume", 4, 0.3, ",\"cause\":\"background\"") +
       Line("resize", 5, 0.4, ",\"window\":[80,60],\"pixels\":[80,60]") + Line("quit", 6, 0.5));
  // Thirteen steps run frames 0 to 12, and 12 / 60 = 0.2. Each later group of six adds 0.1 s and
  // so brings in exactly one more event.
  StepFrames(13);  // to 0.2 s
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false, true}));
  StepFrames(6);
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false, true, false}));
  // The resize is due at 0.4 s, so at 0.3 s the old width must still hold.
  EXPECT_EQ(engine::Screen::Width(), 160);
  StepFrames(6);
  EXPECT_EQ(engine::Screen::Width(), 80);
  EXPECT_EQ(engine::Screen::Height(), 60);
  EXPECT_EQ(Platform().WindowPoints(), glm::ivec2(80, 60));
  EXPECT_FALSE(app->QuitRequested());
  StepFrames(6);
  EXPECT_TRUE(app->QuitRequested());
}

// Positions are fractions of the window, so 0.5 is its middle. All fingers share that spot and
// differ only by their id.
std::string Finger(const std::string& type, int frame, double real, int finger) {
  return Line(type, frame, real, ",\"finger\":" + std::to_string(finger) + ",\"x\":0.5,\"y\":0.5");
}

// However many fingers a recording puts down, no more than kMaxFingers are down at once.
TEST_F(InputReplayPlayback, FingersBeyondTheLimitAreLeftOutWithOneLogLine) {
  std::string text = Start(160, 90);
  // Fingers 0 to 9 fill the ten places, and 10 and 11 are left out.
  for (int finger = 0; finger < 12; ++finger) text += Finger("finger_down", 1, 0.0, finger);
  text += Finger("finger_move", 2, 0.1, 11) + Finger("finger_up", 3, 0.2, 11);  // one that was left out
  // Finger 0 lifts at 0.2 s and frees a place, which finger 12 takes at 0.3 s, so the count is
  // back at ten.
  text += Finger("finger_up", 3, 0.2, 0) + Finger("finger_down", 4, 0.3, 12);
  // Finger 10 was never played, so its release must have no effect. Fingers 0 and 11 are missing
  // here because their releases came earlier.
  for (const int finger : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) text += Finger("finger_up", 5, 0.4, finger);
  text += Line("quit", 6, 1.0);
  engine::LogCapture log;
  Play(text);
  Step();
  EXPECT_EQ(engine::Input::TouchCount(), static_cast<int>(InputReplay::kMaxFingers));
  StepFrames(19);  // to 0.33 s
  EXPECT_EQ(engine::Input::TouchCount(), static_cast<int>(InputReplay::kMaxFingers));
  // Finger 12 began in frame 18, at 0.3 s. This is frame 19, so it is already Stationary, and it
  // holds the last of the ten places.
  EXPECT_EQ(engine::Input::GetTouch(9).phase, TouchPhase::Stationary);  // finger 12, down in 0's place
  StepFrames(8);  // to 0.47 s: every finger is up
  EXPECT_EQ(engine::Input::TouchCount(), 0);
  // Two fingers were left out, but the warning is given once for the whole recording.
  EXPECT_EQ(Warnings(log), (std::vector<std::string>{"The recording play.jsonl has more than 10 fingers down at "
                                                     "once; the extra ones are not played"}));
}

TEST_F(InputReplayPlayback, TheWindowsOwnInputIsIgnoredButItsCloseIsTaken) {
  // The recorded quit is 600 frames away, so a quit seen within the two steps below can only be
  // the window's own.
  Play(Start(160, 90) + Line("quit", 600, 10.0));
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.touchId = 1;
  down.tfinger.fingerId = 3;
  down.tfinger.x = 0.5f;
  down.tfinger.y = 0.5f;
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  Step();
  EXPECT_EQ(engine::Input::TouchCount(), 0);
  EXPECT_FALSE(app->QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  Step();
  EXPECT_TRUE(app->QuitRequested());
}

TEST_F(InputReplayPlayback, PicturesAreWrittenAtTheirSecondsAndOnesPastTheEndAreReported) {
  engine::TempDir dir;
  Play(Start(160, 90) + Line("quit", 20, 0.3));
  // Added out of order on purpose: the picture for 0.1 s must be taken although the one for 0.2 s
  // was asked for first.
  replay->AddScreenshot(0.2, dir.path / "late.png");
  replay->AddScreenshot(0.1, dir.path / "early.png");
  replay->AddScreenshot(2.0, dir.path / "after-the-end.png");
  // The cap of 60 frames keeps the test from running forever if the quit at 0.3 s does not arrive.
  for (int i = 0; i < 60 && !app->QuitRequested(); ++i) Step();
  // Capturing starts after playback, so the one line expected below comes from CheckScreenshots
  // and not from the frames before it.
  engine::LogCapture log;
  EXPECT_FALSE(replay->CheckScreenshots(Platform()));
  for (const char* name : {"early.png", "late.png"}) {
    const auto picture = engine::Texture2D::LoadFile(dir.path / name);
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->width, kWidth);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path / "after-the-end.png"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Replay: no picture at 2.00 s for " + (dir.path / "after-the-end.png").string() +
                                     ": the session ended at 0.30 s");
}

TEST_F(InputReplayPlayback, ARecordingWithoutAQuitEndsOnceItsLastPictureIsTaken) {
  engine::TempDir dir;
  Play(Start(160, 90) + Mouse("mouse_move", 1, 0.05, 10, 10));
  replay->AddScreenshot(0.5, dir.path / "last.png");
  int frames = 0;
  // The counter goes up after each step, so it ends as the number of frames run. The last event is
  // at 0.05 s, and it is the waiting picture that keeps the session open until 0.5 s.
  for (; frames < 120 && !app->QuitRequested(); ++frames) Step();
  EXPECT_EQ(frames, 31);  // the frame at 0.5 s is the 31st
  EXPECT_TRUE(replay->CheckScreenshots(Platform()));
  EXPECT_TRUE(std::filesystem::exists(dir.path / "last.png"));
}

// What the recorder writes from the window's events, the replay reads back; the mouse copies SDL
// makes of fingers are left out.
TEST_F(InputReplayPlayback, TheRecorderWritesWhatTheReplayReadsBack) {
  engine::TempDir dir;
  const std::filesystem::path file = dir.path / "session.jsonl";
  {
    // The recorder lives in its own block because its end writes the closing quit line, which must
    // be in the file before the replay opens it.
    const auto recorder = InputRecorder::Open(file, 1234, {160, 90}, {160, 90});
    ASSERT_NE(recorder, nullptr);
    Platform().SetRecorder(recorder.get());
    // Frame 0 passes without events, so the ones pushed below are recorded in frame 1.
    Step();
    std::vector<SDL_Event> events(6);
    events[0].type = SDL_MOUSEBUTTONDOWN;
    // The fields run in SDL's order: type, timestamp, window, which, button, state, clicks,
    // padding, x and y. A which of 0 is a real mouse, not SDL's copy of a finger, so this press is
    // kept.
    events[0].button = {SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 30, 40};
    events[1].type = SDL_FINGERDOWN;
    events[1].tfinger.touchId = 1;
    events[1].tfinger.fingerId = 7;
    events[1].tfinger.x = 0.25f;
    events[1].tfinger.y = 0.75f;
    events[2].type = SDL_MOUSEMOTION;
    events[2].motion.which = SDL_TOUCH_MOUSEID;  // SDL's copy of the finger
    events[3].type = SDL_WINDOWEVENT;
    events[3].window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events[4].type = SDL_KEYDOWN;
    events[4].key.keysym.sym = SDLK_F11;
    events[5].type = SDL_MOUSEWHEEL;
    events[5].wheel.y = 2;
    events[5].wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling: kept as the game reads it
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    StepFrames(2);
    // Detached before the block ends, since the platform only holds a raw pointer to the recorder.
    Platform().SetRecorder(nullptr);
    EXPECT_EQ(recorder->LinesWritten(), 6u);  // the start line and five events
  }
  const auto replay = InputReplay::Open(file);
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->SkippedLines(), 0);
  EXPECT_EQ(replay->Seed(), 1234u);
  using Kind = RecordedEvent::Kind;
  const std::vector<RecordedEvent>& events = replay->Events();
  // Five recorded events and the quit. The finger's mouse copy is missing, so from the pause on
  // each index is one lower than among the events pushed.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].kind, Kind::MouseDown);
  EXPECT_EQ(events[0].position, glm::vec2(30.0f, 40.0f));
  EXPECT_EQ(events[0].frame, 1);
  EXPECT_EQ(events[1].kind, Kind::FingerDown);
  EXPECT_EQ(events[1].finger, 7);
  EXPECT_EQ(events[1].position, glm::vec2(0.25f, 0.75f));
  EXPECT_EQ(events[2].kind, Kind::Pause);
  EXPECT_EQ(events[3].kind, Kind::KeyDown);
  EXPECT_EQ(events[3].key, "F11");
  EXPECT_EQ(events[4].kind, Kind::MouseWheel);
  // The wheel moved by 2 in the flipped direction, so the file holds -2 and the replay need not
  // know about flipping.
  EXPECT_EQ(events[4].wheel, -2.0f);
  EXPECT_EQ(events[5].kind, Kind::Quit);  // written when the recording ended
  EXPECT_EQ(events[5].frame, 2);
  for (const RecordedEvent& e : events) EXPECT_GT(e.real, 0.0);
}

}  // namespace
}  // namespace platform
