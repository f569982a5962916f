// BMP and JPEG decoding and the picture list's loading, with the faults a broken file can have.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Images.h"
#include "tests/platform/ImagesFixtures.h"

namespace {

using Picture = std::vector<std::vector<TColor>>;

// A small picture with distinct colours, wide enough that its rows need padding.
Picture Sample(int w, int h) {
  // Red rises by 40 and blue falls by 30 per column, and green rises by 60 per row, all wrapping
  // in a byte. For widths up to 8 the red values (7, 47, …, 247, then 287 wrapping to 31) differ
  // along a row. At 24 bits a width of 3 gives 9 bytes a row, padded to 12.
  Picture p = fixtures::Flat(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[size_t(y)][size_t(x)] = RGB(uint8_t(40 * x + 7), uint8_t(60 * y + 3), uint8_t(200 - 30 * x));
  return p;
}

// The expected size comes from the first row, so p must not be empty. Each colour is compared in
// its ColorToPixel form, so the decoder must store pixels exactly as that conversion gives them.
void ExpectPixels(const TSurface& s, const Picture& p) {
  ASSERT_EQ(s.Width(), int32_t(p[0].size()));
  ASSERT_EQ(s.Height(), int32_t(p.size()));
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x)
      EXPECT_EQ(s.At(x, y), ColorToPixel(p[size_t(y)][size_t(x)])) << x << "," << y;
}

// Little-endian, the byte order of every BMP header field.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The widths cover every padding remainder: at 24 bits rows of 3, 9, 15 and 24 bytes need 1, 3, 1
// and 0 pad bytes, and at 8 bits rows of 1, 3, 5 and 8 bytes need 3, 1, 3 and 0.
TEST(DecodeBmp, RoundTrips) {
  for (int bits : {8, 24})
    for (bool topDown : {false, true})
      for (int w : {1, 3, 5, 8}) {
        const Picture p = Sample(w, 3);
        const auto bytes = fixtures::EncodeBmp(p, bits, topDown);
        SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(w) +
                     (topDown ? ", top-down" : ""));
        ExpectPixels(DecodeBmp(bytes.data(), bytes.size(), "pic"), p);
      }
}

// A 3-pixel row at 24 bits is 9 bytes padded to 12. Bottom-up, the top row is stored last, so
// dropping the final 3 bytes removes only that row's padding and no pixel, and the decode must
// still give every pixel.
TEST(DecodeBmp, LastRowMayLackItsPadding) {
  const Picture p = Sample(3, 2);
  auto bytes = fixtures::EncodeBmp(p, 24, false);
  bytes.resize(bytes.size() - 3);
  ExpectPixels(DecodeBmp(bytes.data(), bytes.size(), "pic"), p);
}

// The only row holds 2 index bytes padded to 4, so it fills the file's last 4 bytes. Index 200
// lies past the palette stored for a picture with one colour: that pixel must come out 0 while its
// white neighbour stays 0xFFFF.
TEST(DecodeBmp, PaletteIndexBeyondStoredColoursIsBlack) {
  auto bytes = fixtures::EncodeBmp({{RGB(255, 255, 255), RGB(255, 255, 255)}}, 8, false);
  bytes[bytes.size() - 4] = 200;  // first pixel of the only row
  const TSurface s = DecodeBmp(bytes.data(), bytes.size(), "pic");
  EXPECT_EQ(s.At(0, 0), 0);
  EXPECT_EQ(s.At(1, 0), 0xFFFF);
}

// Each case starts from a valid file and either cuts it or patches one header field at its
// standard offset: 0 magic, 10 pixel offset, 14 info header size, 18 width, 22 height, 26 planes,
// 28 bits per pixel, 30 compression, 46 colours used.
TEST(DecodeBmp, MalformedFilesRaiseNamingThePicture) {
  const auto good24 = fixtures::EncodeBmp(Sample(3, 2), 24, false);
  const auto good8 = fixtures::EncodeBmp(Sample(3, 2), 8, false);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The vector is taken by value, so each case patches its own copy and good24 and good8 stay
  // valid for the cases after it.
  auto with = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    Set32(b, at, v);
    return b;
  };
  auto with16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    return b;
  };
  // "palette cut" keeps the 14-byte file header, the 40-byte info header and 5 palette bytes, one
  // 4-byte entry and one byte more. 0x80000000 is the one height whose negation does not fit in 32
  // bits. 8193 is just past 8192, and 8000 by 8000 passes the size checks yet needs far more pixel
  // bytes than the file holds.
  std::vector<Case> cases = {
      {"empty", {}},
      {"bad magic", with16(good24, 0, 0x4D42 ^ 0x0101)},
      {"header cut", std::vector<uint8_t>(good24.begin(), good24.begin() + 30)},
      {"pixels cut", std::vector<uint8_t>(good24.begin(), good24.end() - 7)},
      {"palette cut", std::vector<uint8_t>(good8.begin(), good8.begin() + 14 + 40 + 5)},
      {"info header too small", with(good24, 14, 12)},
      {"info header beyond end", with(good24, 14, 0x7FFFFFF0)},
      {"width 0", with(good24, 18, 0)},
      {"negative width", with(good24, 18, uint32_t(-3))},
      {"height 0", with(good24, 22, 0)},
      {"most negative height", with(good24, 22, 0x80000000u)},
      {"too wide", with(good24, 18, 8193)},
      {"too high", with(good24, 22, 8193)},
      {"two planes", with16(good24, 26, 2)},
      {"16 bits", with16(good24, 28, 16)},
      {"compressed", with(good24, 30, 1)},
      {"palette of 300", with(good8, 46, 300)},
      {"pixel offset beyond end", with(good24, 10, 0xFFFFFFF0u)},
      {"large size, little data", with(with(good24, 18, 8000), 22, 8000)},
  };
  // A call that returns is a failure. An EArchiveError passes only if its message quotes the
  // picture's name, and any other exception escapes and fails the test.
  for (const auto& c : cases) {
    try {
      (void)DecodeBmp(c.bytes.data(), c.bytes.size(), "Ship");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Ship\""), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// The lambda compares 565 channels one by one: red is bits 11 to 15, green 5 to 10 and blue 0 to
// 4. 19 by 11 is not a multiple of the 8-pixel block, so partial blocks are decoded too.
TEST(DecodeJpeg, DecodesColourAndGray) {
  // Flat colours survive JPEG nearly unchanged: within one RGB565 step per channel.
  auto close = [](TPixel a, TPixel b) {
    return std::abs((a >> 11) - (b >> 11)) <= 1 && std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) <= 1 &&
           std::abs((a & 31) - (b & 31)) <= 1;
  };
  const TColor colour = RGB(200, 100, 40);
  auto bytes = fixtures::EncodeJpeg(fixtures::Flat(19, 11, colour), false, 100);
  TSurface s = DecodeJpeg(bytes.data(), bytes.size(), "pic");
  ASSERT_EQ(s.Width(), 19);
  ASSERT_EQ(s.Height(), 11);
  for (int32_t i = 0; i < 19 * 11; ++i) ASSERT_TRUE(close(s.Data()[i], ColorToPixel(colour))) << i;

  // EncodeJpeg's grayscale takes the red channel, so red 128 should come back as a gray near
  // RGB(128, 128, 128).
  bytes = fixtures::EncodeJpeg(fixtures::Flat(8, 8, RGB(128, 0, 0)), true, 100);
  s = DecodeJpeg(bytes.data(), bytes.size(), "pic");
  ASSERT_EQ(s.Width(), 8);
  EXPECT_TRUE(close(s.At(3, 3), ColorToPixel(RGB(128, 128, 128))));
}

TEST(DecodeJpeg, EveryPixelIsTheLibrarysColourCutTo565) {
  // Colours that change from pixel to pixel, in widths around the converter's groups of pixels.
  for (int w : {1, 7, 17, 33, 810}) {
    auto picture = fixtures::Flat(w, 9, 0);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < w; ++x)
        picture[size_t(y)][size_t(x)] =
            RGB(uint8_t(x * 37 + y * 11), uint8_t(x * x + 90 * y), uint8_t(255 - x * 13 - y * 29));
    const auto bytes = fixtures::EncodeJpeg(picture, false, 90);
    // The expected colours come from libjpeg's own RGB output, so the decoder must match it
    // exactly once each colour is cut to 565, with no rounding of its own.
    const auto expected = fixtures::DecodeJpegRgb(bytes);
    const TSurface s = DecodeJpeg(bytes.data(), bytes.size(), "pic");
    SCOPED_TRACE("width " + std::to_string(w));
    ASSERT_EQ(s.Width(), w);
    ASSERT_EQ(s.Height(), 9);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < w; ++x)
        ASSERT_EQ(s.At(x, y), ColorToPixel(expected[size_t(y)][size_t(x)])) << x << "," << y;
  }
}

TEST(DecodeJpeg, MalformedFilesRaiseAndNeverEndTheProcess) {
  const auto good = fixtures::EncodeJpeg(fixtures::Flat(16, 16, RGB(9, 99, 199)), false);
  // The frame header (SOF0): marker, length, precision, height, width.
  std::vector<uint8_t> tall = good;
  // After the 2-byte marker, the 2-byte length and the 1-byte precision, the height is the
  // big-endian pair at i + 5 and i + 6. The bound keeps the width bytes that follow inside the
  // file.
  for (size_t i = 0; i + 8 < tall.size(); ++i)
    if (tall[i] == 0xFF && tall[i + 1] == 0xC0) {
      tall[i + 5] = 0x23;  // height 9000
      tall[i + 6] = 0x28;
      break;
    }
  // Starts with byte 11, so the noise lacks the 0xFF 0xD8 start marker.
  std::vector<uint8_t> noise(200);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 37 + 11);
  // Empty input, headers cut at 20 bytes, noise, a height of 9000, and start and end markers with
  // no frame between. libjpeg's standard handler exits the process on a fatal error, so every case
  // must come back as an EArchiveError naming "Beam".
  const std::vector<std::vector<uint8_t>> cases = {
      {}, std::vector<uint8_t>(good.begin(), good.begin() + 20), noise, tall, {0xFF, 0xD8, 0xFF, 0xD9}};
  for (const auto& c : cases) {
    try {
      (void)DecodeJpeg(c.data(), c.size(), "Beam");
      ADD_FAILURE() << "no error for " << c.size() << " bytes";
    } catch (const EArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("\"Beam\""), std::string::npos) << e.what();
    }
  }
  // Data cut short after the header only warns: the decoder fills in the rest.
  size_t scan = 0;
  // Keeps the last start-of-scan marker; 20 bytes past it hold the scan header and only a little
  // entropy data.
  for (size_t i = 0; i + 1 < good.size(); ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i;
  ASSERT_GT(scan, 0u);
  const std::vector<uint8_t> cut(good.begin(), good.begin() + long(scan + 20));
  EXPECT_EQ(DecodeJpeg(cut.data(), cut.size(), "pic").Width(), 16);
}

// The pattern size 2 by 1 of the 6-by-2 picture gives (6 / 2) × (2 / 1) = 6 patterns. The JPEG's
// size 0 by 0 is read back as width 5 and a single pattern, the whole picture.
std::vector<uint8_t> TwoItemArchive() {
  archive::TPictureRecord bmp{"Ships",
                              2,
                              1,
                              true,
                              fixtures::Key,
                              archive::TEncoding::Bmp,
                              fixtures::EncodeBmp(Sample(6, 2), 24, false)};
  archive::TPictureRecord jpg{"Stars",
                              0,
                              0,
                              false,
                              0,
                              archive::TEncoding::Jpeg,
                              fixtures::EncodeJpeg(fixtures::Flat(5, 4, RGB(0, 0, 0)), false)};
  return archive::WritePictures({bmp, jpg});
}

TEST(ImageList, LoadsItemsInOrder) {
  TDXImageList list;
  list.LoadFromMemory(TwoItemArchive(), "mem");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Name(), "Ships");
  EXPECT_EQ(list[0].Width(), 2);
  EXPECT_EQ(list[0].Height(), 1);
  EXPECT_EQ(list[0].PatternCount(), 6);
  EXPECT_TRUE(list[0].Transparent());
  EXPECT_EQ(list[0].TransparentColor(), fixtures::Key);
  ExpectPixels(list[0].Picture(), Sample(6, 2));
  EXPECT_EQ(list.Items(1).Name(), "Stars");
  EXPECT_EQ(list[1].Width(), 5);
  EXPECT_EQ(list[1].PatternCount(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// 2 is one past the end and -1 below the start; each must raise EListError with the exact message.
TEST(ImageList, IndexOutsideTheListRaises) {
  TDXImageList list;
  list.LoadFromMemory(TwoItemArchive(), "mem");
  for (int32_t i : {2, 5, -1}) {
    try {
      (void)list.Items(i);
      ADD_FAILURE() << i;
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(i) + ")");
    }
  }
}

// Parsing and writing back lets one record be damaged: 10 bytes marked as BMP. The list is filled
// first, so the count of 0 afterwards shows a failed load drops the old items instead of keeping
// them. The message must name both the file and the broken item.
TEST(ImageList, ABrokenItemLeavesTheListEmpty) {
  auto records = archive::ParsePictures(TwoItemArchive(), "mem");
  records[1].Data.resize(10);
  records[1].Encoding = archive::TEncoding::Bmp;
  TDXImageList list;
  list.LoadFromMemory(TwoItemArchive(), "mem");
  try {
    list.LoadFromMemory(archive::WritePictures(records), "Data\\GGraphics.dxg");
    ADD_FAILURE() << "no error";
  } catch (const EArchiveError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("Data\\GGraphics.dxg"), std::string::npos) << m;
    EXPECT_NE(m.find("Stars"), std::string::npos) << m;
  }
  EXPECT_EQ(list.Count(), 0);

  // With every item broken the first one is named, as the archive orders them.
  records[0].Data.resize(10);
  try {
    list.LoadFromMemory(archive::WritePictures(records), "mem");
    ADD_FAILURE() << "no error";
  } catch (const EArchiveError& e) {
    EXPECT_NE(std::string(e.what()).find("item 0 \"Ships"), std::string::npos) << e.what();
  }
}

// The file is written by its POSIX path but loaded by a name with a backslash, so LoadFromFile has
// to turn that separator into a path. The process id keeps concurrent runs in separate
// directories.
TEST(ImageList, LoadsFromAWindowsStyleNameAndReportsTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("images-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    const auto bytes = TwoItemArchive();
    std::FILE* f = std::fopen((dir / "Pics.dxg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  TDXImageList list;
  list.LoadFromFile(dir.string() + "\\Pics.dxg");
  EXPECT_EQ(list.Count(), 2);

  const std::string missing = dir.string() + "\\Missing.dxg";
  try {
    list.LoadFromFile(missing);
    ADD_FAILURE() << "no error";
  } catch (const EArchiveError& e) {
    // rfind at position 0 is a prefix test: the message must begin with the quoted name.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open \"" + missing + "\": ", 0), 0u) << e.what();
  }
  EXPECT_EQ(list.Count(), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
