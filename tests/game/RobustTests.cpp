// Failures a player can cause: broken archives at start-up and later, a settings file of any size
// and content, a full disk at the close, a display that refuses the vertical-sync change. Each
// gives one clear box and keeps what can be kept.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Menu.h"
#include "platform/App.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ShellFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gamefix::GameTest;
using shell::ReadBytes;
using shell::WriteBytes;

// A headless display that refuses a given number of starts, then works again.
class TRefusingBackend : public THeadlessBackend {
 public:
  int32_t Refusals = 0;
  void StartDisplay(const TDisplayMode& mode) override {
    if (Refusals > 0) {
      --Refusals;
      throw EDirectDrawError("the driver refused the mode");
    }
    THeadlessBackend::StartDisplay(mode);
  }
};

enum class TDamage { Truncated, Garbage, Empty, Pipe };

void Damage(const std::string& path, TDamage how) {
  switch (how) {
    case TDamage::Truncated:
      std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
      return;
    case TDamage::Garbage: {
      std::mt19937 random(7);
      Bytes junk(4096);
      for (uint8_t& b : junk) b = uint8_t(random());
      WriteBytes(path, junk);
      return;
    }
    case TDamage::Empty:
      WriteBytes(path, {});
      return;
    case TDamage::Pipe:  // read, it would wait for a writer for ever
      std::filesystem::remove(path);
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      return;
  }
}

int32_t StoredBest(const Bytes& file) {
  int32_t best = 0;
  if (file.size() >= 32) std::memcpy(&best, file.data() + 28, 4);
  return best;
}

class Robust : public GameTest {
 protected:
  // The program ended itself after one error box: settings written, no uploader, failure status.
  void ExpectClosedAfterOneBox(const std::string& named) {
    ASSERT_EQ(B->Boxes.size(), 1u);
    EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
    EXPECT_EQ(B->Boxes[0].Icon, TBoxIcon::Error);
    EXPECT_NE(B->Boxes[0].Text.find(named), std::string::npos) << B->Boxes[0].Text;
    EXPECT_TRUE(Application().Terminated);
    EXPECT_EQ(Form1->ExitCode, 1);
    EXPECT_EQ(GameMode, 3);
    EXPECT_TRUE(B->Started.empty());
    EXPECT_FALSE(B->CursorConfined);
    EXPECT_EQ(ReadBytes("Data/Data.qvs").size(), 40u);
    Frames(3);
    EXPECT_EQ(B->Boxes.size(), 1u) << "no box in later frames";
  }
  // The main form's creation alone, keeping every record of it.
  void Launch() {
    Application().Title = "Vorkhan Sarveth";
    Form1 = std::make_unique<TForm1>();
    Form1->DXImageList2.LoadFromMemory(shell::PictureArchive({{26, 25}, {26, 25}}, shell::PointerSalt),
                                       "pointer");
    Form1->Create();
  }
  // A fresh game folder and backend for the next case of a table.
  void Restart() {
    TearDown();
    SetUp();
  }
  void OpenInGameMenuAndClick(int32_t x, int32_t y) {
    ToggleGameMenu();
    Frame();  // the buttons learn where they are when drawn
    Click(x, y);
    Frame();
  }
};

TEST_F(Robust, BrokenArchivesAtStartUpEndWithOneBoxNamingTheFile) {
  const std::vector<std::string> names = {"Sound.dxw", "Music.dxw", "MGraphics.dxg"};
  for (const std::string& name : names) {
    for (TDamage how : {TDamage::Truncated, TDamage::Garbage, TDamage::Empty, TDamage::Pipe}) {
      SCOPED_TRACE(name + " damage " + std::to_string(int(how)));
      Restart();
      Damage("Data/" + name, how);
      Launch();
      ASSERT_EQ(B->Boxes.size(), 1u);
      EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
      EXPECT_NE(B->Boxes[0].Text.find("Data\\" + name), std::string::npos) << B->Boxes[0].Text;
      EXPECT_EQ(Form1->ExitCode, 1);
      EXPECT_TRUE(Application().Terminated);
      EXPECT_FALSE(B->CursorConfined);
      EXPECT_FALSE(shell::FileExists("Data/Data.qvs"));
    }
  }
  Restart();
  std::filesystem::remove_all("Data");
  Launch();
  ASSERT_EQ(B->Boxes.size(), 1u) << "no Data folder at all";
  EXPECT_NE(B->Boxes[0].Text.find("Data\\Sound.dxw"), std::string::npos) << B->Boxes[0].Text;
  EXPECT_EQ(Form1->ExitCode, 1);
}

TEST_F(Robust, PlayPicturesThatFailPartWayLeaveNothingOfTheGameAndTheMenuRunsOn) {
  struct Case {
    std::string Name;
    int32_t Items;  // the play pictures the archive holds, or
    TDamage How;    // the damage done to a whole archive when Items is 0
  };
  const std::vector<Case> cases = {
      {"too few for the ship", 3, {}},
      {"too few for the first button", 20, {}},
      {"too few for the in-game menu's buttons", 48, {}},
      {"truncated", 0, TDamage::Truncated},
      {"garbage", 0, TDamage::Garbage},
      {"a pipe", 0, TDamage::Pipe},
  };
  StartProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    B->ClearRecords();
    if (c.Items > 0)
      WritePlayPictures(c.Items);
    else
      Damage("Data/GGraphics.dxg", c.How);
    StartGameFromMenu();
    ASSERT_EQ(B->Boxes.size(), 1u);
    EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(Form1->DXSpriteEngine1.Engine.Count(), 0);
    EXPECT_EQ(Player, nullptr);
    for (const auto* b : {&TorpedoButton, &CloakButton, &WarpButton, &MenuNewGameButton, &MenuExitButton})
      EXPECT_EQ(*b, nullptr);
    Frames(3);
    EXPECT_EQ(B->Boxes.size(), 1u) << "the menu draws its own pictures again";
    EXPECT_FALSE(Application().Terminated);
  }
  // Mended archive, next try: a whole game.
  std::filesystem::remove("Data/GGraphics.dxg");
  WritePlayPictures();
  B->ClearRecords();
  StartGameFromMenu();
  EXPECT_TRUE(B->Boxes.empty());
  EXPECT_EQ(GameMode, 0);
  ASSERT_NE(Player, nullptr);
  EXPECT_NE(MenuExitButton, nullptr);
  Frames(3);
  EXPECT_TRUE(B->Boxes.empty());
}

TEST_F(Robust, AFrameThatFailsShowsOneBoxAndClosesKeepingTheSettings) {
  WritePlayPictures(53);  // enough to start, but the panel's last picture is missing
  StartProgram();
  ShowFps = 1;
  StartGameFromMenu();
  Frames(5);
  ExpectClosedAfterOneBox("53");
  EXPECT_EQ(ReadBytes("Data/Data.qvs")[36], 1) << "this run's setting was saved";
}

TEST_F(Robust, MenuPicturesBrokenDuringAGameCloseWithTheNewBestSaved) {
  StartProgram();
  StartAndFlyIn();
  Score = 640;
  Damage("Data/MGraphics.dxg", TDamage::Garbage);
  B->ClearRecords();
  OpenInGameMenuAndClick(300, 285);  // the in-game menu's main-menu button
  ExpectClosedAfterOneBox("Data\\MGraphics.dxg");
  EXPECT_EQ(StoredBest(ReadBytes("Data/Data.qvs")), 640);
}

TEST_F(Robust, BestScoreQuestionWithoutItsPicturesClosesWithoutTheUploader) {
  struct Case {
    int32_t Items;      // the play pictures the archive holds, 0: a truncated archive
    std::string Named;  // what the one box names
  };
  for (const Case& c : {Case{0, "Data\\GGraphics.dxg"}, Case{29, "29"}, Case{31, "31"}}) {
    for (bool fromGame : {false, true}) {
      SCOPED_TRACE(std::to_string(c.Items) + (fromGame ? " in-game exit" : " menu quit"));
      Restart();
      StartProgram();
      const auto spoil = [&] {
        if (c.Items > 0)
          WritePlayPictures(c.Items);
        else
          Damage("Data/GGraphics.dxg", TDamage::Truncated);
        B->ClearRecords();
      };
      if (fromGame) {
        StartAndFlyIn();
        Score = 910;
        spoil();
        OpenInGameMenuAndClick(300, 325);  // exit
      } else {
        NewBestScore = 1;
        BestScore = 910;
        RunUploader = 1;  // the best-score screen's send spot asked for it
        spoil();
        Click(60, 340);  // Quit
        Frame();
      }
      ExpectClosedAfterOneBox(c.Named);
      EXPECT_EQ(StoredBest(ReadBytes("Data/Data.qvs")), 910);
      EXPECT_EQ(BestScoreBox, nullptr);
    }
  }
}

TEST_F(Robust, ARefusedVSyncChangeRestoresTheModeThatRanOrClosesSavingIt) {
  for (int32_t refusals : {1, 2}) {
    SCOPED_TRACE(refusals == 1 ? "the old mode comes back" : "the old mode is refused too");
    Restart();
    auto backend = std::make_unique<TRefusingBackend>();
    TRefusingBackend& refusing = *backend;
    SetBackend(std::move(backend));
    B = &refusing;
    Launch();
    ASSERT_EQ(VSyncOn, 1);
    Click(200, 260);  // Options
    Frame();
    ASSERT_EQ(MenuScreen, 1);
    refusing.Refusals = refusals;
    Click(700, 380);  // the VSync box
    Frame();
    if (refusals == 1) {
      ASSERT_EQ(B->Boxes.size(), 1u);
      EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
      EXPECT_NE(B->Boxes[0].Text.find("refused"), std::string::npos) << B->Boxes[0].Text;
      EXPECT_EQ(VSyncOn, 1);
      EXPECT_TRUE(Form1->DXDraw1.Options.Contains(doWaitVBlank) && Form1->DXDraw1.Options.Contains(doFlip));
      EXPECT_TRUE(Form1->DXDraw1.CanDraw());
      const int32_t presents = B->Presents;
      Frames(3);
      EXPECT_EQ(B->Presents, presents + 3) << "the menu is drawn again, not frozen";
      EXPECT_FALSE(Application().Terminated);
      Form1->Close();
      EXPECT_EQ(ReadBytes("Data/Data.qvs")[35], 1);
    } else {
      ExpectClosedAfterOneBox("refused");
      EXPECT_EQ(ReadBytes("Data/Data.qvs")[35], 1) << "the setting that last worked";
    }
  }
}

TEST_F(Robust, SettingsFilesOfAnySizeAndContentStartTheGame) {
  std::mt19937 random(11);
  for (size_t size :
       {size_t(0), size_t(1), size_t(39), size_t(40), size_t(41), size_t(4096), size_t(1) << 20}) {
    SCOPED_TRACE("size " + std::to_string(size));
    Restart();
    Bytes file(size);
    for (uint8_t& b : file) b = uint8_t(random());
    if (size >= 40) {  // a record of ours, every other byte random
      file[0] = 14;
      std::memcpy(file.data() + 1, "VorkhanSarveth", 14);
      file[31] &= 0x7F;
    }
    WriteBytes("Data/Data.qvs", file);
    Launch();
    EXPECT_EQ(B->Boxes.size(), size >= 40 ? 0u : 1u) << "a short file is reported";
    EXPECT_EQ(GameMode, 1);
    EXPECT_TRUE(Form1->DXDraw1.CanDraw());
    Frames(2);
    Form1->Close();
    const Bytes written = ReadBytes("Data/Data.qvs");
    ASSERT_EQ(written.size(), 40u);
    EXPECT_EQ(written[0], 14);
    EXPECT_EQ(std::string(written.begin() + 1, written.begin() + 15), "VorkhanSarveth");
    if (size >= 40) {
      EXPECT_TRUE(std::equal(written.begin() + 15, written.end(), file.begin() + 15))
          << "read and written unchanged";
    } else {
      EXPECT_EQ(Bytes(written.begin() + 15, written.end()),
                (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}))
          << "the defaults, and nothing of the short file";
      EXPECT_EQ(ReadBytes("Data/Data.qvs.bad"), file) << "kept aside";
    }
  }
}

TEST_F(Robust, APipeNamedLikeTheSettingsFileIsPassedOverAndLeftAlone) {
  ASSERT_EQ(::mkfifo("Data/Data.qvs", 0644), 0);
  Launch();  // would wait for a writer for ever if the pipe were read
  EXPECT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(VSyncOn, 1) << "the defaults";
  Form1->Close();
  EXPECT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(std::filesystem::status("Data/Data.qvs").type(), std::filesystem::file_type::fifo);
}

TEST_F(Robust, AFullDiskAtTheCloseKeepsTheOldFile) {
  Bytes old(40, 0);
  old[0] = 14;
  std::memcpy(old.data() + 1, "VorkhanSarveth", 14);
  old[28] = 0x39;  // best score 57
  std::fill(old.begin() + 32, old.begin() + 37, uint8_t(1));
  WriteBytes("Data/Data.qvs", old);
  StartProgram();
  BestScore = 5000;
  RunUploader = 1;
  {
    // The replacement is written beside the file first: there the disk is full (the file may not
    // grow beyond 10 bytes, and the limit's signal is ignored so that the write fails instead).
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &small);
    Form1->Close();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
  }
  ASSERT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(B->Boxes[0].Text, "Cannot write to: \"Data\\Data.qvs\"!!!");
  EXPECT_EQ(ReadBytes("Data/Data.qvs"), old);
  EXPECT_FALSE(std::filesystem::exists("Data/Data.qvs.tmp")) << "nothing left behind";
  EXPECT_FALSE(B->CursorConfined);
  EXPECT_EQ(B->Started.size(), 1u) << "shut-down goes on";
  EXPECT_EQ(Form1->ExitCode, 1) << "the loss is not reported as success";
}

}  // namespace
