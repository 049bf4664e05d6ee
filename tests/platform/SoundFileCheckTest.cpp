// Sound files are checked before SDL_mixer sees them: every WAV chunk must fit in the file and
// describe plain samples, whatever sizes the file declares.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/SoundFileCheck.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// RIFF numbers are little-endian, so the low byte goes first: 64 is written as 40 00 00 00
// whatever the byte order of the machine that runs the test.
void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Takes exactly four characters and leaves out the terminator, so a shorter tag must bring its own
// padding, as "fmt " does.
void PutTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The defaults describe an acceptable 16-bit mono PCM sound, so a case names just the field it
// bends. Designated initializers must follow the order of declaration here, so reordering the
// fields breaks the table.
struct Format {
  std::uint16_t tag = 1, channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::uint32_t size = 16;
};

void PutFormat(Bytes& out, const Format& f) {
  PutTag(out, "fmt ");
  Put32(out, f.size);
  Put16(out, f.tag);
  Put16(out, f.channels);
  Put32(out, f.rate);
  // The byte rate and the block size follow from the other fields, so they agree with them: the
  // defaults give 22050 * 1 * 16 / 8 = 44100 and 2.
  Put32(out, f.rate * f.channels * f.bits / 8u);
  Put16(out, static_cast<std::uint16_t>(f.channels * f.bits / 8u));
  Put16(out, f.bits);
  // A size of 18 appends two zero bytes. A size below 16 would not shorten the fields already
  // written, which is why the short format case builds its chunk with PutChunk.
  for (std::uint32_t i = 16; i < f.size; ++i) out.push_back(0);
}

// The declared size and the bytes really appended are independent, so a chunk can lie about its
// length. No pad byte is added; the caller counts it in `actual`.
void PutChunk(Bytes& out, const char* tag, std::uint32_t declared, std::size_t actual) {
  PutTag(out, tag);
  Put32(out, declared);
  out.resize(out.size() + actual, 0);
}

// "RIFF" with its size (the real one unless `declared` is given), "WAVE", then `body`.
Bytes Riff(const Bytes& body, std::int64_t declared = -1) {
  Bytes out;
  PutTag(out, "RIFF");
  // The RIFF size counts "WAVE" and the body but not the eight bytes before them: the default
  // sound has a body of 24 + 72 = 96 bytes and declares 100.
  Put32(out, static_cast<std::uint32_t>(declared >= 0 ? declared : static_cast<std::int64_t>(body.size()) + 4));
  PutTag(out, "WAVE");
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Wav(const Format& format = {}, std::uint32_t dataDeclared = 64, std::size_t dataActual = 64) {
  Bytes body;
  PutFormat(body, format);
  PutChunk(body, "data", dataDeclared, dataActual);
  return Riff(body);
}

struct FileCase {
  const char* title;
  // A function rather than the bytes, so each file is built when its test runs and not while the
  // table is initialized.
  std::function<Bytes()> bytes;
  const char* problem;  // null: accepted
  friend void PrintTo(const FileCase& c, std::ostream* out) { *out << c.title; }
};

const FileCase kFiles[] = {
    {"PlainPcm", [] { return Wav(); }, nullptr},
    {"StereoFloat", [] { return Wav({.tag = 3, .channels = 2, .rate = 44100, .bits = 32}); }, nullptr},
    {"ExtendedFormatChunk", [] { return Wav({.size = 18}); }, nullptr},
    {"OddListChunkBeforeTheData",
     [] {
       Bytes body;
       PutFormat(body, {});
       // The next chunk starts on an even offset. A check that stepped by the declared 3 bytes
       // would take the pad byte for the start of the "data" header.
       PutChunk(body, "LIST", 3, 4);  // with its pad byte
       PutChunk(body, "data", 8, 8);
       return Riff(body);
     },
     nullptr},
    {"Ogg", [] { return Bytes{'O', 'g', 'g', 'S', 0, 2}; }, nullptr},
    // The 172-byte file that asked SDL for 4294967171 bytes.
    {"DataChunkAskingForFourGigabytes", [] { return Wav({}, 4294967171u, 128); }, "\"data\" chunk declares 4294967171"},
    {"DataChunkPastTheEnd", [] { return Wav({}, 65, 64); }, "\"data\" chunk declares 65 bytes but 64 remain"},
    {"RiffLargerThanTheFile", [] { return Riff(Wav(), 1u << 30); }, "declares 1073741832 bytes"},
    {"FormatChunkPastTheEnd",
     [] {
       Bytes body;
       // The payload starts at offset 20, and 20 + 4294967280 wraps to 4 in 32 bits, so an end
       // computed that way would seem to lie inside the file.
       PutChunk(body, "fmt ", 0xFFFFFFF0u, 16);
       return Riff(body);
     },
     "\"fmt \" chunk declares 4294967280"},
    {"ShortFormatChunk",
     [] {
       Bytes body;
       // Declared and actual sizes agree, so the chunk fits the file and only its length, below
       // the 16 bytes of the plain fields, is wrong.
       PutChunk(body, "fmt ", 8, 8);
       PutChunk(body, "data", 4, 4);
       return Riff(body);
     },
     "too short"},
    {"CompressedSamples", [] { return Wav({.tag = 2, .bits = 4}); }, "sample format 2"},
    {"NoChannels", [] { return Wav({.channels = 0}); }, "0 channels"},
    {"ManyChannels", [] { return Wav({.channels = 300}); }, "300 channels"},
    {"NoRate", [] { return Wav({.rate = 0}); }, "rate of 0 Hz"},
    {"OddBits", [] { return Wav({.bits = 12}); }, "12-bit"},
    {"DataBeforeFormat",
     [] {
       Bytes body;
       PutChunk(body, "data", 4, 4);
       PutFormat(body, {});
       return Riff(body);
     },
     "before its \"fmt \""},
    {"NoData",
     [] {
       Bytes body;
       PutFormat(body, {});
       return Riff(body);
     },
     "no \"data\" chunk"},
    {"CutChunkHeader",
     [] {
       Bytes body;
       PutFormat(body, {});
       // Three bytes of an eight-byte chunk header, after a complete format chunk.
       for (char c : {'d', 'a', 't'}) body.push_back(static_cast<std::uint8_t>(c));
       return Riff(body);
     },
     "cut off"},
    {"RiffButNotWave", [] { return Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}; }, "not a WAVE"},
    {"TruncatedHeader", [] { return Bytes{'R', 'I', 'F', 'F', 4, 0}; }, "not a WAVE"},
    // Other decoders behind SDL_mixer are never handed a file.
    {"Midi", [] { return Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6}; }, "neither a WAV nor an Ogg"},
    {"Mp3", [] { return Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}; }, "neither a WAV nor an Ogg"},
    {"Text", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, "neither a WAV nor an Ogg"},
    {"Empty", [] { return Bytes{}; }, "neither a WAV nor an Ogg"},
    {"TooLarge", [] { return Riff(Bytes(SoundFileCheck::kMaxBytes, 0)); }, "more than the"},
};

class SoundFiles : public testing::TestWithParam<FileCase> {};

TEST_P(SoundFiles, OnlyWellFormedSoundsPass) {
  const FileCase& c = GetParam();
  const std::string problem = SoundFileCheck::Problem(c.bytes());
  if (!c.problem) {
    EXPECT_EQ(problem, "");
  } else {
    // Looks for a fragment, so the rest of the message may be reworded without touching the table.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << "got: " << problem;
  }
}

// The titles become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, SoundFiles, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& param) { return param.param.title; });

}  // namespace
}  // namespace platform
