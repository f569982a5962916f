// The picture and wave archive formats: round trips, and every way a file can be broken.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/Archive.h"
#include "platform/Types.h"

namespace {

using archive::TPictureRecord;
using archive::TWaveRecord;
using Bytes = std::vector<uint8_t>;

std::vector<TPictureRecord> Pictures() {
  // The three records cover an ordinary item, an item with an empty name and data, and the limits:
  // a 255-byte name, width 8192 and an all-ones colour.
  return {{"Ship", 40, 30, true, 0x00FC02FC, archive::TEncoding::Bmp, {1, 2, 3}},
          {"", 0, 0, false, 0, archive::TEncoding::Jpeg, {}},
          {std::string(255, 'n'), 8192, 1, false, 0xFFFFFFFF, archive::TEncoding::Jpeg, Bytes(300, 7)}};
}

std::vector<TWaveRecord> Waves() {
  // Volume, copy limit and data size reach their tested limits: -10000, a copy limit of 0 and of
  // 256, and 1000 bytes of data.
  return {{"Phaser", false, -500, 4, {9, 8}},
          {"Music", true, 0, 0, TLargeBytes(1000, 1)},
          {"x", false, -10000, 256, {7}}};
}

// The error text of parsing `bytes`, or "" when it parses.
template <class Parse>
std::string FaultOf(Parse parse, const Bytes& bytes) {
  // Only EArchiveError is caught; any other exception escapes and fails the calling test.
  try {
    (void)parse(bytes, "Data\\Test.dxg");
    return "";
  } catch (const EArchiveError& e) {
    return e.what();
  }
}

// The lambdas give FaultOf one callable value to take for each parse function.
auto ParsePictures = [](const Bytes& b, const std::string& w) { return archive::ParsePictures(b, w); };
auto ParseWaves = [](const Bytes& b, const std::string& w) { return archive::ParseWaves(b, w); };

TEST(Archive, PicturesRoundTrip) {
  const auto items = Pictures();
  const auto back = archive::ParsePictures(archive::WritePictures(items), "t");
  ASSERT_EQ(back.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(back[i].Name, items[i].Name);
    EXPECT_EQ(back[i].PatternWidth, items[i].PatternWidth);
    EXPECT_EQ(back[i].PatternHeight, items[i].PatternHeight);
    EXPECT_EQ(back[i].Transparent, items[i].Transparent);
    EXPECT_EQ(back[i].TransparentColor, items[i].TransparentColor);
    EXPECT_EQ(back[i].Encoding, items[i].Encoding);
    EXPECT_EQ(back[i].Data, items[i].Data);
  }
  // An empty list survives a write and parse round trip as empty.
  EXPECT_TRUE(archive::ParsePictures(archive::WritePictures({}), "t").empty());
}

TEST(Archive, WavesRoundTrip) {
  const auto items = Waves();
  const auto back = archive::ParseWaves(archive::WriteWaves(items), "t");
  ASSERT_EQ(back.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(back[i].Name, items[i].Name);
    EXPECT_EQ(back[i].Looped, items[i].Looped);
    EXPECT_EQ(back[i].Volume, items[i].Volume);
    EXPECT_EQ(back[i].MaxPlayingCount, items[i].MaxPlayingCount);
    EXPECT_EQ(back[i].Data, items[i].Data);
  }
}

TEST(Archive, EveryTruncationAndTrailingBytesAreFaults) {
  const Bytes pictures = archive::WritePictures(Pictures()), waves = archive::WriteWaves(Waves());
  // Every proper prefix, down to zero bytes, must fail, and the picture error must name the file
  // passed in.
  for (size_t n = 0; n < pictures.size(); ++n) {
    const std::string f = FaultOf(ParsePictures, Bytes(pictures.begin(), pictures.begin() + long(n)));
    ASSERT_NE(f.find("Data\\Test.dxg"), std::string::npos) << "cut at " << n << ": " << f;
  }
  for (size_t n = 0; n < waves.size(); ++n)
    ASSERT_NE(FaultOf(ParseWaves, Bytes(waves.begin(), waves.begin() + long(n))), "") << "cut at " << n;
  Bytes longer = pictures;
  longer.push_back(0);
  EXPECT_NE(FaultOf(ParsePictures, longer).find("after the last item"), std::string::npos);
  // The two magics are not interchangeable.
  EXPECT_NE(FaultOf(ParseWaves, pictures).find("not a wave archive"), std::string::npos);
  EXPECT_NE(FaultOf(ParsePictures, waves).find("not a picture archive"), std::string::npos);
}

// Writes v little-endian over 4 bytes starting at at.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(Archive, BadFieldsAreNamed) {
  // One picture item named "P": its fields start at 12 + 2 + 1.
  const Bytes one = archive::WritePictures({{"P", 2, 2, false, 0, archive::TEncoding::Bmp, {5}}});
  // The offsets follow from that start of 15: width 15..18, height 19..22, a one-byte flag at 23,
  // the colour at 24..27, a one-byte encoding at 28 and the data length at 29. The item count sits
  // at 8.
  constexpr size_t pw = 15, ph = 19, transparent = 23, encoding = 28, length = 29;
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    bool wide;
    const char* fault;
  } cases[] = {
      {"count", 8, 4097, true, "too many items"},
      {"count beyond the data", 8, 4096, true, "truncated"},
      {"negative pattern width", pw, uint32_t(-1), true, "bad pattern size"},
      {"pattern height too large", ph, 8193, true, "bad pattern size"},
      {"transparency flag", transparent, 2, false, "bad transparency flag"},
      {"encoding 0", encoding, 0, false, "unknown picture encoding"},
      {"encoding 3", encoding, 3, false, "unknown picture encoding"},
      {"data length", length, 0xFFFFFFFF, true, "truncated at picture data"},
      {"name length", 12, 200, false, "truncated at name"},
  };
  for (const auto& c : cases) {
    Bytes b = one;
    if (c.wide)
      Put32(b, c.at, c.value);
    else
      b[c.at] = uint8_t(c.value);
    EXPECT_NE(FaultOf(ParsePictures, b).find(c.fault), std::string::npos)
        << c.name << ": " << FaultOf(ParsePictures, b);
  }

  // A name over 255 bytes is refused by both sides.
  Bytes longName =
      archive::WritePictures({{std::string(255, 'a'), 0, 0, false, 0, archive::TEncoding::Bmp, {}}});
  // The 2-byte little-endian length 255 (FF 00) becomes 00 01, which is 256. The extra 'a' makes
  // the bytes present, so the fault is the length itself and not a truncation.
  longName[12] = 0;  // length 256
  longName[13] = 1;
  longName.push_back('a');
  EXPECT_NE(FaultOf(ParsePictures, longName).find("longer than 255"), std::string::npos);
  EXPECT_THROW(
      (void)archive::WritePictures({{std::string(256, 'a'), 0, 0, false, 0, archive::TEncoding::Bmp, {}}}),
      EArchiveError);

  // Waves: name "W" puts the looped flag at 15 and the copy limit at 20.
  const Bytes wave = archive::WriteWaves({{"W", false, 0, 1, {}}});
  Bytes b = wave;
  b[15] = 2;
  EXPECT_NE(FaultOf(ParseWaves, b).find("bad looped flag"), std::string::npos);
  // Both -1 and 257 must be refused, while the round trip above accepts 0 and 256.
  for (uint32_t limit : {uint32_t(-1), 257u}) {
    b = wave;
    Put32(b, 20, limit);
    EXPECT_NE(FaultOf(ParseWaves, b).find("bad copy limit"), std::string::npos) << limit;
  }
}

TEST(Archive, ReadWholeFileFaults) {
  const auto dir = std::filesystem::temp_directory_path() / ("archive-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "a.bin";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("12345", f);
    std::fclose(f);
  }
  EXPECT_EQ(archive::ReadWholeFile(file.string(), "a"), TLargeBytes({'1', '2', '3', '4', '5'}));
  // A limit exactly equal to the 5-byte size is accepted; the limit 4 below is one byte short and
  // must fail as too large.
  EXPECT_EQ(archive::ReadWholeFile(file.string(), "a", 5).size(), 5u);
  auto fault = [](const std::string& path, size_t max) {
    try {
      (void)archive::ReadWholeFile(path, "Data\\X", max);
      return std::string();
    } catch (const EArchiveError& e) {
      return std::string(e.what());
    }
  };
  EXPECT_NE(fault(file.string(), 4).find("\"Data\\X\" is too large"), std::string::npos);
  EXPECT_NE(fault((dir / "missing").string(), 100).find("Cannot open \"Data\\X\""), std::string::npos);
  EXPECT_NE(fault(dir.string(), 100).find("Cannot open \"Data\\X\": not a plain file"), std::string::npos);
  // A pipe is refused at once: opened or read, it would wait for a writer for ever.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  // The whole message is compared, so a pipe must fail the plain-file check before any open or
  // read could block.
  EXPECT_EQ(fault((dir / "pipe").string(), 100), "Cannot open \"Data\\X\": not a plain file");
  std::filesystem::remove_all(dir);
}

}  // namespace
