/*
 * Loads PNG files through Texture2D::LoadFile and checks both outcomes: a picture with an extra
 * empty IDAT chunk decodes to the same size and pixels as before, and an unreadable file gives
 * null plus a logged reason. The first test walks the chunks of a real icon to find where the
 * empty chunk can be spliced in, then compares each edited copy with the unedited load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/TempDir.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// A PNG chunk that holds no data: its length, its type and the CRC of the type alone.
const std::string kEmptyImageData{"\0\0\0\0IDAT\x35\xaf\x06\x1e", 12};

// The offset of the first chunk of that type in a PNG, or npos.
std::size_t ChunkOffset(const std::string& png, const std::string& type) {
  std::size_t chunk = 8;
  // An empty chunk takes 12 bytes, so with that many left the length and type can be read without
  // passing the end.
  while (chunk + 12 <= png.size()) {
    if (png.compare(chunk + 4, 4, type) == 0) return chunk;
    const auto* length = reinterpret_cast<const std::uint8_t*>(&png[chunk]);
    // The big-endian length counts the data alone; 12 more covers the length, type and CRC. A
    // 13-byte IHDR at offset 8 leads to 33.
    chunk += 12 + (std::size_t{length[0]} << 24 | std::size_t{length[1]} << 16 | std::size_t{length[2]} << 8 | length[3]);
  }
  return std::string::npos;
}

TEST(Texture2D, EmptyImageDataChunksLeaveThePictureUnchanged) {
  TempDir dir;
  const std::string png = TempDir::Read(Resources::Locate("Texture/UI/Icon_Zanting", Texture2D::kExtensions));
  ASSERT_NE(ChunkOffset(png, "IDAT"), std::string::npos);
  const std::shared_ptr<Texture2D> original = Texture2D::LoadFile(dir.Write("original.png", png));
  ASSERT_NE(original, nullptr);

  const struct {
    const char* name;
    std::size_t at;
  } cases[] = {
      {"before the first image data", ChunkOffset(png, "IDAT")},
      {"before the end", ChunkOffset(png, "IEND")},
  };
  for (const auto& c : cases) {
    std::string edited = png;
    edited.insert(c.at, kEmptyImageData);
    LogCapture log;
    const std::shared_ptr<Texture2D> texture = Texture2D::LoadFile(dir.Write("edited.png", edited));
    ASSERT_NE(texture, nullptr) << c.name;
    EXPECT_EQ(texture->width, original->width) << c.name;
    EXPECT_EQ(texture->height, original->height) << c.name;
    EXPECT_EQ(texture->pixels, original->pixels) << c.name;
    EXPECT_TRUE(log.Lines().empty()) << c.name;
  }
}

TEST(Texture2D, UnreadableFilesAreNullWithALogLineNamingThem) {
  TempDir dir;
  const struct {
    const char* name;
    std::filesystem::path file;
    const char* reason;
  } cases[] = {
      {"missing", dir.path / "missing.png", "cannot be opened"},
      {"empty", dir.Write("empty.png", ""), "it is empty"},
      {"a signature only", dir.Write("signature.png", std::string("\x89PNG\r\n\x1a\n", 8)), "could not be read"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(Texture2D::LoadFile(c.file), nullptr) << c.name;
    // The path has to appear in exactly one error line, so reporting the same failure twice also
    // fails the test.
    EXPECT_EQ(log.Count(LogLevel::Error, c.file.string()), 1) << c.name;
    EXPECT_TRUE(log.Contains(c.reason)) << c.name;
  }
}

}  // namespace
}  // namespace engine
