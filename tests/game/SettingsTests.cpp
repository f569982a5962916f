// The score-and-settings file: what start-up reads, what the close writes, and the vertical sync.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "game/Main.h"
#include "platform/App.h"
#include "tests/game/ShellFixture.h"

namespace shell {
namespace {

using Bytes = std::vector<uint8_t>;

// A record with the given identifier text, best score, settings and filler.
Bytes Record(const std::string& id, int32_t best, std::array<uint8_t, 5> settings, std::array<uint8_t, 3> filler) {
  Bytes b(40, 0);
  b[0] = uint8_t(id.size());
  std::memcpy(b.data() + 1, id.data(), std::min<size_t>(id.size(), 27));
  std::memcpy(b.data() + 28, &best, 4);
  std::copy(settings.begin(), settings.end(), b.begin() + 32);
  std::copy(filler.begin(), filler.end(), b.begin() + 37);
  return b;
}

Bytes GameIdBytes() {
  Bytes b{14};
  for (char c : std::string("VorkhanSarveth")) b.push_back(uint8_t(c));
  return b;
}

class SettingsTest : public ShellTest {
 protected:
  // Starts with `file` as "Data\Data.qvs" (none when empty), closes, and returns the file written.
  Bytes RoundTrip(const Bytes& file) {
    if (!file.empty()) WriteBytes("Data/Data.qvs", file);
    StartProgram();
    EXPECT_EQ(GameMode, 1);
    Form1->Close();
    return ReadBytes("Data/Data.qvs");
  }
};

TEST_F(SettingsTest, FirstStartTakesTheDefaultsAndWritesAFreshRecord) {
  StartProgram();
  EXPECT_EQ(BestScore, 0);
  EXPECT_EQ((std::array<uint8_t, 5>{SoundOn, MusicOn, StereoOn, VSyncOn, ShowFps}),
            (std::array<uint8_t, 5>{1, 1, 1, 1, 0}));
  Form1->Close();
  Bytes expected = GameIdBytes();
  expected.resize(32, 0);
  for (uint8_t s : {1, 1, 1, 1, 0}) expected.push_back(s);
  expected.resize(40, 0);
  EXPECT_EQ(ReadBytes("Data/Data.qvs"), expected);
}

TEST_F(SettingsTest, RecordBytesSurviveAsTheyWereReadAndOnlyTheGamesFieldsChange) {
  struct Case {
    std::string Name;
    Bytes File;
    int32_t Best;
    std::array<uint8_t, 5> Settings;  // sound, music, stereo, vsync, fps as loaded
    Bytes Written;
  };
  const Bytes id = GameIdBytes();
  const std::string longId = "ABCDEFGHIJKLMNOPQRSTUVW";  // a foreign identifier longer than ours
  Bytes foreign = Record(longId, 1234, {0, 1, 0, 1, 1}, {7, 8, 9});
  Bytes foreignWritten = foreign;
  std::copy(id.begin(), id.end(), foreignWritten.begin());
  Bytes longer = Record("Stoneveil", -500, {2, 0, 1, 1, 0}, {1, 2, 3});
  Bytes longerWritten = longer;
  std::copy(id.begin(), id.end(), longerWritten.begin());
  for (int i = 0; i < 10; ++i) longer.push_back(uint8_t(0xE0 + i));
  Bytes shortFile(20);
  for (int i = 0; i < 20; ++i) shortFile[size_t(i)] = uint8_t(0xA0 + i);
  Bytes shortWritten = GameIdBytes();
  for (int i = 15; i < 20; ++i) shortWritten.push_back(uint8_t(0xA0 + i));
  shortWritten.resize(32, 0);
  for (uint8_t s : {1, 1, 1, 1, 0}) shortWritten.push_back(s);
  shortWritten.resize(40, 0);

  const std::vector<Case> cases = {
      {"foreign identifier", foreign, 1234, {0, 1, 0, 1, 1}, foreignWritten},
      {"longer file, byte 2, negative best", longer, -500, {2, 0, 1, 1, 0}, longerWritten},
      {"short file of 20 bytes", shortFile, 0, {1, 1, 1, 1, 0}, shortWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes("Data/Data.qvs", c.File);
    StartProgram();
    EXPECT_EQ(BestScore, c.Best);
    EXPECT_EQ((std::array<uint8_t, 5>{SoundOn, MusicOn, StereoOn, VSyncOn, ShowFps}), c.Settings);
    Form1->Close();
    EXPECT_EQ(ReadBytes("Data/Data.qvs"), c.Written);
    Form1.reset();
    ResetShellState();
    Application().Terminated = false;
  }
}

TEST_F(SettingsTest, ChangesOfThisRunReachTheFileOnlyAtTheClose) {
  WriteBytes("Data/Data.qvs", Record("VorkhanSarveth", 10, {1, 1, 1, 1, 0}, {0, 0, 0}));
  StartProgram();
  BestScore = 2500;
  ShowFps ^= 1;
  StereoOn ^= 1;
  EXPECT_EQ(ReadBytes("Data/Data.qvs")[36], 0);
  Form1->Close();
  const Bytes written = ReadBytes("Data/Data.qvs");
  int32_t best = 0;
  std::memcpy(&best, written.data() + 28, 4);
  EXPECT_EQ(best, 2500);
  EXPECT_EQ(written[34], 0);
  EXPECT_EQ(written[36], 1);
}

TEST_F(SettingsTest, VSyncOffInTheFileRestartsTheSurfaceWithoutTheThreeOptions) {
  WriteBytes("Data/Data.qvs", Record("VorkhanSarveth", 0, {1, 1, 1, 0, 0}, {0, 0, 0}));
  StartProgram();
  const TDXDrawOptions& o = Form1->DXDraw1.Options;
  EXPECT_FALSE(o.Contains(doWaitVBlank) || o.Contains(doFlip) || o.Contains(doRetainedMode));
  EXPECT_FALSE(B->LastMode.WaitVBlank);
  EXPECT_TRUE(B->LastMode.FullScreen);
  EXPECT_EQ(CursorClipRect, Rect(0, 0, 800, 600)) << "the screen was measured in the full-screen mode";
}

TEST_F(SettingsTest, ApplyVSyncRestartsTheSurfaceAtMostOncePerChange) {
  StartProgram();
  const int32_t starts = B->DisplayStarts;
  ApplyVSync(1);
  EXPECT_EQ(B->DisplayStarts, starts) << "the form stores the three options already";
  ApplyVSync(0);
  ApplyVSync(0);
  EXPECT_EQ(B->DisplayStarts, starts + 1);
  EXPECT_FALSE(B->LastMode.WaitVBlank);
  ApplyVSync(2);
  ApplyVSync(1);
  EXPECT_EQ(B->DisplayStarts, starts + 2);
  EXPECT_TRUE(B->LastMode.WaitVBlank);
  EXPECT_TRUE(Form1->DXTimer1.Enabled) << "the restarted surface switches the frame timer back on";

  Form1->DXDraw1.Options.Exclude(doFlip);
  ApplyVSync(0);
  ApplyVSync(1);
  EXPECT_EQ(B->DisplayStarts, starts + 2) << "a partial set of the three is left alone both ways";
}

TEST_F(SettingsTest, FailedWriteShowsTheBoxKeepsTheOldFileAndShutDownGoesOn) {
  const Bytes old = Record("VorkhanSarveth", 77, {1, 1, 1, 1, 1}, {0, 0, 0});
  WriteBytes("Data/Data.qvs", old);
  StartProgram();
  BestScore = 9999;
  RunUploader = 1;
  // The replacement is written beside the old file first; make that impossible.
  std::filesystem::create_directory("Data/Data.qvs.tmp" + std::to_string(::getpid()));
  std::filesystem::create_directory("Data/Data.qvs.tmp");
  Form1->Close();
  ASSERT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(B->Boxes[0].Text, "Cannot write to: \"Data\\Data.qvs\"!!!");
  EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
  EXPECT_EQ(ReadBytes("Data/Data.qvs"), old);
  EXPECT_FALSE(B->CursorConfined);
  EXPECT_EQ(B->Started.size(), 1u);
}

TEST_F(SettingsTest, AFileThatCannotBeReplacedIsReportedOnce) {
  std::filesystem::create_directories("Data/Data.qvs/inside");
  StartProgram();
  EXPECT_EQ(VSyncOn, 1) << "an unreadable file gives the defaults";
  Form1->Close();
  ASSERT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(B->Boxes[0].Text, "Cannot write to: \"Data\\Data.qvs\"!!!");
  EXPECT_TRUE(std::filesystem::is_directory("Data/Data.qvs/inside"));
}

}  // namespace
}  // namespace shell
