// The schedule runner: spawn rows, special ships, the texts' order and waiting, the distance.
#include <gtest/gtest.h>

#include <vector>

#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/SpriteTable.h"
#include "game/Sprites.h"
#include "game/Texts.h"
#include "tests/game/GameFixture.h"

namespace {

// Each test starts with scrolling allowed and with FrameTime at 0, so every run leaves Distance
// where the test put it.
class ScheduleTest : public gamefix::StartedGameTest {
 protected:
  void SetUp() override {
    StartedGameTest::SetUp();
    // 11 is the value the start-up counter stops at, so RunSchedule treats the distance as running
    // from the first call.
    StartFrames = 11;
    ScrollHalted = 0;
    FrameTime = 0;  // the distance stays where the test puts it
  }
  // The sprites created after the ship and the star field, of class `name`.
  [[nodiscard]] static std::vector<TSprite*> Ships(const char* name) {
    // Walks every sprite in engine order and keeps those whose ClassName equals name exactly.
    std::vector<TSprite*> out;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i)
      if (std::string(engine.Items(i)->ClassName()) == name) out.push_back(engine.Items(i));
    return out;
  }
};

TEST_F(ScheduleTest, RowComesDueAtItsExactTime) {
  Distance = 299.99L;
  // A row is due once Distance reaches its time: 299.99 leaves the row at 300 waiting and
  // NextSpawnRow at 0, while exactly 300 creates one shuttle and moves on to row 1.
  RunSchedule();
  EXPECT_TRUE(Ships("TEnemyShuttle").empty());
  EXPECT_EQ(NextSpawnRow, 0);
  Distance = 300.0L;
  RunSchedule();
  ASSERT_EQ(Ships("TEnemyShuttle").size(), 1u);
  EXPECT_EQ(NextSpawnRow, 1);
}

TEST_F(ScheduleTest, RowsOfOneTimeComeInTableOrderCentredOnTheirX) {
  NextSpawnRow = 1;
  Distance = 500;
  RunSchedule();
  const std::vector<TSprite*> ships = Ships("TEnemyShuttle");
  ASSERT_EQ(ships.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Each ship's X is placed so X plus half its width equals the row's x: 300, 400 and 500 in
    // table order, all at Y -150.
    EXPECT_EQ(ships[i]->X + ships[i]->Width / 2, 300 + 100 * int32_t(i));
    EXPECT_EQ(ships[i]->Y, -150);
  }
  // The three rows of time 500 are all used in one call, moving NextSpawnRow from 1 to 4.
  EXPECT_EQ(NextSpawnRow, 4);
}

TEST_F(ScheduleTest, LongAdvanceCreatesEveryRowPassed) {
  Distance = 560;  // rows at 300, 500 (three) and 550 (four)
  RunSchedule();
  // One, three and four shuttles make 8, and the next unused row is the one at 950.
  EXPECT_EQ(Ships("TEnemyShuttle").size(), 8u);
  EXPECT_EQ(SpawnTable[NextSpawnRow].Time, 950);
}

TEST_F(ScheduleTest, OnlyTheFirstOfTwoDueSpecialRowsCreatesAShip) {
  // NextSpawnRow 776 leaves no spawn row to come, so only the special rows act.
  NextSpawnRow = 776;
  NextSpecialRow = 6;
  Distance = 13050;
  RunSchedule();
  // Rows 6 and 7 are both due at 13050; only the first creates a ship, yet both are used, leaving
  // NextSpecialRow at 8.
  EXPECT_EQ(Ships("TEnemyInterpid").size(), 1u);
  EXPECT_EQ(NextSpecialRow, 8);
  // The Interpid gives SpecialShip 0 and halts the scroll, and CurrentInterpid points at that
  // sprite.
  EXPECT_EQ(SpecialShip, 0);
  EXPECT_EQ(ScrollHalted, 1);
  EXPECT_EQ(static_cast<TSprite*>(CurrentInterpid), Ships("TEnemyInterpid")[0]);
  // A special row due while a special ship is present is used up, not retried.
  Distance = 14400;
  RunSchedule();
  // Row 8 at 14400 comes while the Interpid is present: no supply ship is made and the row is
  // still passed.
  EXPECT_TRUE(Ships("TFriendSupplyShip").empty());
  EXPECT_EQ(NextSpecialRow, 9);
}

TEST_F(ScheduleTest, SpecialShipsAreKnownByNameIgnoringCase) {
  // A class with the supply ship's name in lower case and the same Create function is still
  // recognised, giving SpecialShip 1; the shuttle class before it gives 2.
  const TSpriteClass lower{"tfriendsupplyship", TFriendSupplyShipClass.Create};
  SpawnSpecialShip(&TEnemyShuttleClass);
  EXPECT_EQ(SpecialShip, 2);
  SpawnSpecialShip(&lower);
  EXPECT_EQ(SpecialShip, 1);
  EXPECT_EQ(Ships("TFriendSupplyShip").size(), 1u);
}

TEST_F(ScheduleTest, TextsWaitWhileAPromptIsOpenButShipsStillCome) {
  WelcomePending = 1;
  ShuttleIntroPending = 1;
  // With the torpedo prompt open, the welcome stays pending and Paused stays 0, while the row at
  // 300 still creates its shuttle.
  ShowTorpedoDialog();
  Distance = 300;
  RunSchedule();
  EXPECT_EQ(Ships("TEnemyShuttle").size(), 1u);
  EXPECT_EQ(WelcomePending, 1);
  EXPECT_EQ(BoxKind, 0);
  EXPECT_EQ(Paused, 0);
  // Closed: the welcome (first in order) opens, the shuttle introduction waits for it.
  GameBox->KeyPress(13);
  HandleGameBox();
  // With the prompt closed, one run opens only the welcome, as an information box that pauses; the
  // shuttle introduction stays pending behind it.
  RunSchedule();
  EXPECT_EQ(WelcomePending, 0);
  EXPECT_EQ(ShuttleIntroPending, 1);
  EXPECT_EQ(BoxKind, 2);
  EXPECT_EQ(Paused, 1);
}

TEST_F(ScheduleTest, EachIntroductionOpensAtItsDistanceAndNotBefore) {
  struct Case {
    long double Threshold;
    uint8_t* Pending;
    const char* Title;
  };
  // The cases are not in distance order, 4350 following 17350, and each text still waits for its
  // own threshold.
  const Case cases[] = {
      {300, &ShuttleIntroPending, "Federation Shuttle"},
      {950, &DefiantIntroPending, "Federation Defiant"},
      {17350, &AkiraIntroPending, "Federation Akira"},
      {4350, &InterpidIntroPending, "Federation Interpid"},
      {3850, &SupplyIntroPending, "Cardassian supply ship"},
  };
  NextSpawnRow = 776;  // no ships: only the texts are looked at
  NextSpecialRow = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    *c.Pending = 1;
    // A hundredth below the threshold nothing opens and the flag stays set; at the threshold the
    // box opens with the title as its first line, clears the flag and pauses.
    Distance = c.Threshold - 0.01L;
    RunSchedule();
    EXPECT_EQ(Overlay, 0);
    EXPECT_EQ(*c.Pending, 1);
    Distance = c.Threshold;
    RunSchedule();
    ASSERT_EQ(Overlay, 1);
    EXPECT_EQ(GameBox->Lines[0].Text, c.Title);
    EXPECT_EQ(*c.Pending, 0);
    EXPECT_EQ(Paused, 1);
    // Each box is closed before the next case so it cannot hold back the next text.
    GameBox->KeyPress(13);
    HandleGameBox();
  }
}

TEST_F(ScheduleTest, BothSectorTextsCrossedInOneAdvance) {
  NextSpawnRow = 776;
  NextSpecialRow = 16;
  Sector2Pending = Sector1ClearedPending = 1;
  // 17020 lies past both sector texts' distances; one run opens Sector2 only, and Sector1 cleared
  // waits for the next run after that box is closed.
  Distance = 17020;
  RunSchedule();
  EXPECT_EQ(Sector2Pending, 0);
  EXPECT_EQ(Sector1ClearedPending, 1);
  EXPECT_EQ(WarpEnabled, 0);
  EXPECT_EQ(GameBox->Lines[0].Text, "Sector2");
  GameBox->KeyPress(13);
  HandleGameBox();
  RunSchedule();
  EXPECT_EQ(Sector1ClearedPending, 0);
  EXPECT_EQ(GameBox->Lines[0].Text, "Sector1 cleared");
  // Opening Sector1 cleared enables warp, halts the scroll, pauses and gives the warp button
  // picture 27.
  EXPECT_EQ(WarpEnabled, 1);
  EXPECT_EQ(ScrollHalted, 1);
  EXPECT_EQ(Paused, 1);
  EXPECT_EQ(WarpButton->Image, &Form1->DXImageList1.Items(27));
}

TEST_F(ScheduleTest, SectorTextStopsTheDistanceInTheSameCallOthersAdvanceOnce) {
  NextSpawnRow = 776;
  NextSpecialRow = 16;
  FrameTime = 0.1f;
  WelcomePending = 1;
  Distance = 15;
  RunSchedule();
  EXPECT_EQ(WelcomePending, 0);
  // With FrameTime 0.1 the welcome still lets the distance grow once: 15 + 25 × 0.1 gives about
  // 17.5, computed from the float 0.1f so the expected value matches exactly.
  EXPECT_EQ(Distance, 15 + 25.0L * static_cast<long double>(0.1f));

  GameBox->KeyPress(13);
  HandleGameBox();
  GameCompletedPending = 1;
  Distance = 27700;
  RunSchedule();
  EXPECT_EQ(GameCompletedPending, 0);
  // The game-completed text stops the distance in the same call, so it stays at 27700.
  EXPECT_EQ(Distance, 27700.0L);
}

TEST_F(ScheduleTest, DistanceStandsForTheFirstTenRuns) {
  NextSpawnRow = 776;
  StartFrames = 0;
  FrameTime = 0.1f;
  // From StartFrames 0, ten runs leave Distance at 0; the eleventh adds 25 × 0.1, about 2.5.
  for (int i = 0; i < 10; ++i) RunSchedule();
  EXPECT_EQ(Distance, 0.0L);
  RunSchedule();
  EXPECT_EQ(Distance, static_cast<long double>(25.0f) * static_cast<long double>(0.1f));
  for (int i = 0; i < 5; ++i) RunSchedule();
  // Five more runs leave StartFrames at 11: the counter stops there.
  EXPECT_EQ(StartFrames, 11);
  // Halted: nothing grows.
  const long double d = Distance;
  ScrollHalted = 1;
  // With the scroll halted a run adds nothing.
  RunSchedule();
  EXPECT_EQ(Distance, d);
}

TEST_F(ScheduleTest, PausedFramesRunNoSchedule) {
  StartFrames = 0;
  ScrollHalted = 0;
  Overlay = 0;
  // The open menu pauses the game, so five frames leave StartFrames at 0; once it is closed each
  // frame runs the schedule once and five frames give 5.
  ToggleGameMenu();
  Frames(5);
  EXPECT_EQ(StartFrames, 0);
  ToggleGameMenu();
  Frames(5);
  EXPECT_EQ(StartFrames, 5);
}

}  // namespace
