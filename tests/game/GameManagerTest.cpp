/*
 * Launches a GameManager inside the engine fixture and checks how saved progress is read,
 * replaced, set aside and written back, along with its one-shot sounds and the sizing of its start
 * image. The progress tests seed PlayerPrefs before calling Launch, since that is when the stored
 * text is read, and then compare the player data, the preference keys and the captured log.
 * PlayerPrefs carries over from one Launch to the next within a test, which is how a second run of
 * the game sees what the first one saved. Writes are driven through app, by pausing or quitting.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/TempDir.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "game/RecordingAudio.h"
#include "game/UnreadableProgress.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/WeaponDataModule.h"

namespace {

class GameManagerTest : public engine::EngineTest {
 protected:
  // The table singleton is not part of the scene, so it is reset separately, after the base
  // teardown, to keep one test's tables out of the next.
  void TearDown() override {
    EngineTest::TearDown();
    DataModuleManger::ResetInstance();
  }
  // Stands for one start of the game. A manager left from an earlier call is destroyed together
  // with the tables, while PlayerPrefs stays as it is, so the new manager reads what the old one
  // saved. A pointer returned earlier must not be used after another call.
  GameManager* Launch() {
    if (GameManager* previous = GameManager::Instance) {  // a later run of the game
      engine::Destroy(previous->gameObject);
      DataModuleManger::ResetInstance();
    }
    GameManager* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    // The manager gets a frame before it is handed back, so tests see it after start-up.
    Step();
    return manager;
  }
  // Asks the table itself, so the expected number of weapons follows the data when rows are added
  // or removed.
  static int WeaponRowCount() {
    return DataModuleManger::GetDataModule<WeaponDataModule>()->GetDataCount();
  }
};

TEST_F(GameManagerTest, FirstLaunchMakesEveryWeaponAtLevelOneOnPlanetOne) {
  GameManager* manager = Launch();
  EXPECT_EQ(GameManager::Instance, manager);
  ASSERT_NE(manager->PlayerData(), nullptr);
  EXPECT_EQ(manager->PlayerData()->SelectHeavenlyBodyId(), 1);
  const auto weapons = manager->PlayerData()->GetAllWeaponData();
  // Checked before the loop, because an empty list would let the level check pass without testing
  // anything.
  ASSERT_EQ(static_cast<int>(weapons.size()), WeaponRowCount());
  for (const auto& weapon : weapons) EXPECT_EQ(weapon->Level(), 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData"));  // nothing saved before a pause or quit
}

TEST_F(GameManagerTest, StoredLevelsAreRestoredAndStoredRecordsComeFirst) {
  // Weapon 2 alone is stored, at level 3; the other weapons have to be filled in from the table.
  engine::PlayerPrefs::SetString("PlayerData", R"({"_dicWeaponData":{"2":{"Id":2,"Level":3}}})");
  GameManager* manager = Launch();
  const auto weapons = manager->PlayerData()->GetAllWeaponData();
  // Stops the test before front() is called on an empty vector, which would be undefined
  // behaviour.
  ASSERT_FALSE(weapons.empty());
  EXPECT_EQ(weapons.front()->Id(), 2);
  EXPECT_EQ(weapons.front()->Level(), 3);
  // Weapon 1 is missing from the stored text, so it is added at level 1, behind the stored record.
  EXPECT_EQ(manager->PlayerData()->GetWeaponData(1)->Level(), 1);
}

TEST_F(GameManagerTest, UnreadableSaveIsLoggedAndReplacedByFreshProgress) {
  engine::PlayerPrefs::SetString("PlayerData", "{not json");
  engine::LogCapture log;
  GameManager* manager = Launch();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "saved progress"), 1);
  ASSERT_NE(manager->PlayerData(), nullptr);
  EXPECT_EQ(static_cast<int>(manager->PlayerData()->GetAllWeaponData().size()), WeaponRowCount());
}

// A stored text with one brace missing: the game starts fresh, and the text moves to a key of its
// own that no later save or run overwrites; a different unreadable text later takes the next key.
TEST_F(GameManagerTest, UnreadableSaveIsKeptUnderASecondKeyThatLaterSavesLeave) {
  // The text opens three objects and closes one, so it cannot be parsed although the fields inside
  // it are well formed.
  const std::string broken = R"({"_dicWeaponData":{"2":{"Level":3,"Id":2})";
  engine::PlayerPrefs::SetString("PlayerData", broken);
  engine::LogCapture log;
  GameManager* manager = Launch();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "kept under the preference key \"PlayerData.Unreadable\""), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.Unreadable"), broken);
  // Level 1, not the 3 in the broken text: nothing is salvaged from a save that does not parse.
  EXPECT_EQ(manager->PlayerData()->GetWeaponData(2)->Level(), 1);

  // Pause and quit are both save points, so the kept text has to survive two writes of PlayerData.
  app->SetPaused(true);
  app->Quit();
  // rfind with position 0 can match only at the start, so this is a prefix test; the records after
  // weapon 1 do not matter.
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData").rfind(R"({"_dicWeaponData":{"1":{"Level":1,"Id":1})", 0), 0u);
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.Unreadable"), broken);

  Launch();  // the fresh progress reads; the kept text stays
  app->SetPaused(true);
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.Unreadable"), broken);

  const std::string other = R"({"_dicWeaponData":{"5":{"Level":2,"Id":5})";
  // The first text is new and takes key 2, the second already sits under the first key, and the
  // third already sits under key 2, so a third key is not needed.
  for (const std::string& text : {other, broken, other}) {
    engine::PlayerPrefs::SetString("PlayerData", text);
    Launch();
    app->SetPaused(true);
  }
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.Unreadable"), broken);
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.Unreadable.2"), other);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData.Unreadable.3"));  // each text is kept once
}

TEST_F(GameManagerTest, WhenEveryKeepingKeyIsTakenTheUnreadableTextGoesToTheLog) {
  // Slots are numbered from 1 to MaxKept inclusive. Each gets a different text, none equal to the
  // one that is about to fail, so there is neither a free slot nor a matching one.
  for (int slot = 1; slot <= UnreadableProgress::MaxKept; ++slot) {
    engine::PlayerPrefs::SetString(UnreadableProgress::KeyOf(slot), "{kept " + std::to_string(slot));
  }
  engine::PlayerPrefs::SetString("PlayerData", "{lost");
  engine::LogCapture log;
  GameManager* manager = Launch();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not be kept"), 1);
  EXPECT_TRUE(log.Contains("It was: {lost"));
  ASSERT_NE(manager->PlayerData(), nullptr);
  for (int slot = 1; slot <= UnreadableProgress::MaxKept; ++slot) {
    EXPECT_EQ(engine::PlayerPrefs::GetString(UnreadableProgress::KeyOf(slot)), "{kept " + std::to_string(slot));
  }
  // Running out of slots must not open one past the last.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(UnreadableProgress::KeyOf(UnreadableProgress::MaxKept + 1)));
}

// The text may be megabytes: the line holds its start, cut before a character, and its size.
TEST_F(GameManagerTest, AnUnreadableTextThatCannotBeKeptIsLoggedUpToALimit) {
  constexpr std::size_t kMax = GameManager::MaxLoggedUnreadableBytes;
  // The suffix gives the size of the whole stored text, not of the part that was logged.
  const auto cut = [](std::size_t size) { return " (cut, " + std::to_string(size) + " bytes)"; };
  struct Case {
    const char* name;
    std::string stored;
    std::string logged;
  };
  // The brace counts towards the limit, so a brace and kMax - 1 letters fit exactly and one more
  // letter is cut. In the last row the accented letter takes two bytes, kMax and kMax + 1; cutting
  // at kMax would split it, so the cut moves back to kMax - 1. The full size there is kMax - 1 + 2
  // + 3 = kMax + 4.
  const Case cases[] = {
      {"at the limit", "{" + std::string(kMax - 1, 'x'), "{" + std::string(kMax - 1, 'x')},
      {"one byte over", "{" + std::string(kMax, 'x'), "{" + std::string(kMax - 1, 'x') + cut(kMax + 1)},
      {"four mebibytes", "{" + std::string((4u << 20) - 1, 'x'), "{" + std::string(kMax - 1, 'x') + cut(4u << 20)},
      {"a character across the limit", "{" + std::string(kMax - 2, 'x') + "\u00e9yyy",
       "{" + std::string(kMax - 2, 'x') + cut(kMax + 4)},
  };
  // Filled once for the whole table of cases: no launch frees a slot, so each case ends in the
  // log.
  for (int slot = 1; slot <= UnreadableProgress::MaxKept; ++slot) {
    engine::PlayerPrefs::SetString(UnreadableProgress::KeyOf(slot), "{kept " + std::to_string(slot));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::SetString("PlayerData", c.stored);
    // A new capture for each case starts the count at zero.
    engine::LogCapture log;
    Launch();
    ASSERT_EQ(log.Count(engine::LogLevel::Error, "could not be kept"), 1);
    for (const engine::LogLine& line : log.Lines()) {
      if (line.text.find("could not be kept") == std::string::npos) continue;
      // Matching the end of the line also proves that nothing follows the cut. A failure prints at
      // most the last 60 bytes; the min keeps the unsigned subtraction from wrapping on a shorter
      // line.
      EXPECT_TRUE(line.text.ends_with(" on hold other such texts. It was: " + c.logged))
          << line.text.size() << " bytes, ending " << line.text.substr(line.text.size() - std::min<std::size_t>(line.text.size(), 60));
    }
  }
}

TEST_F(GameManagerTest, ProgressIsWrittenOnPauseAndQuitOnly) {
  GameManager* manager = Launch();
  app->SetPaused(true);
  const std::string first = engine::PlayerPrefs::GetString("PlayerData");
  EXPECT_EQ(first.rfind(R"({"_dicWeaponData":{"1":{"Level":1,"Id":1})", 0), 0u) << first;
  app->SetPaused(true);  // twice in a row: the same text again
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData"), first);

  // The level changes in memory first, so a write on resume would show up as a different text.
  manager->PlayerData()->GetWeaponData(1)->LevelUp();
  app->SetPaused(false);  // resuming writes nothing
  EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData"), first);
  app->Quit();
  EXPECT_NE(engine::PlayerPrefs::GetString("PlayerData").find(R"("1":{"Level":2,"Id":1})"), std::string::npos);
}

// One-shot sounds by name: "Sound/.wav" exists, so an empty name that looked anything up would
// play it; a missing clip plays nothing; a found one plays once per call, as a one-shot that does
// not stop the one before.
TEST_F(GameManagerTest, PlaySoundPlaysAFoundClipOnceOnTheSoundSource) {
  engine::TempDir sounds;
  sounds.Write("Sound/.wav", "RIFF");
  sounds.Write("Sound/Boom_Test.wav", "RIFF");
  const std::vector<std::filesystem::path> roots = engine::Resources::Roots();
  // The temporary folder is put in front and the usual roots stay behind it, so other assets can
  // still be found.
  std::vector<std::filesystem::path> withSounds{sounds.path};
  withSounds.insert(withSounds.end(), roots.begin(), roots.end());
  engine::Resources::SetRoots(withSounds);
  // Cleared whenever the roots change, so a lookup remembered from the old roots cannot answer for
  // the new ones.
  engine::Resources::ClearCache();
  crater_test::RecordingAudio audio;
  GameManager* manager = Launch();
  manager->PlaySound("Boom_Test");  // no sound source yet: silent, no failure
  EXPECT_TRUE(audio.voices.empty());
  auto* source = engine::GameObject::Create("SoundSource")->AddComponent<engine::AudioSource>();
  manager->soundSource = source;

  struct Case {
    const char* name;
    size_t plays;
  };
  engine::LogCapture log;
  // The same clip is listed twice in a row to show that a second play adds a voice instead of
  // replacing the first.
  for (const Case& c : {Case{"", 0}, Case{"NoSuchClip", 0}, Case{"Boom_Test", 1}, Case{"Boom_Test", 1}}) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    const size_t before = audio.voices.size();
    manager->PlaySound(c.name);
    EXPECT_EQ(audio.voices.size() - before, c.plays);
  }
  // This is the path an empty name would have produced.
  EXPECT_EQ(audio.PlaysOf("Sound/"), 0);
  EXPECT_EQ(audio.PlaysOf("Sound/Boom_Test"), 2);
  ASSERT_EQ(audio.voices.size(), 2u);
  EXPECT_TRUE(audio.voices[0].playing);  // the second play overlapped the first
  EXPECT_FALSE(audio.voices[1].loop);
  EXPECT_FALSE(source->IsPlaying());     // one-shots, not the source's own clip
  EXPECT_TRUE(log.Lines().empty());      // a missing clip is silent in the log too
  engine::Resources::SetRoots(roots);
  engine::Resources::ClearCache();
}

TEST_F(GameManagerTest, StartImageIsASquareOfTheUiRootsHeight) {
  engine::Screen::SetSize(2400, 1080);
  engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>("UIRoot", canvas->transform);
  auto* rootRect = static_cast<engine::RectTransform*>(root->transform);
  rootRect->SetAnchorMin({0, 0});
  rootRect->SetAnchorMax({1, 1});
  // With the anchors stretched over the parent, the size delta is added to the parent's size, so
  // the height is 1080 - 80 = 1000.
  rootRect->SetSizeDelta({0, -80});
  engine::GameObject* image = engine::GameObject::CreateWith<engine::RectTransform>("StartImage", root->transform);
  engine::GameObject* reflection = engine::GameObject::Create("reflection");
  Step();  // the canvas takes the screen's size

  engine::GameObject* host = engine::GameObject::Create("GameManager");
  // The host stays inactive while the references are assigned, so they are in place when
  // activation runs the manager's start-up. The checks follow activation directly, with no frame
  // in between.
  host->SetActive(false);
  auto* manager = host->AddComponent<GameManager>();
  manager->uiRoot = rootRect;
  manager->startImage = image->AddComponent<engine::Image>();
  manager->reflection = reflection;
  host->SetActive(true);
  EXPECT_FALSE(reflection->ActiveSelf());
  const glm::vec2 size = static_cast<engine::RectTransform*>(image->transform)->SizeDelta();
  EXPECT_FLOAT_EQ(size.x, rootRect->GetRect().height);
  EXPECT_FLOAT_EQ(size.y, rootRect->GetRect().height);
  EXPECT_FLOAT_EQ(size.x, 1000.0f);
  // The screen size is static state, so it is set back for later tests.
  engine::Screen::SetSize(1280, 720);
}

}  // namespace
