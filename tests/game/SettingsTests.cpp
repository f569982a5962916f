// The score-and-settings file: what start-up reads, what the close writes, and the vertical sync.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "game/Main.h"
#include "platform/App.h"
#include "tests/game/ShellFixture.h"
#include "tests/support/AsNobody.h"

namespace shell {
namespace {

using Bytes = std::vector<uint8_t>;

// A record with the given identifier text, best score, settings and filler.
Bytes Record(const std::string& id, int32_t best, std::array<uint8_t, 5> settings,
             std::array<uint8_t, 3> filler) {
  // The 40-byte layout the tests assume. Byte 0 holds the identifier's length. Bytes 1 to 27 hold
  // its text, cut at 27 characters. Bytes 28 to 31 hold the best score in host byte order. Bytes
  // 32 to 36 hold the settings in the order sound, music, stereo, vsync, fps. Bytes 37 to 39 hold
  // the filler. "VorkhanSarveth" is 14 characters, so it fills bytes 1 to 14 and leaves 15 to 27
  // zero.
  Bytes b(40, 0);
  b[0] = uint8_t(id.size());
  std::memcpy(b.data() + 1, id.data(), std::min<size_t>(id.size(), 27));
  std::memcpy(b.data() + 28, &best, 4);
  std::copy(settings.begin(), settings.end(), b.begin() + 32);
  std::copy(filler.begin(), filler.end(), b.begin() + 37);
  return b;
}

// The first 15 bytes of every record the game writes: the length 14, then the identifier text.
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
    // A started program is expected to sit in the menu, mode 1, before it is closed.
    StartProgram();
    EXPECT_EQ(GameMode, 1);
    Form1->Close();
    return ReadBytes("Data/Data.qvs");
  }
  // Ends the program started by the case before, for the next case of a table.
  void EndProgram() {
    // The form goes first, then the shell state. The recorded boxes and the terminated flag are
    // cleared so that the next case's counts start from zero.
    Form1.reset();
    ResetShellState();
    B->Boxes.clear();
    Application().Terminated = false;
  }
};

// With no file, the close must write exactly the 15 identifier bytes, zeros through byte 31 (a
// best of 0), the settings 1 1 1 1 0, and zeros to byte 40.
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
  // Our own record with every byte the game does not set filled, a setting byte of 2 and ten bytes
  // beyond the record: all but the tail are written back.
  Bytes own = Record("VorkhanSarveth", 1250, {2, 0, 1, 1, 0}, {1, 2, 3});
  // Bytes 15 to 27 get 0xCF to 0xDB, values the game never sets itself. Writing them back
  // unchanged shows the record is carried over byte for byte.
  for (int i = 15; i < 28; ++i) own[size_t(i)] = uint8_t(0xC0 + i);
  Bytes longer = own;
  // Ten bytes, 0xE0 to 0xE9, sit past byte 40. The written file must be the 40-byte record without
  // them.
  for (int i = 0; i < 10; ++i) longer.push_back(uint8_t(0xE0 + i));
  EXPECT_EQ(RoundTrip(longer), own);
  EXPECT_EQ(BestScore, 1250);
  EXPECT_EQ((std::array<uint8_t, 5>{SoundOn, MusicOn, StereoOn, VSyncOn, ShowFps}),
            (std::array<uint8_t, 5>{2, 0, 1, 1, 0}));
  // A file longer than a record is taken without any box.
  EXPECT_TRUE(B->Boxes.empty());
}

// Every file that is there but gives no record of this game: one box, the defaults, and the file's
// bytes kept aside while a fresh record takes its place.
TEST_F(SettingsTest, AFileThatIsNotOurRecordIsKeptAsideAndNeverOverwritten) {
  // XOR with 0x20 flips the ASCII case of byte 5, the 'h', so the identifier differs by one
  // letter.
  Bytes damagedId = Record("VorkhanSarveth", 4250, {1, 1, 1, 1, 0}, {0, 0, 0});
  damagedId[5] ^= 0x20;
  struct Case {
    std::string Name;
    Bytes File;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"short file of 20 bytes", Bytes(20, 0xA5)},
      {"another game's record", Record("Stoneveil", 1234, {0, 1, 0, 1, 1}, {7, 8, 9})},
      {"damaged identifier", damagedId},
      {"impossible score", Record("VorkhanSarveth", -500, {1, 1, 1, 1, 0}, {0, 0, 0})},
  };
  Bytes fresh = GameIdBytes();
  fresh.resize(32, 0);
  for (uint8_t s : {1, 1, 1, 1, 0}) fresh.push_back(s);
  fresh.resize(40, 0);
  // Each case writes its file, starts, closes, and checks both the kept copy and the fresh record.
  // The program is then ended and the kept copy removed, so the next case begins with no copy from
  // the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes("Data/Data.qvs", c.File);
    StartProgram();
    EXPECT_EQ(BestScore, 0);
    EXPECT_EQ((std::array<uint8_t, 5>{SoundOn, MusicOn, StereoOn, VSyncOn, ShowFps}),
              (std::array<uint8_t, 5>{1, 1, 1, 1, 0}));
    ASSERT_EQ(B->Boxes.size(), 1u);
    EXPECT_EQ(
        B->Boxes[0].Text,
        "Cannot read: \"Data\\Data.qvs\"!!! It is kept as \"Data\\Data.qvs.bad\", and the best score and "
        "settings start from the defaults.");
    EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
    Form1->Close();
    // The close adds no second box to the one start-up showed.
    EXPECT_EQ(B->Boxes.size(), 1u);
    EXPECT_EQ(ReadBytes("Data/Data.qvs.bad"), c.File);
    EXPECT_EQ(ReadBytes("Data/Data.qvs"), fresh) << "nothing of the old file is carried over";
    EndProgram();
    std::filesystem::remove("Data/Data.qvs.bad");
  }
}

TEST_F(SettingsTest, ModesHoldForAnOrdinaryPlayer) {
  const Bytes old = Record("VorkhanSarveth", 4250, {1, 0, 1, 1, 0}, {0, 0, 0});
  // Starts and checks inside RunAsNobody in the test folder, so the file modes bind as they would
  // for an ordinary player. The three blocks below run in order and rely on the modes each leaves.
  const auto run = [&](const std::function<void()>& check) {
    EXPECT_TRUE(synthetic::RunAsNobody(Dir, [&] {
      StartProgram();
      check();
    }));
  };
  {
    SCOPED_TRACE("read-only file: its best score counts, and it keeps its bytes and mode");
    WriteBytes("Data/Data.qvs", old);
    std::filesystem::permissions("Data/Data.qvs", std::filesystem::perms(0444));
    run([&] {
      EXPECT_EQ(BestScore, 4250);
      EXPECT_EQ(MusicOn, 0);
      // A raised best that the close cannot store, because the file is read-only.
      BestScore = 5000;
      Form1->Close();
      ASSERT_EQ(B->Boxes.size(), 1u);
      EXPECT_EQ(B->Boxes[0].Text, "Cannot write to: \"Data\\Data.qvs\"!!!");
      EXPECT_EQ(ReadBytes("Data/Data.qvs"), old);
      EXPECT_EQ(std::filesystem::status("Data/Data.qvs").permissions(), std::filesystem::perms(0444));
    });
  }
  {
    SCOPED_TRACE("unreadable file in a read-only folder: left as it is and not written");
    // With mode 0 the file cannot be read, and the 0555 folder blocks any copy or replacement
    // beside it.
    std::filesystem::permissions("Data/Data.qvs", std::filesystem::perms(0));
    std::filesystem::permissions("Data", std::filesystem::perms(0555));
    run([&] {
      EXPECT_EQ(BestScore, 0);
      ASSERT_EQ(B->Boxes.size(), 1u);
      EXPECT_EQ(
          B->Boxes[0].Text,
          "Cannot read: \"Data\\Data.qvs\"!!! It is left as it is, and the best score and settings of this "
          "run, which start from the defaults, are not saved.");
      Form1->Close();
      EXPECT_EQ(B->Boxes.size(), 1u) << "told once";
      EXPECT_EQ(Form1->ExitCode, 1);
    });
    // Made readable again outside the unprivileged run, only to check that its bytes were never
    // touched.
    std::filesystem::permissions("Data/Data.qvs", std::filesystem::perms(0644));
    EXPECT_EQ(ReadBytes("Data/Data.qvs"), old);
  }
  {
    // Depends on the blocks above: the folder is still 0555, and the file is 0644 again. No new
    // file can be made in the folder, yet the existing one can be written.
    SCOPED_TRACE("writable file in a read-only folder: saved in place");
    run([&] {
      EXPECT_EQ(BestScore, 4250);
      BestScore = 5000;
      Form1->Close();
      EXPECT_TRUE(B->Boxes.empty());
      const Bytes written = ReadBytes("Data/Data.qvs");
      int32_t best = 0;
      std::memcpy(&best, written.data() + 28, 4);
      EXPECT_EQ(best, 5000);
      EXPECT_EQ(std::filesystem::status("Data/Data.qvs").permissions(), std::filesystem::perms(0644));
    });
  }
  // The folder is made writable again once the blocks have run.
  std::filesystem::permissions("Data", std::filesystem::perms(0755));
}

TEST_F(SettingsTest, ASymbolicLinkStaysALinkAndItsFileIsSaved) {
  std::filesystem::create_directory("Saves");
  WriteBytes("Saves/mine.qvs", Record("VorkhanSarveth", 100, {1, 1, 1, 1, 0}, {0, 0, 0}));
  // The link target is relative to the link's own folder, so "../Saves/mine.qvs" reaches
  // Saves/mine.qvs. The close must write through the link, not replace it.
  std::filesystem::create_symlink("../Saves/mine.qvs", "Data/Data.qvs");
  StartProgram();
  EXPECT_EQ(BestScore, 100);
  BestScore = 300;
  Form1->Close();
  EXPECT_TRUE(std::filesystem::is_symlink("Data/Data.qvs"));
  int32_t best = 0;
  std::memcpy(&best, ReadBytes("Saves/mine.qvs").data() + 28, 4);
  EXPECT_EQ(best, 300);
}

TEST_F(SettingsTest, ChangesOfThisRunReachTheFileOnlyAtTheClose) {
  WriteBytes("Data/Data.qvs", Record("VorkhanSarveth", 10, {1, 1, 1, 1, 0}, {0, 0, 0}));
  StartProgram();
  BestScore = 2500;
  ShowFps ^= 1;
  StereoOn ^= 1;
  // Byte 36, the fps setting, still holds the file's 0 while the run is going.
  EXPECT_EQ(ReadBytes("Data/Data.qvs")[36], 0);
  Form1->Close();
  const Bytes written = ReadBytes("Data/Data.qvs");
  int32_t best = 0;
  std::memcpy(&best, written.data() + 28, 4);
  EXPECT_EQ(best, 2500);
  // Stereo started at 1 and was toggled, so byte 34 becomes 0. Byte 36 becomes 1.
  EXPECT_EQ(written[34], 0);
  EXPECT_EQ(written[36], 1);
}

TEST_F(SettingsTest, VSyncOffInTheFileRestartsTheSurfaceWithoutTheThreeOptions) {
  // Byte 35, vsync, is 0 in this record.
  WriteBytes("Data/Data.qvs", Record("VorkhanSarveth", 0, {1, 1, 1, 0, 0}, {0, 0, 0}));
  StartProgram();
  const TDXDrawOptions& o = Form1->DXDraw1.Options;
  EXPECT_FALSE(o.Contains(doWaitVBlank) || o.Contains(doFlip) || o.Contains(doRetainedMode));
  EXPECT_FALSE(B->LastMode.WaitVBlank);
  EXPECT_TRUE(B->LastMode.FullScreen);
  // The clip rectangle is 800 by 600.
  EXPECT_EQ(CursorClipRect, Rect(0, 0, 800, 600)) << "the screen was measured in the full-screen mode";
}

TEST_F(SettingsTest, ApplyVSyncRestartsTheSurfaceAtMostOncePerChange) {
  StartProgram();
  // Display starts are counted from here on, after start-up's own.
  const int32_t starts = B->DisplayStarts;
  ApplyVSync(1);
  EXPECT_EQ(B->DisplayStarts, starts) << "the form stores the three options already";
  ApplyVSync(0);
  ApplyVSync(0);
  // Two calls with 0 give one restart: the second finds the options already off.
  EXPECT_EQ(B->DisplayStarts, starts + 1);
  EXPECT_FALSE(B->LastMode.WaitVBlank);
  ApplyVSync(2);
  ApplyVSync(1);
  // Calls with 2 and then 1 together add one restart.
  EXPECT_EQ(B->DisplayStarts, starts + 2);
  EXPECT_TRUE(B->LastMode.WaitVBlank);
  EXPECT_TRUE(Form1->DXTimer1.Enabled) << "the restarted surface switches the frame timer back on";

  // With doFlip gone only part of the set is left, and neither 0 nor 1 restarts the surface.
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
  // Made read-only after start-up, so the read succeeds and only the close's write fails.
  std::filesystem::permissions("Data/Data.qvs", std::filesystem::perms(0444));
  Form1->Close();
  ASSERT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(B->Boxes[0].Text, "Cannot write to: \"Data\\Data.qvs\"!!!");
  EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
  EXPECT_EQ(ReadBytes("Data/Data.qvs"), old);
  EXPECT_FALSE(B->CursorConfined);
  // RunUploader was set, so the uploader still starts once after the failed write.
  EXPECT_EQ(B->Started.size(), 1u);
}

TEST_F(SettingsTest, AFolderOrPipeInPlaceOfTheFileIsLeftAloneAndReportedOnce) {
  // A folder named like the file, with something inside it, must still be there after the close.
  std::filesystem::create_directories("Data/Data.qvs/inside");
  StartProgram();
  EXPECT_EQ(VSyncOn, 1) << "an unreadable file gives the defaults";
  Form1->Close();
  ASSERT_EQ(B->Boxes.size(), 1u);
  EXPECT_NE(B->Boxes[0].Text.find("It is left as it is"), std::string::npos) << B->Boxes[0].Text;
  EXPECT_TRUE(std::filesystem::is_directory("Data/Data.qvs/inside"));
  EndProgram();

  // The folder is removed to make room for the pipe.
  std::filesystem::remove_all("Data/Data.qvs");
  // mkfifo returns 0 on success. Mode 0666 lets the program open the pipe if it tries to.
  ASSERT_EQ(::mkfifo("Data/Data.qvs", 0666), 0);
  StartProgram();  // returns: the pipe does not hold the start
  EXPECT_EQ(GameMode, 1);
  Form1->Close();
  EXPECT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(std::filesystem::status("Data/Data.qvs").type(), std::filesystem::file_type::fifo);
}

}  // namespace
}  // namespace shell
