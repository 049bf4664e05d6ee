// Photos: F12 and the main view's photo button write the 3D scene without the UI as
// photos/crater-<time>.png in the data directory, tell the player where in a tip, and send no
// analytics event. Drawn for real on an offscreen GL platform and read back.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include "engine/TempDir.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/UiDrawList.h"
#include "game/PhotoTaker.h"
#include "platform/SdlPlatform.h"
#include "screens/ScreenFixture.h"
#include "screens/UIMainView.h"

namespace screentest {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Magenta, far from the planet's green. Its channels are 0 or 1, so scaling by 255 gives exact
// bytes to compare with.
const glm::vec4 kBackground{1.0f, 0.0f, 1.0f, 1.0f};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // rows top to bottom
  // Counts y from the bottom, as screen rectangles do, while the rows are stored from the top: in
  // a picture 180 high, y = 0 reads row 179. Nothing checks the range, so the caller must know the
  // size first.
  glm::ivec4 At(int x, int yFromBottom) const {
    const unsigned char* p = &rgba[(static_cast<size_t>(height - 1 - yFromBottom) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The last argument makes stb_image deliver four channels whatever the file holds. A file that
// cannot be read gives a picture of size 0 x 0, so tests assert the size, or that pixels exist,
// before relying on At.
Picture LoadPng(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4);
  if (!data) return picture;
  picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(data);
  return picture;
}

// The frame as read back from GL (rows bottom to top) in the same form.
Picture FromFrame(const engine::Texture2D& frame) {
  Picture picture{frame.width, frame.height, {}};
  picture.rgba.resize(frame.pixels.size());
  const size_t stride = static_cast<size_t>(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y) {
    // Copies whole rows in reverse order: GL's row 0 becomes the last one.
    std::copy_n(&frame.pixels[static_cast<size_t>(y) * stride], stride,
                &picture.rgba[static_cast<size_t>(frame.height - 1 - y) * stride]);
  }
  return picture;
}

// Allows a difference of 2 out of 255 in each colour channel, for rounding on the way through GL
// and the file. Alpha is not compared.
bool Near(const glm::ivec4& a, const glm::ivec4& b) {
  const glm::ivec4 d = glm::abs(a - b);
  return std::max({d.r, d.g, d.b}) <= 2;
}

class PhotoTest : public ScreenTest {
 protected:
  // One platform serves the whole suite, held by a raw pointer that TearDownTestSuite deletes.
  // When Create fails the pointer stays null, and each test skips itself in SetUp.
  static void SetUpTestSuite() {
    platform::SdlPlatform::Options options;
    options.headless = true;
    options.width = kWidth;
    options.height = kHeight;
    options.audio = false;
    shared = platform::SdlPlatform::Create(options).release();
  }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  void SetUp() override {
    if (!shared) GTEST_SKIP() << "No OpenGL 3.3 or GL ES 3.0 context could be created on this machine.";
    ScreenTest::SetUp();
    shared->Attach(*app);
    engine::Screen::SetSize(kWidth, kHeight);
    engine::UiDrawList::Frame().Clear();
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0.0f, 0.0f, -20.0f});
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = kBackground;
    auto* ball = engine::GameObject::Create("Planet")->AddComponent<engine::MeshRenderer>();
    ball->mesh = engine::MeshPrimitives::Sphere(4.0f, 32, 16);
    ball->sharedMaterial = std::make_shared<engine::Material>();
    // Unlit, so the planet's colour does not depend on any light in the scene.
    ball->sharedMaterial->shader = engine::ShaderKind::Unlit;
    ball->sharedMaterial->color = {0.0f, 0.8f, 0.2f, 1.0f};
    StartGame();
    Run(1.0f);
    view = UIManager::getInstance().GetView<UIMainView>();
    ASSERT_NE(view, nullptr);
    // Drops the events of starting the game, so that a later check for no events speaks of the
    // photo alone.
    TakeEvents();
  }
  // GoogleTest calls this after a skipped SetUp too, and then the base fixture was never set up,
  // hence the same check. The platform outlives the test, so it is detached before the base
  // fixture goes.
  void TearDown() override {
    if (!shared) return;
    engine::UiDrawList::Frame().Clear();
    shared->Detach();
    ScreenTest::TearDown();
  }

  std::vector<std::filesystem::path> Photos() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a missing photos folder yields an empty list instead of an exception.
    // Directory order is unspecified, so the result is sorted below.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir.path / "photos", error)) {
      files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  // Only queues the key; the press takes effect in the Step that follows.
  static void PressF12() {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
  }
  // A left click through SDL's queue, as the window gives it (the platform's input replaces what a
  // test sets on engine::Input each frame); `at` in pixels from the bottom left.
  void Click(glm::ivec2 at) {
    // Press and release go into separate frames, so a click costs two steps.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event click{};
      click.type = type;
      click.button.button = SDL_BUTTON_LEFT;
      click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      click.button.x = at.x;
      // SDL counts y from the top: 0 from the bottom becomes 179.
      click.button.y = kHeight - 1 - at.y;
      ASSERT_EQ(SDL_PushEvent(&click), 1) << SDL_GetError();
      Step();
    }
  }
  // The result counts from the bottom left, so it can go to Click and to Picture::At without
  // conversion.
  glm::ivec2 CentreOf(const engine::Component* widget) const {
    const engine::Rect r = static_cast<engine::RectTransform*>(widget->transform)->GetScreenRect();
    return glm::ivec2(r.Center());
  }

  static inline platform::SdlPlatform* shared = nullptr;
  UIMainView* view = nullptr;
};

TEST_F(PhotoTest, F12WritesThePlanetWithoutTheUiAndATipSaysWhere) {
  Step();
  // Taken before the key press, as the reference with the UI that the photo is compared with.
  const Picture frame = FromFrame(*shared->ReadPixels());
  PressF12();
  Step();
  const std::vector<std::filesystem::path> photos = Photos();
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_TRUE(std::regex_match(photos[0].filename().string(), std::regex(R"(crater-\d{8}-\d{6}\.png)")))
      << photos[0];
  const Picture photo = LoadPng(photos[0]);
  ASSERT_EQ(photo.width, kWidth);
  ASSERT_EQ(photo.height, kHeight);

  const glm::ivec4 background(glm::round(kBackground * 255.0f));
  const glm::ivec2 centre(kWidth / 2, kHeight / 2);
  // Guards the comparison below: if nothing were drawn, an empty frame and an empty photo would
  // agree as well.
  EXPECT_FALSE(Near(frame.At(centre.x, centre.y), background)) << "the planet is drawn";
  EXPECT_TRUE(Near(photo.At(centre.x, centre.y), frame.At(centre.x, centre.y))) << "and in the photo as in the frame";
  // Where the frame shows buttons and the meter, the photo shows what lies behind them.
  for (const engine::Component* widget : {static_cast<const engine::Component*>(view->btnPhoto.Get()),
                                          static_cast<const engine::Component*>(view->btnReset.Get()),
                                          static_cast<const engine::Component*>(view->btnPause.Get())}) {
    ASSERT_NE(widget, nullptr);
    const glm::ivec2 at = CentreOf(widget);
    SCOPED_TRACE(widget->gameObject->name);
    // Needed beside the check on the photo: at a spot where the frame shows no button, finding
    // background in the photo would prove nothing. It also relies on these buttons lying clear of
    // the planet.
    EXPECT_FALSE(Near(frame.At(at.x, at.y), background)) << "the frame has the UI";
    EXPECT_TRUE(Near(photo.At(at.x, at.y), background)) << "the photo has none";
  }
  const std::vector<std::string> tips = TipsShown();
  ASSERT_FALSE(tips.empty());
  EXPECT_NE(tips.back().find(photos[0].string()), std::string::npos) << tips.back();
  EXPECT_TRUE(TakeEvents().empty()) << "a photo sends no analytics event";

  // Hiding the UI must last for the photo only, so one more frame is drawn and compared with the
  // first at the reset button.
  Step();
  const Picture after = FromFrame(*shared->ReadPixels());
  const glm::ivec2 reset = CentreOf(view->btnReset.Get());
  EXPECT_TRUE(Near(after.At(reset.x, reset.y), frame.At(reset.x, reset.y))) << "the next frame has its UI again";
}

TEST_F(PhotoTest, ThePhotoButtonTakesOneToo) {
  Click(CentreOf(view->btnPhoto.Get()));
  ASSERT_EQ(Photos().size(), 1u);
  const Picture photo = LoadPng(Photos()[0]);
  const glm::ivec2 at = CentreOf(view->btnPhoto.Get());
  EXPECT_TRUE(Near(photo.At(at.x, at.y), glm::ivec4(glm::round(kBackground * 255.0f))))
      << "the button that took it is not in it";
  // The count is two whether or not the clock reaches the next second between the clicks, since a
  // new second gives a new name too.
  Click(CentreOf(view->btnPhoto.Get()));
  EXPECT_EQ(Photos().size(), 2u) << "a second photo within the second gets a name of its own";
  EXPECT_TRUE(TakeEvents().empty());
}

TEST(PhotoTaker, NamesFollowTheTimeAndNeverOverwrite) {
  engine::TempDir dir;
  // Six and a half days before 2027 begins in UTC, so the year is 2026 in every time zone; the
  // pattern below leaves the other digits open.
  const std::time_t now = 1798200000;  // a moment in 2026
  const auto first = PhotoTaker::NextFile(dir.path, now);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->parent_path(), dir.path / "photos");
  EXPECT_TRUE(std::regex_match(first->filename().string(), std::regex(R"(crater-2026\d{4}-\d{6}\.png)")));
  // The streams below do not create folders. Without this no file would appear, and no name would
  // ever be used up.
  std::filesystem::create_directories(first->parent_path());
  for (int n = 0; n < 100; ++n) {
    const auto next = PhotoTaker::NextFile(dir.path, now);
    ASSERT_TRUE(next) << n;
    EXPECT_FALSE(std::filesystem::exists(*next));
    // The temporary stream closes at once, so the file exists before the next name is asked for.
    // `first` was never written, so these 100 files are the only ones taken when the last call is
    // refused.
    std::ofstream(*next) << "taken";
  }
  EXPECT_FALSE(PhotoTaker::NextFile(dir.path, now)) << "a burst beyond the names of a second is refused";
}

}  // namespace
}  // namespace screentest
