/*
 * Drives the pool of debris fragments through its whole life: strikes are emitted, stepped at a
 * fixed frame time, and the live slots are then read back for position, size, alpha and rest. A
 * ball whose radius can be changed stands in for the planet, so that falling, settling and carving
 * can be checked against simple distances. Other tests cover the pool's limit, refused input, heap
 * use, and the shard meshes in both their plain and indexed forms. Tests that make several fields
 * deactivate each one before making the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/AllocationCounter.h"
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DebrisField.h"
#include "engine/render/DebrisRock.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A solid ball; its radius can shrink, as if its surface were carved away.
class BallGround : public DebrisGround {
 public:
  BallGround(const glm::vec3& c, float r) : centre(c), radius(r) {}
  glm::vec3 Centre() const override { return centre; }
  // Kept a little above the real surface, and computed from the current radius so that it shrinks
  // along with the ball.
  float OuterRadius() const override { return radius + 0.1f; }
  // The comparison is strict, so a point exactly on the surface counts as outside.
  bool IsInside(const glm::vec3& p) const override { return glm::distance(p, centre) < radius; }

  glm::vec3 centre;
  float radius;
};

class DebrisFieldTest : public EngineTest {
 protected:
  DebrisField* MakeField() { return GameObject::Create("Debris")->AddComponent<DebrisField>(); }
  // The field is given the same ball that is returned, so a test can change the radius later and
  // the field meets the new surface.
  std::shared_ptr<BallGround> MakeBall(DebrisField& field, const glm::vec3& centre, float radius) {
    auto ball = std::make_shared<BallGround>(centre, radius);
    field.SetGround(ball);
    return ball;
  }
  static DebrisBurst Burst(const glm::vec3& point, const glm::vec3& normal, float radius) {
    DebrisBurst burst;
    burst.point = point;
    burst.normal = normal;
    burst.radius = radius;
    burst.color = {0.6f, 0.4f, 0.2f};
    return burst;
  }
  // Steps in whole frames, so the time run is rounded up: 0.02 seconds takes two frames of 1/60.
  // Zero seconds takes none.
  static void StepFor(DebrisField& field, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) field.Step(kFrame);
  }
  static std::vector<int> LiveSlots(const DebrisField& field) {
    std::vector<int> slots;
    for (int slot = 0; slot < field.SlotCount(); ++slot) {
      if (field.IsAlive(slot)) slots.push_back(slot);
    }
    return slots;
  }
};

// However many strikes land, the pool holds at most its maximum, and what it holds are always
// the latest fragments thrown: the oldest gave way first.
TEST_F(DebrisFieldTest, ABarrageStaysBoundedAndTheOldestFragmentsGiveWayFirst) {
  struct Case {
    const char* name;
    float radius;
    int strikes;
    float secondsBetween;  // stepped between strikes
  };
  // The "just past full" case relies on integer division dropping the remainder before one is
  // added. With a pool of 100 and 30 fragments a strike, 100 / 30 + 1 gives 4 strikes and 120
  // fragments, so the pool overflows by less than one strike.
  const Case cases[] = {
      {"big strikes all in one frame", 4.0f, 60, 0.0f},
      {"small strikes a frame apart", 0.3f, 400, kFrame},
      {"just past full", 1.0f, DebrisField::kMaxFragments / DebrisField::FragmentsFor(1.0f, false) + 1, 0.0f},
      {"strikes a second apart, some fragments already faded", 4.0f, 30, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebrisField* field = MakeField();
    // Short enough that the case with strikes a second apart, which runs for 30 seconds, loses
    // fragments to age as well as to newer strikes.
    field->lifetime = 3.0f;
    MakeBall(*field, {0, 0, 0}, 5.0f);
    for (int i = 0; i < c.strikes; ++i) {
      field->Emit(Burst({0, 5, 0}, {0, 1, 0}, c.radius));
      if (c.secondsBetween > 0.0f) StepFor(*field, c.secondsBetween);
      ASSERT_LE(field->Count(), DebrisField::kMaxFragments);
    }
    const std::vector<int> live = LiveSlots(*field);
    ASSERT_EQ(static_cast<int>(live.size()), field->Count());
    ASSERT_FALSE(live.empty());
    const std::uint64_t emitted = field->Emitted();
    // Also protects the subtraction below: both sides are unsigned, and with fewer emissions than
    // slots it would wrap round to a huge number.
    ASSERT_GT(emitted, static_cast<std::uint64_t>(DebrisField::kMaxFragments)) << "the barrage must overflow the pool";
    std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
    for (int slot : live) oldest = std::min(oldest, field->EmissionOf(slot));
    // Emission numbers count up from zero. If a pool of 100 has seen 120 emissions, the latest
    // hundred are 20 to 119, so nothing below 20 may still be alive.
    EXPECT_GE(oldest, emitted - DebrisField::kMaxFragments) << "a fragment older than the latest pool-full survived";
    // With no time stepped nothing can have faded, so the pool must be exactly full and its oldest
    // fragment exactly at the limit. The other cases can only promise the lower bound.
    if (c.secondsBetween == 0.0f) {
      EXPECT_EQ(field->Count(), DebrisField::kMaxFragments);
      EXPECT_EQ(oldest, emitted - DebrisField::kMaxFragments);
    }
    field->gameObject->SetActive(false);
  }
}

TEST_F(DebrisFieldTest, BiggerStrikesThrowMoreAndBiggerFragmentsAndHugeOnesAreCapped) {
  struct Case {
    float radius;
    bool spray;
  };
  // Ordered by rising radius within each kind, because each case is compared with the one before
  // it. The radius of 1e9 checks that the caps hold on count and size and that velocities stay
  // finite.
  const Case cases[] = {{0.2f, false}, {0.5f, false}, {1.0f, false}, {4.0f, false}, {1e9f, false},
                        {0.2f, true},  {0.6f, true}};
  int lastCount = 0;
  float lastMeanSize = 0.0f;
  bool lastSpray = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.radius) + (c.spray ? " spray" : " blast"));
    DebrisField* field = MakeField();
    DebrisBurst burst = Burst({0, 5, 0}, {0, 1, 0}, c.radius);
    burst.spray = c.spray;
    field->Emit(burst);
    const int count = DebrisField::FragmentsFor(c.radius, c.spray);
    EXPECT_EQ(field->Count(), count);
    EXPECT_LE(count, DebrisField::kMaxPerBurst);
    float sizes = 0.0f;
    for (int slot : LiveSlots(*field)) {
      sizes += field->SizeOf(slot);
      EXPECT_LE(field->SizeOf(slot), 0.5f);
      EXPECT_TRUE(std::isfinite(glm::length(field->VelocityOf(slot))));
    }
    // Needs a count above zero, which is why the zero radius that throws nothing is checked after
    // the loop instead.
    const float meanSize = sizes / static_cast<float>(count);
    // Skips the first case, which has nothing before it, and the change from blast to spray, where
    // the count may rightly drop.
    if (c.spray == lastSpray && lastCount > 0) {
      EXPECT_GE(count, lastCount);
      // Allows the mean to dip by five percent: after 0.40, a mean of 0.39 passes and 0.37 fails.
      EXPECT_GE(meanSize, lastMeanSize * 0.95f);
    }
    lastCount = count;
    lastMeanSize = meanSize;
    lastSpray = c.spray;
    field->gameObject->SetActive(false);
  }
  EXPECT_LT(DebrisField::FragmentsFor(1.0f, true), DebrisField::FragmentsFor(1.0f, false)) << "a beam's strike sprays less";
  EXPECT_EQ(DebrisField::FragmentsFor(0.0f, false), 0);
  EXPECT_EQ(DebrisField::FragmentsFor(1e9f, false), DebrisField::kMaxPerBurst);
}

TEST_F(DebrisFieldTest, ABurstWithNonFiniteNumbersIsRefusedWithALogLine) {
  std::vector<std::string> warnings;
  // The sink holds a reference to the local warnings, so the previous one is put back before the
  // checks below: a failing ASSERT returns at once and would leave the log calling into a dead
  // vector.
  const Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  DebrisField* field = MakeField();
  // One bad field per burst (point, normal, then radius), so the three expected warnings show that
  // each is checked by itself.
  field->Emit(Burst({nan, 5, 0}, {0, 1, 0}, 1.0f));
  field->Emit(Burst({0, 5, 0}, {0, inf, 0}, 1.0f));
  field->Emit(Burst({0, 5, 0}, {0, 1, 0}, nan));
  Log::SetSink(previous);
  EXPECT_EQ(field->Count(), 0);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("DebrisField"), std::string::npos);
}

// Thrown out along the strike's normal, wherever on the planet it is, the fragments rise, fall
// back towards the planet's centre (not down the world's Y axis), and come to rest on its surface
// around the strike.
TEST_F(DebrisFieldTest, FragmentsFlyOutFallBackTowardsThePlanetsCentreAndSettleOnIt) {
  // Away from the origin, so that falling towards the world's origin instead of the planet's
  // centre would show up as a failure.
  const glm::vec3 centre(1, 2, 3);
  constexpr float kRadius = 5.0f;
  const glm::vec3 sides[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, glm::normalize(glm::vec3(-1, -1, 1))};
  for (const glm::vec3& side : sides) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{side.x, side.y, side.z}));
    DebrisField* field = MakeField();
    // Well beyond the 8 seconds stepped below, so no fragment fades and the final count can be
    // compared with the number thrown.
    field->lifetime = 20.0f;
    MakeBall(*field, centre, kRadius);
    field->Emit(Burst(centre + side * kRadius, side, 1.0f));
    float highest = 0.0f;
    for (float t = 0.0f; t < 8.0f; t += kFrame) {
      field->Step(kFrame);
      for (int slot : LiveSlots(*field)) {
        const float height = glm::distance(field->PositionOf(slot), centre) - kRadius;
        highest = std::max(highest, height);
        ASSERT_GT(height, -0.02f) << "a fragment went into the rock";
      }
    }
    EXPECT_GT(highest, 0.5f) << "they flew out";
    ASSERT_EQ(field->Count(), DebrisField::FragmentsFor(1.0f, false));
    for (int slot : LiveSlots(*field)) {
      const glm::vec3 p = field->PositionOf(slot);
      EXPECT_TRUE(field->IsSettled(slot));
      EXPECT_NEAR(glm::distance(p, centre), kRadius, 0.05f) << "rests on the surface";
      // A dot product above 0.5 between unit vectors keeps each fragment within 60 degrees of the
      // strike, as seen from the centre.
      EXPECT_GT(glm::dot(glm::normalize(p - centre), side), 0.5f) << "near the strike, not fallen down the world's Y axis";
    }
    field->gameObject->SetActive(false);
  }
}

TEST_F(DebrisFieldTest, RestingFragmentsFallAgainWhenTheRockBeneathThemIsCarvedAway) {
  DebrisField* field = MakeField();
  field->lifetime = 20.0f;
  const std::shared_ptr<BallGround> ball = MakeBall(*field, {0, 0, 0}, 5.0f);
  field->Emit(Burst({0, 5, 0}, {0, 1, 0}, 1.0f));
  StepFor(*field, 6.0f);
  for (int slot : LiveSlots(*field)) ASSERT_TRUE(field->IsSettled(slot));
  // Leaves the fragments resting at about 5 hanging one unit above the new surface. The field is
  // not told, so it has to notice by itself that the ground under a settled fragment has gone.
  ball->radius = 4.0f;
  StepFor(*field, 0.5f);
  for (int slot : LiveSlots(*field)) EXPECT_LT(glm::length(field->PositionOf(slot)), 4.99f) << "falling";
  StepFor(*field, 6.0f);
  for (int slot : LiveSlots(*field)) {
    EXPECT_TRUE(field->IsSettled(slot));
    EXPECT_NEAR(glm::length(field->PositionOf(slot)), 4.0f, 0.05f);
  }
}

TEST_F(DebrisFieldTest, FragmentsFadeAtTheEndOfTheirLifeAndAreThenGone) {
  DebrisField* field = MakeField();
  field->lifetime = 2.0f;
  field->Emit(Burst({0, 5, 0}, {0, 1, 0}, 1.0f));
  // Remembered from the start, so that the later loop also catches a fragment that vanished too
  // early.
  const std::vector<int> slots = LiveSlots(*field);
  for (int slot : slots) EXPECT_FLOAT_EQ(field->AlphaOf(slot), 1.0f);
  std::vector<DebrisInstance> shown = field->CollectInstances();
  ASSERT_EQ(shown.size(), slots.size());
  // Alpha sits in the top byte of the packed colour, so 255 there is fully opaque.
  EXPECT_EQ(shown[0].color >> 24, 255u);
  // 2.0 * 0.75 - 0.1 is 1.4 seconds, and the shortest life ends at 1.5. All fragments must be
  // alive yet already fading by then.
  StepFor(*field, 2.0f * 0.75f - 0.1f);  // just before the shortest-lived goes
  for (int slot : slots) {
    ASSERT_TRUE(field->IsAlive(slot));
    EXPECT_LT(field->AlphaOf(slot), 0.9f);
  }
  StepFor(*field, 2.0f);
  EXPECT_EQ(field->Count(), 0);
  EXPECT_TRUE(field->CollectInstances().empty());
}

TEST_F(DebrisFieldTest, ClearingOrDisablingTheFieldRemovesEveryFragment) {
  DebrisField* field = MakeField();
  // Expects this field alone, so a field left active by anything earlier would fail here.
  ASSERT_EQ(DebrisField::Active(), std::vector<DebrisField*>{field});
  field->Emit(Burst({0, 5, 0}, {0, 1, 0}, 2.0f));
  ASSERT_GT(field->Count(), 0);
  field->Clear();
  EXPECT_EQ(field->Count(), 0);
  EXPECT_TRUE(LiveSlots(*field).empty());
  EXPECT_TRUE(field->CollectInstances().empty());
  field->Emit(Burst({0, 5, 0}, {0, 1, 0}, 2.0f));
  field->gameObject->SetActive(false);
  EXPECT_EQ(field->Count(), 0);
  EXPECT_TRUE(DebrisField::Active().empty());
}

// Strikes, steps and the instances the renderer asks for, over and over with a full pool: none
// of it touches the heap.
TEST_F(DebrisFieldTest, StrikingSteppingAndCollectingAllocateNothing) {
  DebrisField* field = MakeField();
  MakeBall(*field, {0, 0, 0}, 5.0f);
  const glm::vec3 sides[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  for (int i = 0; i < 60; ++i) field->Emit(Burst(sides[i % 4] * 5.0f, sides[i % 4], 3.0f));
  // Collected once before counting starts, so that storage set up on first use is not charged to
  // the steady frames.
  field->CollectInstances();
  const std::int64_t before = testing::AllocationCount();
  for (int frame = 0; frame < 600; ++frame) {
    // Strikes on every fifth frame still visit all four sides, as frames 0, 5, 10 and 15 give 0,
    // 1, 2 and 3 modulo 4.
    if (frame % 5 == 0) field->Emit(Burst(sides[frame % 4] * 5.0f, sides[frame % 4], 1.5f));
    field->Step(kFrame);
    field->CollectInstances();
  }
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  // Without live fragments, the zero allocations above would prove nothing.
  EXPECT_GT(field->Count(), 0);
}

TEST_F(DebrisFieldTest, TheRockAndTheSpeckAreSmallIrregularClosedShardsFacingOutwards) {
  for (const bool speck : {false, true}) {
    SCOPED_TRACE(speck ? "the speck" : "the rock");
    const DebrisRock rock = speck ? DebrisRock::MakeSpeck() : DebrisRock::Make();
    ASSERT_EQ(rock.positions.size(), rock.normals.size());
    ASSERT_EQ(rock.positions.size() % 3, 0u);
    // Four triangles are the fewest that can close a solid, so the speck has to be a tetrahedron.
    EXPECT_GE(rock.TriangleCount(), speck ? 4 : 6);
    EXPECT_LE(rock.TriangleCount(), speck ? 4 : 12) << "thousands are drawn on a software rasteriser";
    std::vector<float> areas;
    for (size_t i = 0; i < rock.positions.size(); i += 3) {
      const glm::vec3 a = rock.positions[i], b = rock.positions[i + 1], c = rock.positions[i + 2];
      const glm::vec3 cross = glm::cross(b - a, c - a);
      // The cross product follows the winding, and the face's middle points away from the origin,
      // which lies inside the shard. A positive dot product therefore means the face looks
      // outwards.
      EXPECT_GT(glm::dot(cross, (a + b + c) / 3.0f), 0.0f) << "face " << i / 3 << " winds inwards";
      EXPECT_NEAR(glm::dot(glm::normalize(cross), rock.normals[i]), 1.0f, 1e-4f);
      // This is twice the triangle's area, which does no harm as only the ratio between faces is
      // used.
      areas.push_back(glm::length(cross));
    }
    const auto [smallest, largest] = std::minmax_element(areas.begin(), areas.end());
    EXPECT_GT(*largest, *smallest * 1.2f) << "irregular, not a regular solid";
    // Closed: every edge is shared by exactly two faces, once in each direction.
    int unmatched = 0;
    for (size_t i = 0; i < rock.positions.size(); ++i) {
      const glm::vec3 from = rock.positions[i];
      // The last corner of a triangle wraps back to its first: corner 5 leads to corner 3, not to
      // 6.
      const glm::vec3 to = rock.positions[i % 3 == 2 ? i - 2 : i + 1];
      bool found = false;
      for (size_t j = 0; j < rock.positions.size() && !found; ++j) {
        // Compares positions exactly, so faces that meet must carry identical corner values, not
        // merely close ones.
        found = rock.positions[j] == to && rock.positions[j % 3 == 2 ? j - 2 : j + 1] == from;
      }
      if (!found) ++unmatched;
    }
    EXPECT_EQ(unmatched, 0);
  }
}

TEST_F(DebrisFieldTest, TheSharedVertexRockDrawsEveryFaceWithItsWindingAndItsNormalOnItsLastVertex) {
  const DebrisRock rock = DebrisRock::Make();
  const DebrisRockIndexed indexed = rock.Indexed();
  ASSERT_EQ(indexed.positions.size(), indexed.normals.size());
  ASSERT_EQ(indexed.indices.size(), rock.positions.size());
  EXPECT_LT(indexed.positions.size(), rock.positions.size() / 2) << "the point is to shade fewer vertices";
  for (size_t f = 0; f < indexed.indices.size() / 3; ++f) {
    glm::vec3 corners[3];
    for (size_t k = 0; k < 3; ++k) {
      ASSERT_LT(indexed.indices[3 * f + k], indexed.positions.size());
      corners[k] = indexed.positions[indexed.indices[3 * f + k]];
    }
    // The same corners in the same turning order, started anywhere.
    bool same = false;
    // Indexing may rotate a face to choose its last vertex. Starting at 1, corners 1, 2, 0 still
    // match, while the reversed order 0, 2, 1 matches no start and fails.
    for (size_t start = 0; start < 3; ++start) {
      same = same || (corners[0] == rock.positions[3 * f + start] && corners[1] == rock.positions[3 * f + (start + 1) % 3] &&
                      corners[2] == rock.positions[3 * f + (start + 2) % 3]);
    }
    EXPECT_TRUE(same) << "face " << f;
    EXPECT_EQ(indexed.normals[indexed.indices[3 * f + 2]], rock.normals[3 * f]) << "face " << f;
  }
  // No two faces end on one vertex: each would need its own normal there.
  std::vector<std::uint8_t> lasts;
  // A byte is enough for an index: 12 faces have 36 corners, and the shared vertices must number
  // fewer than half of that.
  for (size_t f = 0; f < indexed.indices.size() / 3; ++f) lasts.push_back(indexed.indices[3 * f + 2]);
  // Sorting brings equal indices side by side, which adjacent_find needs in order to see any
  // repeat.
  std::sort(lasts.begin(), lasts.end());
  EXPECT_EQ(std::adjacent_find(lasts.begin(), lasts.end()), lasts.end());
}

}  // namespace
}  // namespace engine
