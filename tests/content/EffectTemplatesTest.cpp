/*
 * Loads each effect template in the shipped effect folder, creates it and steps the engine, then
 * checks that nothing was logged and that its particle bursts are playing. The templates are found
 * by listing the folder, so a new effect is tested without a change here.
 */
#include <string>

#include "content/ContentAssets.h"
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleBurst.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "game/GameComponents.h"
#include "util/AutoDeSpawn.h"

namespace {

class EffectTemplates : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A resource cached by an earlier test could otherwise be returned without logging its faults
    // again.
    engine::Resources::ClearCache();
    RegisterGameComponents(engine::ComponentRegistry::Instance());
  }
};

// Gives a failed check its reason; with nothing logged it returns an empty string.
std::string FirstLine(const engine::LogCapture& log) { return log.Lines().empty() ? "" : log.Lines()[0].text; }

TEST_F(EffectTemplates, EveryEffectLoadsCleanlyAndBurstsWhenShown) {
  const auto effects = content::TemplatesIn("Prefab/Effect");
  // An empty or missing folder gives an empty set, and the loop below would then pass without
  // testing anything. This check rules that out.
  ASSERT_TRUE(effects.count("Prefab/Effect/Defensive")) << "the planet's defence effect is missing";
  for (const std::string& path : effects) {
    SCOPED_TRACE(path);
    engine::LogCapture log;  // a missing material or texture is only logged: any line is a fault
    auto effect = engine::Resources::Load<engine::Template>(path);
    ASSERT_NE(effect, nullptr) << FirstLine(log);
    engine::GameObject* object = engine::Instantiate(effect);
    ASSERT_NE(object, nullptr);
    // The bursts are checked after one engine step, so they must start by themselves once the
    // object exists.
    Step();
    EXPECT_TRUE(log.Lines().empty()) << FirstLine(log);

    const auto* despawn = object->GetComponent<AutoDeSpawn>();
    ASSERT_NE(despawn, nullptr) << "a pooled effect must return itself";
    const auto bursts = object->GetComponentsInChildren<engine::ParticleBurst>();
    ASSERT_FALSE(bursts.empty());
    for (const engine::ParticleBurst* burst : bursts) {
      EXPECT_TRUE(burst->IsPlaying()) << burst->gameObject->name;
      // Parked before its particles die, the effect would cut them off mid-flight.
      EXPECT_LE(burst->lifetime, despawn->time) << burst->gameObject->name;
    }
  }
}

}  // namespace
