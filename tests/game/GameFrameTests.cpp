// The game frame: the panel, its texts, the removal of a departed special ship and the four waits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Menu.h"
#include "game/Sprites.h"
#include "platform/App.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ShellFixture.h"

namespace {

using gamefix::GameTest;

// Starts the program at the main menu; each test begins its own game.
class FrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartProgram();
  }
  // Pixels are read back through RGB565, so Picture passes the expected colour through the same
  // conversion for an exact comparison.
  [[nodiscard]] static TColor At(int32_t x, int32_t y) {
    return PixelToColor(Form1->DXDraw1.Surface().At(x, y));
  }
  [[nodiscard]] static TColor Picture(int32_t index) {
    return PixelToColor(ColorToPixel(shell::PictureColor(index, shell::PlaySalt)));
  }
  // Frames until the ship's explosion has come to rest.
  void DieAndRest() {
    // Damage far above any hull; AnimPos 8 is the last of the explosion's nine patterns.
    Player->TakeDamage(100000);
    ASSERT_TRUE(RunUntil([] { return Player->AnimPos == 8; }, 200));
  }
};

TEST_F(FrameTest, BarsGrowWithTheShipsValues) {
  NewGame();
  Form1->DXDraw1.Fill(0);
  Player->Energy = 100;
  Player->Shield = 0;
  DrawHud();
  // Energy 100 fills picture 41 from x 33 to 235, which is 203 columns; shield 0 draws no bar at
  // all.
  EXPECT_EQ(At(33, 560), Picture(41));
  EXPECT_EQ(At(235, 564), Picture(41));
  EXPECT_NE(At(236, 560), Picture(41));
  EXPECT_NE(At(33, 579), Picture(42));  // shield 0: nothing
  // Hull 100 %: from y 152 to 523.
  EXPECT_EQ(At(767, 152), Picture(43));
  EXPECT_EQ(At(775, 522), Picture(43));
  EXPECT_NE(At(770, 151), Picture(43));
  EXPECT_NE(At(770, 523), Picture(43));

  // BarLength multiplies value by scale and rounds: 100*2.03 = 203 and 100*3.71 = 371.
  EXPECT_EQ(BarLength(100.0f, 2.03L), 203);
  EXPECT_EQ(BarLength(100, 3.71L), 371);
  EXPECT_EQ(BarLength(0, 2.03L), 0);
  EXPECT_EQ(BarLength(50, 3.71L), 186);  // 185.5 goes to the even neighbour
}

// The menu picture and its buttons are drawn only while Overlay is 2. The resume button gets its
// hit area only after that draw.
TEST_F(FrameTest, InGameMenuIsDrawnOnlyWhileOpen) {
  NewGame();
  Form1->DXDraw1.Fill(0);
  DrawHud();
  EXPECT_NE(At(210, 100), Picture(44));
  EXPECT_FALSE(MenuResumeButton->HitTest(TPoint{300, 250}));
  Overlay = 2;
  DrawHud();
  EXPECT_EQ(At(210, 100), Picture(44));
  EXPECT_EQ(At(300, 250), Picture(47));
  EXPECT_TRUE(MenuResumeButton->HitTest(TPoint{300, 250}));
}

TEST_F(FrameTest, PanelTextsComeLastInVerdana) {
  NewGame();
  ShowFps = 0;
  B->ClearRecords();
  Frame();
  ASSERT_EQ(B->Texts.size(), 2u);
  const TTextRecord& score = B->Texts[0];
  EXPECT_EQ(score.Text, "Score: 0");
  // Panel lines step 12 pixels down: Score at y 10, Torpedos at 22, FPS at 34 when shown.
  EXPECT_EQ((TPoint{score.X, score.Y}), (TPoint{10, 10}));
  EXPECT_EQ(score.FontName, "Verdana");
  EXPECT_EQ(score.Size, 8);
  EXPECT_FALSE(score.Bold);
  EXPECT_EQ(score.Color, 0x333972u);
  EXPECT_EQ(B->Texts[1].Text, "Torpedos: 15");
  EXPECT_EQ(B->Texts[1].Y, 22);

  ShowFps = 1;
  Score = -25;
  B->ClearRecords();
  Frame();
  ASSERT_EQ(B->Texts.size(), 3u);
  EXPECT_EQ(B->Texts[0].Text, "Score: -25");
  EXPECT_EQ(B->Texts[2].Text, "FPS: " + std::to_string(Fps));
  EXPECT_EQ(B->Texts[2].Y, 34);
}

// The box's text is written first and the two panel lines last, so the panel text sits on top of
// the box.
TEST_F(FrameTest, TextsAreWrittenOverAnOpenBox) {
  NewGame();
  NoTexts();
  ShowFps = 0;
  ShowTorpedoDialog();
  B->ClearRecords();
  Frame();
  const std::vector<std::string> texts = TextsWritten();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Fire photon torpedo:");
  EXPECT_EQ(texts[texts.size() - 2], "Score: 0");
  EXPECT_EQ(texts.back(), "Torpedos: 15");
}

// While paused, the departed ship is still handled: the first frame sets SpecialShip to 2 and the
// second removes its sprite.
TEST_F(FrameTest, PausedFramesStillFreeRemoveAndDraw) {
  NewGame();
  NoTexts();
  SpawnSpecialShip(&TFriendSupplyShipClass);
  ToggleGameMenu();
  const int32_t count = Form1->DXSpriteEngine1.Engine.Count();
  CurrentSupplyShip->Gone = true;
  Frame();
  EXPECT_EQ(SpecialShip, 2);
  Frame();
  EXPECT_EQ(Form1->DXSpriteEngine1.Engine.Count(), count - 1);
  EXPECT_EQ(Paused, 1);
  EXPECT_EQ(At(210, 100), Picture(44));  // the menu over the frame
}

TEST_F(FrameTest, ArrivalAtTheLineGivesControlAndStartsTheScroll) {
  StartGameFromMenu();
  double before = Player->Y;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (ArrivalDone == 0) before = Player->Y;
        return ArrivalDone != 0;
      },
      600));
  EXPECT_LE(Player->Y, 535 - Player->Height);
  EXPECT_GT(before, 535 - Player->Height);
  EXPECT_FALSE(Player->Warp);
  EXPECT_EQ(ScrollHalted, 0);
}

TEST_F(FrameTest, DepartedSpecialShipIsRemovedAndFreedOneFrameLater) {
  NewGame();
  SpawnSpecialShip(&TFriendSupplyShipClass);
  ASSERT_EQ(SpecialShip, 1);
  TFriendSupplyShip* ship = CurrentSupplyShip;
  ship->Gone = true;
  // Marks the ship dead at once; the engine removes it in the next frame's dead pass.
  CheckSpecialShipGone();
  EXPECT_EQ(SpecialShip, 2);
  EXPECT_EQ(ScrollHalted, 0);
  EXPECT_TRUE(ship->Deaded());
  const int32_t count = Form1->DXSpriteEngine1.Engine.Count();
  Frame();
  EXPECT_EQ(Form1->DXSpriteEngine1.Engine.Count(), count - 1);
}

TEST_F(FrameTest, NewGameFiveSecondsAfterTheExplosionRests) {
  StartAndFlyIn();
  Score = 300;
  DieAndRest();
  int32_t frames = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The predicate runs once before every frame and once at the end, so 300 frames of 5 s
        // count as about 301.
        ++frames;
        return Player->GetHull() > 0;
      },
      400));
  // 5 seconds at 60 frames per second, EndTimer tested before it grows.
  EXPECT_NEAR(frames, 301, 2);
  EXPECT_EQ(BestScore, 300);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(GameMode, 0);
  EXPECT_TRUE(Player->Warp);
  // The restart frame writes the new game's texts.
  ASSERT_FALSE(B->Texts.empty());
  EXPECT_EQ(B->Texts[B->Texts.size() - 2].Text, "Score: 0");
}

// Each case starts its own game, destroys the target with FrameTime at 0, then ends the game and
// returns to the menu for the next case.
TEST_F(FrameTest, AnExplosionStartedInAZeroTimeFrameStillRunsToItsEnd) {
  // Frames closer together than the clock's step measure a frame time of exactly 0.
  enum class TWho { Ship, Interpid, SupplyShip };
  for (TWho who : {TWho::Ship, TWho::Interpid, TWho::SupplyShip}) {
    SCOPED_TRACE(int(who));
    StartAndFlyIn();
    NoTexts();
    if (who == TWho::Ship) {
      FrameTime = 0;
      Player->TakeDamage(100000);
      EXPECT_TRUE(RunUntil([] { return Player->GetHull() > 0; }, 1200)) << "the new game starts";
    } else {
      SpawnSpecialShip(who == TWho::Interpid ? &TEnemyInterpidClass : &TFriendSupplyShipClass);
      FrameTime = 0;
      if (who == TWho::Interpid)
        CurrentInterpid->TakeDamage(100000);
      else
        CurrentSupplyShip->TakeDamage(100000);
      EXPECT_TRUE(RunUntil([] { return SpecialShip == 2 && ScrollHalted == 0; }, 1200)) << "it goes away";
    }
    EndGame();
    ShowMainMenu();
  }
}

TEST_F(FrameTest, FrameTimesStayFineAfterDaysOfMachineUptime) {
  // Four days since the machine started: seconds since then in single precision step by 31.25 ms.
  auto backend = std::make_unique<THeadlessBackend>();
  // 4*24*3600*1000 = 345,600,000 ms, which still fits in uint32. 345,600 s lies between 2^18 and
  // 2^19, so a float of it steps by 2^-5 s.
  backend->SetTickCount(4u * 24 * 3600 * 1000);
  Form1.reset();
  // The old form is destroyed first, so that StartProgram builds the new one on the new backend.
  B = static_cast<THeadlessBackend*>(&SetBackend(std::move(backend)));
  StartProgram();
  int32_t off = 0;  // frames whose measured time is not the time that passed
  for (int32_t i = 0; i < 120; ++i) {
    // Steps of 9, 9 and 8 ms; a frame is counted as off when FrameTime is more than 0.5 ms from
    // the step.
    const uint32_t ms = i % 3 == 2 ? 8 : 9;  // 120 frames a second
    B->AdvanceTicks(ms);
    Application().ProcessMessages();
    if (std::abs(FrameTime - float(ms) * 0.001f) > 0.0005f) ++off;
  }
  EXPECT_EQ(off, 0);
}

TEST_F(FrameTest, WaitsKeepCountingWhileTheMenuIsOpen) {
  StartAndFlyIn();
  DieAndRest();
  // With the menu open, sixty frames still add about 1 s to EndTimer.
  Type("m");
  Frames(60);
  EXPECT_EQ(Overlay, 2);
  EXPECT_NEAR(EndTimer, 1.0f, 0.05f);
}

TEST_F(FrameTest, FirstSectorWarpOutReentersAfterFiveSeconds) {
  StartAndFlyIn();
  NoTexts();
  Sector1ClearedPending = 0;
  GameCompletedPending = 1;
  WarpEnabled = 1;
  Frame();
  Click(300, 580);  // the warp button
  Frame();
  ASSERT_TRUE(Player->Warp);
  ASSERT_TRUE(RunUntil([] { return Player->Y + Player->Height <= 0; }, 600));
  ASSERT_TRUE(RunUntil(
      [&] {
        if (Player->Y > 600) return true;
        // Records are cleared on every frame before re-entry, so Texts holds only the re-entering
        // frame's output.
        B->ClearRecords();
        return false;
      },
      400));
  // The frame that re-entered the ship wrote no texts.
  EXPECT_TRUE(B->Texts.empty());
  EXPECT_EQ(EndTimer, 0.0f);
  EXPECT_EQ(ArrivalDone, 0);
  // The ship re-enters horizontally centred.
  EXPECT_EQ(Player->X, 400 - Player->Width / 2);
  ASSERT_TRUE(RunUntil([] { return ArrivalDone != 0; }, 600));
  EXPECT_EQ(ScrollHalted, 0);
}

TEST_F(FrameTest, AShipDestroyedInTheFirstWarpOutIsNotReenteredButTheGameRestarts) {
  // The death wait and the warp-out wait count the same EndTimer, one after the other in a
  // frame: it reaches 5 either in the death wait's addition or in the warp-out wait's.
  for (const float waited : {4.99f, 4.975f}) {
    SCOPED_TRACE(waited);
    StartAndFlyIn();
    NoTexts();
    Sector1ClearedPending = 0;
    GameCompletedPending = 1;
    Score = 120;
    Player->SetWarp(true, false);
    ASSERT_TRUE(RunUntil([] { return Player->Y + Player->Height <= 0; }, 600));
    DieAndRest();
    EndTimer = waited;
    bool reentered = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          if (Player->IsDestroyed() && Player->GetHull() > 0) reentered = true;
          // A new game arms every text again, so this flag marks the restart.
          return Sector1ClearedPending != 0;  // a new game arms every text again
        },
        60));
    EXPECT_FALSE(reentered);
    EXPECT_FALSE(Player->IsDestroyed());
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(BestScore, 120);
    EndGame();
    ShowMainMenu();
    // Reset so that the next pass's expected best of 120 comes from that pass.
    BestScore = 0;
  }
}

TEST_F(FrameTest, EndOfGameWarpOutReturnsToTheMenu) {
  StartAndFlyIn();
  NoTexts();
  Score = 900;
  Player->SetWarp(true, false);
  // After the end-of-game warp-out, about 301 frames (5 s) pass before the mode turns to the menu
  // and 900 becomes the best score.
  ASSERT_TRUE(RunUntil([] { return Player->Y + Player->Height <= 0; }, 600));
  int32_t frames = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        ++frames;
        return GameMode != 0;
      },
      400));
  EXPECT_NEAR(frames, 301, 2);
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(BestScore, 900);
}

}  // namespace
