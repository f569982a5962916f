// Reading archives ahead: a list's load takes what was read only when the file is unchanged, and
// meets faults itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Images.h"
#include "platform/Preload.h"
#include "platform/Sound.h"
#include "tests/support/Synthetic.h"

namespace {

namespace fs = std::filesystem;

class PreloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() / ("preload-" + std::to_string(::getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  // The file's "Windows" name, as the program names its archives, and its POSIX path.
  std::string Name(const std::string& file) const { return FDir.string() + "\\" + file; }
  std::string Path(const std::string& file) const { return (FDir / file).string(); }

  static std::vector<uint8_t> Pictures(int32_t count, TColor color) {
    return synthetic::PictureArchive(count, "Pic", [&](int32_t) {
      return synthetic::TPicture{synthetic::EncodeBmp(synthetic::Flat(4, 3, color), 24, false)};
    });
  }

  fs::path FDir;
};

TEST_F(PreloadTest, ALoadTakesWhatWasReadAheadFromTheSameFile) {
  synthetic::WriteBytes(Path("Pics.dxg"), Pictures(3, RGB(255, 0, 0)));
  PreloadPictures(Name("Pics.dxg"));
  FinishPreloads();
  // Other pixels written over the file behind the identity's back (same size, same time): the
  // load shows what was read ahead, so it did not read the file again.
  const auto written = fs::last_write_time(Path("Pics.dxg"));
  synthetic::WriteBytes(Path("Pics.dxg"), Pictures(3, RGB(0, 0, 255)));
  fs::last_write_time(Path("Pics.dxg"), written);
  TDXImageList list;
  list.LoadFromFile(Name("Pics.dxg"));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[2].Name(), "Pic2");
  EXPECT_EQ(list[0].Picture().At(3, 2), ColorToPixel(RGB(255, 0, 0)));
  // Taken once: the next load reads the file.
  list.LoadFromFile(Name("Pics.dxg"));
  EXPECT_EQ(list[0].Picture().At(3, 2), ColorToPixel(RGB(0, 0, 255)));
}

TEST_F(PreloadTest, AFileChangedSinceIsReadAgain) {
  synthetic::WriteBytes(Path("Pics.dxg"), Pictures(1, RGB(255, 0, 0)));
  synthetic::WriteBytes(Path("Sound.dxw"),
                        synthetic::WaveArchive(1, "W", false, synthetic::SilentWave(8000, 10)));
  PreloadPictures(Name("Pics.dxg"));
  PreloadWaves(Name("Sound.dxw"));
  FinishPreloads();
  synthetic::WriteBytes(Path("Pics.dxg"), Pictures(2, RGB(0, 255, 0)));
  synthetic::WriteBytes(Path("Sound.dxw"),
                        synthetic::WaveArchive(4, "V", false, synthetic::SilentWave(8000, 20)));

  TDXImageList list;
  list.LoadFromFile(Name("Pics.dxg"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Picture().At(0, 0), ColorToPixel(RGB(0, 255, 0)));
  TDXWaveList waves;
  waves.LoadFromFile(Name("Sound.dxw"));
  ASSERT_EQ(waves.Count(), 4);
  EXPECT_EQ(waves.Items(3).Name(), "V3");
}

TEST_F(PreloadTest, FaultsAreTheLoadsOwn) {
  std::vector<uint8_t> broken = Pictures(2, RGB(0, 0, 255));
  broken.resize(broken.size() - 7);
  synthetic::WriteBytes(Path("Broken.dxg"), broken);
  PreloadPictures(Name("Broken.dxg"));
  PreloadPictures(Name("Missing.dxg"));
  PreloadWaves(Name("Missing.dxw"));
  TDXImageList list;
  for (const std::string& file : {std::string("Broken.dxg"), std::string("Missing.dxg")}) {
    try {
      list.LoadFromFile(Name(file));
      ADD_FAILURE() << file << ": no error";
    } catch (const EArchiveError& e) {
      // Named once, as a load without reading ahead names it.
      const std::string m = e.what();
      EXPECT_NE(m.find("\"" + Name(file) + "\": "), std::string::npos) << m;
      EXPECT_EQ(m.find(Name(file)), m.rfind(Name(file))) << m;
    }
    EXPECT_EQ(list.Count(), 0);
  }
  TDXWaveList waves;
  EXPECT_THROW(waves.LoadFromFile(Name("Missing.dxw")), EArchiveError);
}

}  // namespace
