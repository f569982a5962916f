// The supply ship: creation, descent and station, the 60-second timer, leaving, the phaser hit and
// its destruction.
#include "game/Sprites.h"
#include "platform/Random.h"
#include "tests/game/Fixture.h"

namespace {

class SupplyShipTest : public GameFixture {
 protected:
  // Make places a new ship at x 300 and the given y, overriding the position its constructor
  // chose.
  static TFriendSupplyShip* Make(double y) {
    auto* s = new TFriendSupplyShip(&Engine());
    s->X = 300;
    s->Y = y;
    return s;
  }
};

TEST_F(SupplyShipTest, CreationPlacesItAtRandomAboveTheTop) {
  // Seeding with 77 twice makes the constructor's draw equal wantX, which is Random(800 - 60).
  RandSeed = 77;
  const int32_t wantX = Random(800 - 60);
  RandSeed = 77;
  auto* s = new TFriendSupplyShip(&Engine());
  EXPECT_STREQ(TFriendSupplyShipClass.Name, "TFriendSupplyShip");
  EXPECT_STREQ(s->ClassName(), "TFriendSupplyShip");
  EXPECT_EQ(s->Image, &Form1->DXImageList1.Items(10));
  EXPECT_EQ(s->Width, 60);
  EXPECT_EQ(s->Height, 50);
  EXPECT_EQ(s->X, wantX);
  EXPECT_EQ(s->Y, -70);
  EXPECT_EQ(s->GetZ(), 5);
  EXPECT_EQ(s->GetHull(), 5000);
  EXPECT_EQ(s->Timer, 0.0f);
  EXPECT_EQ(s->AnimCount, 0) << "the animation fields keep their initial values";
  EXPECT_FALSE(s->IsInPosition());
  EXPECT_FALSE(s->IsGone());
  MovePass();
  EXPECT_EQ(s->AnimPos, 0.0) << "pattern 0";
}

TEST_F(SupplyShipTest, DescendsThenWaitsInPositionCountingItsTimer) {
  // Descent runs at 20 pixels per second of frame time, so 0.25 gives 5 pixels: 20 to 25, after
  // which the ship holds its station.
  SetFrameTime(0.25f);
  auto* s = Make(20.0);
  MovePass();
  EXPECT_EQ(s->Y, 25.0) << "at exactly 20 it still descends";
  EXPECT_FALSE(s->IsInPosition());
  MovePass();
  EXPECT_EQ(s->Y, 25.0);
  EXPECT_TRUE(s->IsInPosition());
  EXPECT_EQ(s->Timer, 0.5f);
}

TEST_F(SupplyShipTest, LeavesWhenTheTimerReachesSixtyAndIsGoneOnlyWhenWhollyAbove) {
  SetFrameTime(0.5f);  // 10 pixels a move
  auto* s = Make(25);
  // 59.99 keeps the ship stationed; at exactly 60 it leaves upward 10 pixels, from 25 to 15.
  s->Timer = 59.99f;
  MovePass();
  EXPECT_TRUE(s->IsInPosition());
  s->Timer = 60.0f;
  MovePass();
  EXPECT_EQ(s->Y, 15);
  EXPECT_FALSE(s->IsInPosition());
  EXPECT_EQ(s->Timer, 60.0f) << "the timer stops once it leaves";
  // From -40, one move up puts the bottom edge exactly at 0 (-50 + 50), which is not yet gone; the
  // next move takes it wholly above the top.
  s->Y = -40;
  MovePass();
  EXPECT_EQ(s->Y + s->Height, 0);
  EXPECT_FALSE(s->IsGone());
  MovePass();
  EXPECT_TRUE(s->IsGone());
  EXPECT_FALSE(s->Deaded()) << "the game frame removes it";
}

TEST_F(SupplyShipTest, MarkSuppliedSendsItAwayFromWhereverItIs) {
  SetFrameTime(0.5f);
  // From -60, one move up reaches -70, and a ship that is leaving does not count its timer.
  auto* s = Make(-60);
  s->MarkSupplied();
  MovePass();
  EXPECT_EQ(s->Y, -70);
  EXPECT_EQ(s->Timer, 0.0f);
}

TEST_F(SupplyShipTest, ThePhaserShotGoesToWhicheverMovesFirst) {
  // Both ships cover (310, 110). The supply ship takes the whole 250 and the pending hit is
  // cleared, so the shuttle's hull stays at 900.
  auto* s = Make(100);
  auto* enemy = new TEnemyShuttle(&Engine());
  enemy->X = 300;
  enemy->Y = 100;
  PhaserHitPending = true;
  PhaserTarget = {310, 110};
  PhaserDamage = 250;
  MovePass();
  EXPECT_EQ(s->GetHull(), 4750);
  EXPECT_EQ(enemy->Hull, 900);
  EXPECT_FALSE(PhaserHitPending);
}

TEST_F(SupplyShipTest, DestroyingItCostsFiveHundredOnceAndShowsTheExplosionCentred) {
  SetFrameTime(0.02f);
  auto* s = Make(25);
  MovePass();
  ASSERT_TRUE(s->IsInPosition());
  Score = 300;
  // From a hull of 5000, 4999 leaves 1 and the next point destroys the ship. The further 10000
  // drives the hull to -10000 but charges the score only once: 300 - 500 = -200.
  s->TakeDamage(4999);
  EXPECT_FALSE(s->IsDestroyed());
  s->TakeDamage(1);
  s->TakeDamage(10000);
  EXPECT_TRUE(s->IsDestroyed());
  EXPECT_EQ(Score, -200);
  EXPECT_EQ(s->GetHull(), -10000);
  EXPECT_EQ(s->GetZ(), 6);
  EXPECT_EQ(s->AnimCount, 9);
  EXPECT_EQ(s->AnimSpeed, double(0.02f));
  EXPECT_EQ(TakePlayed(), (std::vector<TPlayedEffect>{{3, -1429}}));

  DrawPass();
  // The explosion's own 32 by 32 pattern, centred on the 60 by 50 ship.
  EXPECT_EQ(Surface().At(314, 34), PicturePixel(16, 0));
  EXPECT_EQ(Surface().At(345, 65), PicturePixel(16, 0));
  EXPECT_EQ(Surface().At(313, 34), 0);
  EXPECT_EQ(Surface().At(346, 65), 0);

  const double y = s->Y;
  s->MarkSupplied();
  MovePass(10);
  EXPECT_EQ(s->Y, y) << "a destroyed ship does not move";
  EXPECT_TRUE(s->IsInPosition()) << "and keeps its station flag";
  EXPECT_FALSE(s->IsGone());
  while (s->AnimPos != 8.0) MovePass(10);
  EXPECT_TRUE(s->IsGone());
  EXPECT_FALSE(s->Deaded());
}

}  // namespace
