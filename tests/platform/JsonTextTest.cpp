#include "platform/JsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace platform {
namespace {

// What we write must read back as what was given, byte for byte, through a real JSON parser.
TEST(JsonText, StringsReadBackUnchanged) {
  const std::string cases[] = {"", "Use_Weapon_Id_3", "quote \" and \\ back", "tab\tline\nreturn\r",
                               std::string("nul\0bell\x07", 9), "钢铁星 陨石雨"};
  for (const std::string& text : cases) {
    std::string out = "prefix:";
    AppendJsonString(out, text);
    ASSERT_EQ(out.rfind("prefix:", 0), 0u);
    const nlohmann::json parsed = nlohmann::json::parse(out.substr(7));
    EXPECT_EQ(parsed.get<std::string>(), text) << out;
  }
}

TEST(JsonText, InvalidUtf8BecomesReplacementCharacters) {
  std::string out;
  AppendJsonString(out, "a\xff" "b");
  EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), "a\xEF\xBF\xBD" "b");
}

// Every kind of broken sequence comes out as text a JSON reader accepts, never a throw.
TEST(JsonText, BrokenSequencesOfEveryKindComeOutAsValidJson) {
  const char* broken[] = {
      "\xc3",              // cut at the end
      "\xe2\x82",          // cut after two of three bytes
      "\xc0\xaf",          // overlong slash
      "\xed\xa0\x80",      // a surrogate half
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "\x80\x80\x80",      // continuation bytes alone
  };
  for (const char* text : broken) {
    std::string out;
    AppendJsonString(out, std::string("<") + text + ">");
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(out)) << out;
    const std::string read = parsed.get<std::string>();
    EXPECT_EQ(read.front(), '<');
    EXPECT_EQ(read.back(), '>');
    EXPECT_NE(read.find("\xEF\xBF\xBD"), std::string::npos) << out;
  }
}

TEST(JsonText, NumbersAreShortestRoundTripAndStayFloatingPoint) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.5"}, {3.0, "3.0"}, {0.1, "0.1"}, {1e-7, "1e-07"}, {12345.678, "12345.678"},
               {std::numeric_limits<double>::quiet_NaN(), "null"},
               {std::numeric_limits<double>::infinity(), "null"}};
  for (const auto& c : cases) {
    std::string out;
    AppendJsonNumber(out, c.value);
    EXPECT_EQ(out, c.text);
    if (out != "null") {
      EXPECT_EQ(nlohmann::json::parse(out).get<double>(), c.value);
    }
  }
}

}  // namespace
}  // namespace platform
