/*
 * Checks the handling of JSON text that may be malformed or extreme. A scan of the raw text bounds
 * the nesting, parsing turns each fault into an error string, and two helpers describe a value
 * briefly and read it as a float. Many inputs are 100000 characters or levels long, so that
 * recursion or unbounded messages would show. Parsing and describing are tried with both the plain
 * and the ordered JSON type.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"

namespace engine {
namespace {

// Nested(3) is "[[[]]]". With braces the result is not valid JSON, as the members have no keys, so
// that form suits only the depth scan.
std::string Nested(std::size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonInput, DepthIsCountedOverArraysAndObjectsButNotInsideStrings) {
  struct Case {
    std::string text;
    std::size_t maxDepth;
    bool within;
  };
  // Depth is the number of containers open at one point, not their total: in the fifth row the
  // array, the object and the inner object make 3, while the two empty arrays beside them add
  // nothing.
  const Case cases[] = {
      {"", 0, true},
      {"1", 0, true},
      {"[]", 0, false},
      {"[]", 1, true},
      {"[[], [], {\"a\": {}}]", 3, true},
      {"[[], [], {\"a\": {}}]", 2, false},
      {Nested(3), 3, true},
      {Nested(4), 3, false},
      {"{\"a\": {\"b\": [1]}}", 2, false},
      {"[\"[[[[[[\"]", 1, true},               // brackets in a string
      {"[\"\\\"[[[[[[\"]", 1, true},           // after an escaped quote, still in the string
      {"[\"\\\\\", [[[[[[]]]]]]]", 1, false},  // an escaped backslash ends before the quote
      {"]]]]]][[", 1, false},                  // closers without openers do not buy depth
      {Nested(100000), JsonInput::kMaxDepth, false},
      {Nested(JsonInput::kMaxDepth, '{', '}'), JsonInput::kMaxDepth, true},
  };
  for (const Case& c : cases) {
    std::string error;
    // Only the start of the text is shown on failure, since some rows hold 200000 characters.
    EXPECT_EQ(JsonInput::WithinDepth(c.text, error, c.maxDepth), c.within) << c.text.substr(0, 40);
    EXPECT_EQ(error.empty(), c.within) << error;
  }
  std::string error;
  EXPECT_FALSE(JsonInput::WithinDepth("[[[[1]]]]", error, 2));
  // Bytes count from 0, so byte 2 is the third bracket, the first to go past 2 levels.
  EXPECT_EQ(error, "arrays and objects nest deeper than 2 levels (at byte 2)");
}

TEST(JsonInput, EveryFaultOfTheTextIsAnErrorNeverAThrow) {
  struct Case {
    const char* title;
    std::string text;
    const char* mentions;
  };
  const Case cases[] = {
      {"NumberOverRange", "{\"a\": 1e400}", "number overflow"},
      {"NegativeNumberOverRange", "[-1e400]", "number overflow"},
      {"Truncated", "{\"a\": [1, 2", "parse error"},
      {"BrokenUtf8", "[\"\xc3\x28\"]", "parse error"},
      {"TwoValues", "{} {}", "parse error"},
      {"Empty", "", "parse error"},
      {"DeepArrays", Nested(100000), "deeper than 512 levels"},
      {"DeepObjects",
       [] {
         // Each level has a key and the braces balance, so this text is valid JSON and depth is
         // the only reason to refuse it.
         std::string text;
         for (int i = 0; i < 100000; ++i) text += "{\"a\":";
         return text + "1" + std::string(100000, '}');
       }(),
       "deeper than 512 levels"},
      {"LongNumber", "[" + std::string(100000, '7') + "]", "number overflow"},
      {"LongUnterminatedString", "[\"" + std::string(100000, 'a'), "parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The 5 is a marker: a failed parse that cleared or partly filled its target would change it.
    nlohmann::json json = 5;
    nlohmann::ordered_json ordered = 5;
    std::string error;
    EXPECT_FALSE(JsonInput::Parse(c.text, json, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    // The message stays bounded even where the offending text is 100000 characters long.
    EXPECT_LE(error.size(), JsonInput::kMaxErrorBytes + 3);
    EXPECT_EQ(json, 5);  // left as it was
    error.clear();
    EXPECT_FALSE(JsonInput::Parse(c.text, ordered, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  nlohmann::json json;
  std::string error;
  // The limit itself is still allowed: exactly kMaxDepth nested arrays parse.
  ASSERT_TRUE(JsonInput::Parse(Nested(JsonInput::kMaxDepth), json, error)) << error;
  EXPECT_TRUE(JsonInput::Parse(R"({"a": [1, 2.5, "x", null]})", json, error));
  EXPECT_EQ(json.at("a").size(), 4u);
}

TEST(JsonInput, DescriptionsAreShortWhateverTheValue) {
  struct Case {
    nlohmann::json value;
    std::string description;
  };
  const Case cases[] = {
      {nullptr, "null"},
      {true, "true"},
      {2.5, "the number 2.5"},
      {-3, "the number -3"},
      {"lit", "the string \"lit\""},
      {std::string(1000, 'q'), "the string \"" + std::string(JsonInput::kMaxShownBytes, 'q') + "\" (cut, 1000 bytes)"},
      {nlohmann::json::array({1, 2, 3}), "an array of 3 values"},
      {nlohmann::json::object({{"a", 1}}), "an object of 1 member"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonInput::Describe(c.value), c.description);
    EXPECT_EQ(JsonInput::Describe(nlohmann::ordered_json(c.value)), c.description);
  }
  // Neither byte can occur in UTF-8. Each is replaced by U+FFFD, which is EF BF BD in UTF-8,
  // instead of making the description fail.
  EXPECT_EQ(JsonInput::Describe(nlohmann::json("\xff\xfe")), "the string \"\xef\xbf\xbd\xef\xbf\xbd\"");

  // Built in place: copying a value this deep would itself recurse.
  nlohmann::json deep = nlohmann::json::array();
  nlohmann::json* inner = &deep;
  // Each round appends an empty array to the innermost one and steps into it. The pointer stays
  // valid because no array receives a second element that could move the first.
  for (int i = 0; i < 100000; ++i) inner = &inner->emplace_back(nlohmann::json::array());
  EXPECT_EQ(JsonInput::Describe(deep), "an array of 1 value");
}

TEST(JsonInput, FloatsAreOnlyNumbersAFloatHolds) {
  struct Case {
    nlohmann::json value;
    std::optional<float> read;
  };
  // The largest float is about 3.4e38, so 1e38 converts while 1e39 gives nothing rather than
  // infinity. The string "1" is not turned into a number either.
  const Case cases[] = {
      {0.5, 0.5f},   {-2, -2.0f},         {3u, 3.0f},
      {1e38, 1e38f}, {1e39, std::nullopt}, {-1e300, std::nullopt},
      {"1", std::nullopt}, {nullptr, std::nullopt}, {nlohmann::json::array({1}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonInput::Float(c.value), c.read) << c.value.dump();
}

}  // namespace
}  // namespace engine
