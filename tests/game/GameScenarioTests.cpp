// A stretch of play through the keys and the mouse: the steering's clamps, and the phaser fired at
// points above and below the ship.
#include <gtest/gtest.h>

#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "tests/game/GameFixture.h"

namespace {

class ScenarioTest : public gamefix::FlyingGameTest {
 protected:
  void SetUp() override {
    FlyingGameTest::SetUp();
    // An empty sky: no ship of the schedule comes to ram the steering ship.
    NextSpawnRow = 776;
    NextSpecialRow = 16;
  }
  // Holds a key down until the ship stops moving, then lets it go.
  void HoldUntilStill(uint16_t key) {
    B->PushKeyDown(key);
    double x = -1, y = -1;
    RunUntil(
        [&] {
          const bool still = Player->X == x && Player->Y == y;
          x = Player->X;
          y = Player->Y;
          return still;
        },
        2000);
    B->PushKeyUp(key);
    Frame();
  }
};

TEST_F(ScenarioTest, SteeringStopsAtTheClamps) {
  const int32_t w = Player->Width, h = Player->Height;
  HoldUntilStill(VK_LEFT);
  EXPECT_EQ(Player->X, 1);
  HoldUntilStill('W');
  EXPECT_EQ(Player->Y, 1);
  HoldUntilStill(VK_RIGHT);
  EXPECT_EQ(Player->X, 800 - w);
  HoldUntilStill(VK_DOWN);
  EXPECT_EQ(Player->Y, 540 - h);
  EXPECT_EQ(Player->AnimPos, 1);
}

TEST_F(ScenarioTest, PhaserFiresOnlyAtPointsAboveTheShip) {
  const int32_t cx = int32_t(Player->X) + Player->Width / 2;
  const int32_t cy = int32_t(Player->Y) + Player->Height / 2;
  Frames(60);  // full energy
  B->ClearRecords();
  Click(cx, cy + 5);  // below the beam's origin: used up, nothing fired
  Frame();
  EXPECT_TRUE(PlayedEffects().empty());
  EXPECT_FALSE(Player->FireRequested);
  EXPECT_FALSE(PhaserHitPending);
  EXPECT_GE(Player->GetEnergy(), 100);

  Click(cx + 30, cy - 200);
  Frame();
  EXPECT_EQ(PlayedEffects(), std::vector<int32_t>{0});
  EXPECT_TRUE(PhaserHitPending);  // nothing stood at the point
  EXPECT_LT(Player->GetEnergy(), 92);
  EXPECT_EQ(PhaserTarget, (TPoint{cx + 30, cy - 200}));
}

}  // namespace
