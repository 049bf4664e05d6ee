/*
 * Checks how one binary table row is read: how the field types are decoded, how far the position
 * moves and how damaged data is reported. ProbeBean takes its field reads as a lambda, and ReadRow
 * puts a length field in front of the bytes and calls readFromBytes, which returns the position
 * after the row, or -1 when the fields report failure. Broken data sets a flag on the bean
 * instead, so tests ask HasReadError after the read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "tables/LocalBean.h"

namespace LocalModels {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A row whose fields are whatever the test reads.
class ProbeBean : public LocalBean {
 public:
  // Reads nothing and succeeds until a test replaces it. A bean from createBean starts with this
  // default, not with the lambda of the bean that made it.
  std::function<bool(ProbeBean&)> fields = [](ProbeBean&) { return true; };

  std::string GetFilename() const override { return "Probe"; }
  std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<ProbeBean>(); }

 protected:
  bool readImpl() override { return fields(*this); }
};

// Reads one row from bytes that start with a length field of 0x0000.
template <class Read>
int ReadRow(const Bytes& fieldBytes, Read read, ProbeBean& bean) {
  Bytes row{0x00, 0x00};
  row.insert(row.end(), fieldBytes.begin(), fieldBytes.end());
  // Reports success whatever was read, so a data error shows up through HasReadError and not
  // through this result. The copy of read stays in the bean along with its references to the
  // test's locals, so the bean must not be read again once those are gone.
  bean.fields = [read](ProbeBean& b) {
    read(b);
    return true;
  };
  return bean.readFromBytes(row, 0);
}

TEST(LocalBean, NumbersAreBigEndianWhateverTheHost) {
  ProbeBean bean;
  std::int32_t i = 0;
  std::int16_t s = 0;
  std::int64_t l = 0;
  float f = 0;
  double d = 0;
  // The highest byte comes first: 00 00 01 02 is 1 * 256 + 2 = 258, where the opposite order would
  // give 33619968.
  int end = ReadRow(
      {0x00, 0x00, 0x01, 0x02,                           // int 258
       0xFF, 0xFE,                                       // short -2
       0x80, 0,    0,    0,    0,    0,    0,    0x01,   // long min + 1
       0x3F, 0xC0, 0x00, 0x00,                           // float 1.5
       0xC0, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18},  // double -pi
      [&](ProbeBean& b) {
        i = b.readInt();
        s = b.readShort();
        l = b.readLong();
        f = b.readFloat();
        d = b.readDouble();
      },
      bean);
  EXPECT_EQ(i, 258);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(l, INT64_MIN + 1);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -3.141592653589793);
  // The first 2 is the length field that ReadRow adds; with the five fields after it the row ends
  // at 28.
  EXPECT_EQ(end, 2 + 4 + 2 + 8 + 4 + 8);
  EXPECT_FALSE(bean.HasReadError());
}

TEST(LocalBean, OnlyOneReadsAsTrue) {
  struct Case {
    Bytes bytes;
    bool expected;
  };
  // A bool takes two bytes and is compared as a whole number: 01 01 is 257, so it is false
  // although its low byte is 1.
  for (const Case& c : {Case{{0x00, 0x01}, true}, Case{{0x00, 0x02}, false}, Case{{0xFF, 0xFF}, false},
                        Case{{0x00, 0x00}, false}, Case{{0x01, 0x01}, false}}) {
    ProbeBean bean;
    // Starts as the opposite of the expected value, so the check fails if nothing is read into it.
    bool value = !c.expected;
    ReadRow(
        c.bytes, [&](ProbeBean& b) { value = b.readBool(); }, bean);
    EXPECT_EQ(value, c.expected) << int(c.bytes[0]) << "," << int(c.bytes[1]);
  }
}

TEST(LocalBean, DatesCountMillisecondsFrom1970WithoutTimeZone) {
  using namespace std::chrono;
  struct Case {
    Bytes bytes;
    local_time<milliseconds> expected;
  };
  const local_days epoch{year{1970} / January / 1};
  // 0x05265C00 is 86400000, the milliseconds in one day. All bits set is -1, one millisecond
  // before the epoch, so dates before 1970 are valid.
  for (const Case& c :
       {Case{{0, 0, 0, 0, 0, 0, 0, 0}, epoch}, Case{{0, 0, 0, 0, 0x05, 0x26, 0x5C, 0x00}, epoch + days{1}},
        Case{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, epoch - milliseconds{1}}}) {
    ProbeBean bean;
    LocalBean::DateTime value{};
    ReadRow(
        c.bytes, [&](ProbeBean& b) { value = b.readDate(); }, bean);
    EXPECT_EQ(value, c.expected);
    EXPECT_FALSE(bean.HasReadError());
  }
  // This value is about 9.15e18 milliseconds, some 290 million years. A date that far away counts
  // as a read error.
  ProbeBean farFuture;
  ReadRow(
      {0x7F, 0, 0, 0, 0, 0, 0, 0}, [](ProbeBean& b) { b.readDate(); }, farFuture);
  EXPECT_TRUE(farFuture.HasReadError());
}

TEST(LocalBean, TextLengthCountsItselfAndTwoIsEmpty) {
  ProbeBean bean;
  std::string empty = "x", text, after;
  // The length includes its own two bytes: the six UTF-8 bytes of "地球" give 8, and 2 means no text
  // at all.
  int end = ReadRow(
      {0x00, 0x02,                                      // empty text
       0x00, 0x08, 0xE5, 0x9C, 0xB0, 0xE7, 0x90, 0x83,  // "地球"
       0x00, 0x03, 'z'},
      [&](ProbeBean& b) {
        empty = b.readLocalString();
        text = b.readLocalString();
        after = b.readCommonString();
      },
      bean);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(text, "地球");
  EXPECT_EQ(after, "z");
  EXPECT_EQ(end, 2 + 2 + 8 + 3);
}

TEST(LocalBean, UndecodableTextIsEmptyAndReadingGoesOn) {
  const std::vector<Bytes> badTexts = {
      {0xFF},              // never valid
      {0xC0, 0xAF},        // overlong '/'
      {0xED, 0xA0, 0x80},  // a surrogate half
      {0xE5, 0x9C},        // cut inside a character
  };
  for (const Bytes& bad : badTexts) {
    engine::LogCapture log;
    ProbeBean bean;
    // The length is correct although the text cannot be decoded, so the reader can step over the
    // bytes and still find the int 7 behind them.
    Bytes field{0x00, static_cast<std::uint8_t>(bad.size() + 2)};
    field.insert(field.end(), bad.begin(), bad.end());
    field.insert(field.end(), {0x00, 0x00, 0x00, 0x07});
    std::string text = "x";
    std::int32_t next = 0;
    ReadRow(
        field,
        [&](ProbeBean& b) {
          text = b.readLocalString();
          next = b.readInt();
        },
        bean);
    EXPECT_EQ(text, "");
    EXPECT_EQ(next, 7);
    EXPECT_FALSE(bean.HasReadError());
    // Undecodable text is logged once at Info level and is not a read error, so the rest of the
    // row stays usable.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_TRUE(log.Lines()[0].text.starts_with("get string ecode error ")) << log.Lines()[0].text;
  }
}

TEST(LocalBean, RunningOutOfDataOrBadTextLengthBreaksTheRow) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // A length of 5 promises three bytes of text where only one is left. Length 1 is impossible
  // because the length counts its own two bytes, and FF F0 is -16.
  for (const Case& c : {Case{"int cut short", {0x00, 0x00, 0x01}}, Case{"text cut short", {0x00, 0x05, 'a'}},
                        Case{"text length 1", {0x00, 0x01, 'a', 'b'}},
                        Case{"negative text length", {0xFF, 0xF0, 'a', 'b'}}}) {
    ProbeBean bean;
    ReadRow(
        c.bytes,
        [](ProbeBean& b) {
          b.readLocalString();
          b.readInt();
        },
        bean);
    EXPECT_TRUE(bean.HasReadError()) << c.what;
  }
}

TEST(LocalBean, RowResultAndLengthField) {
  ProbeBean bean;
  bean.fields = [](ProbeBean& b) {
    b.readInt();
    return false;
  };
  // The length field is FF FF, which getLength returns as -1. The -1 from readFromBytes has
  // another cause: the fields returned false.
  Bytes row{0xFF, 0xFF, 0, 0, 0, 1};
  EXPECT_EQ(bean.readFromBytes(row, 0), -1);
  EXPECT_EQ(bean.getLength(), -1);

  ProbeBean fromMiddle;
  // The row starts at offset 3. Two length bytes and a four-byte int bring the end to 9, which is
  // a position in the whole buffer and not a size. The 9s on both sides belong to no row.
  Bytes file{9, 9, 9, 0x00, 0x06, 0, 0, 0, 5, 9};
  std::int32_t value = 0;
  fromMiddle.fields = [&](ProbeBean& b) {
    value = b.readInt();
    return true;
  };
  EXPECT_EQ(fromMiddle.readFromBytes(file, 3), 9);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(fromMiddle.getLength(), 6);
}

TEST(LocalBean, ReadBytesCopiesFromThePosition) {
  ProbeBean bean;
  std::vector<std::uint8_t> buffer(4, 0);
  int end = ReadRow(
      {1, 2, 3, 4, 5},
      [&](ProbeBean& b) {
        // Lengths 0 and -3 copy nothing and leave the position alone, so the third call still
        // starts at the byte 1. It copies three bytes, which ends the row at 2 + 3 = 5 and leaves
        // the last buffer element 0.
        b.readBytes(buffer, 0);
        b.readBytes(buffer, -3);
        b.readBytes(buffer, 3);
      },
      bean);
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(end, 5);
  EXPECT_EQ(bean.toCommonString("key"), "key");
}

}  // namespace
}  // namespace LocalModels
