// The player's ship: ship types, steering, recharge, phaser, damage, explosion, ramming, torpedoes
// and what it publishes to the other sprites.
#include <cmath>

#include "game/Sprites.h"
#include "tests/game/Fixture.h"

namespace {

// MakePlayer warps in, sets the type and ends the warp, so the ship is in the state of an arrival.
// X and Y are set last because SetShipType moves the ship below the screen. The default x 378
// gives the light ship its centre at x 400.
class PlayerTest : public GameFixture {
 protected:
  // A ship as a game creates it, already arrived, at (x, y).
  TPlayer* MakePlayer(bool light, double x = 378, double y = 300) {
    auto* p = new TPlayer(&Engine());
    p->SetWarp(true, false);
    p->SetShipType(light);
    p->SetWarp(false, false);
    p->X = x;
    p->Y = y;
    return p;
  }
  // The address is returned because the tests compare Image pointers.
  static TPictureCollectionItem* Picture(int32_t i) { return &Form1->DXImageList1.Items(i); }
  // Lit pixels within a small box around (x, y).
  static bool LitNear(int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (Surface().At(x + dx, y + dy) != 0) return true;
    return false;
  }
};

// The light ship uses picture 3, is 44 by 52 and has hull 1020, speed 40 and 15 torpedoes. The
// heavy ship uses picture 0, is 60 by 70 and has hull 2040, speed 25 and 30 torpedoes. X is
// centred (light 378, heavy 370) and Y is below the 600-line screen (652 and 670).
TEST_F(PlayerTest, ShipTypesSetPictureValuesAndTheStartBelowTheScreen) {
  struct TCase {
    bool Light;
    int32_t Picture, Width, Height, Hull, Speed, Torpedoes;
  };
  for (const TCase c : {TCase{true, 3, 44, 52, 1020, 40, 15}, TCase{false, 0, 60, 70, 2040, 25, 30}}) {
    auto* p = new TPlayer(&Engine());
    EXPECT_EQ(p->Hull, 0);
    EXPECT_EQ(p->Energy, 100.0f);
    EXPECT_EQ(p->Shield, 100.0f);
    EXPECT_TRUE(p->ControlsEnabled);
    p->SetShipType(c.Light);
    EXPECT_EQ(p->Image, Picture(c.Picture));
    EXPECT_EQ(p->Width, c.Width);
    EXPECT_EQ(p->Height, c.Height);
    EXPECT_EQ(p->AnimCount, 3);
    EXPECT_EQ(p->X, 400 - c.Width / 2);
    EXPECT_EQ(p->Y, c.Height + 600);
    EXPECT_EQ(p->GetZ(), 5);
    EXPECT_EQ(p->AnimPos, 1.0);
    EXPECT_EQ(p->GetHull(), c.Hull);
    EXPECT_EQ(p->Speed, c.Speed);
    EXPECT_EQ(p->GetTorpedoes(), c.Torpedoes);
    EXPECT_EQ(p->TorpedoDamage, 10000);
    EXPECT_EQ(p->GetHullPercent(), 100);
    p->Hull = 1;
    p->Torpedoes = 0;
    p->Shield = 3;
    p->Energy = 7;
    p->RefillHull();
    p->RefillTorpedoes();
    p->RefillShield();
    EXPECT_EQ(p->GetHull(), c.Hull);
    EXPECT_EQ(p->GetTorpedoes(), c.Torpedoes);
    EXPECT_EQ(p->GetShield(), 100.0f);
    EXPECT_EQ(p->GetEnergy(), 7.0f) << "no refill touches the energy";
    // Each ship is removed before the next loop so that no two ships share the engine.
    p->MarkDead();
    DeadPass();
  }
}

// The light ship uses picture 4 when cloaked and 5 with shields up. The heavy ship with shields up
// uses picture 2.
TEST_F(PlayerTest, CloakAndShieldsSwapThePicture) {
  TPlayer* p = MakePlayer(true);
  p->SetCloak(true);
  EXPECT_EQ(p->Image, Picture(4));
  p->SetCloak(false);
  p->SetShields(true);
  EXPECT_EQ(p->Image, Picture(5));
  p->SetShields(false);
  EXPECT_EQ(p->Image, Picture(3));
  TPlayer* heavy = MakePlayer(false);
  heavy->SetShields(true);
  EXPECT_EQ(heavy->Image, Picture(2));
}

// After the killing hit, the toggles still set their flags but the picture stays the explosion,
// 16. At 0.02 patterns per ms, 40 moves of 20 ms advance 16 patterns, far past the end, and the
// ship rests on 8.
TEST_F(PlayerTest, TogglesWhileExplodingKeepTheExplosionSoItStillEndsOnEight) {
  TPlayer* p = MakePlayer(true);
  SetFrameTime(0.02f);
  p->TakeDamage(5000);
  p->SetShields(true);
  p->SetCloak(true);
  EXPECT_TRUE(p->ShieldsUp);
  EXPECT_TRUE(p->Cloaked);
  EXPECT_EQ(p->Image, Picture(16));
  for (int32_t i = 0; i < 40; ++i) MovePass(20);
  EXPECT_EQ(p->AnimPos, 8.0);
}

// The step is the light speed 40 times 0.5, which is 20. Left sets pattern 0, right pattern 2, and
// otherwise the pattern is 1. Left and right held together cancel the move while the pattern is
// right's 2. 'D' and the numpad keys steer too.
TEST_F(PlayerTest, SteeringMovesByStepSetsThePatternAndClamps) {
  TPlayer* p = MakePlayer(true, 300, 300);
  SetFrameTime(0.5f);  // step 20
  struct TCase {
    std::vector<uint16_t> Keys;
    double WantX, WantY, WantPattern;
  };
  const TCase cases[] = {
      {{VK_LEFT}, 280, 300, 0},
      {{'D'}, 320, 300, 2},
      {{VK_LEFT, VK_RIGHT}, 300, 300, 2},
      {{VK_UP}, 300, 280, 1},
      {{VK_NUMPAD2, VK_NUMPAD4}, 280, 320, 0},
      {{VK_UP, VK_DOWN}, 300, 300, 1},
      {{}, 300, 300, 1},
  };
  for (const TCase& c : cases) {
    p->X = 300;
    p->Y = 300;
    p->AnimPos = 5;
    HoldKeys(c.Keys);
    p->Steer();
    EXPECT_EQ(p->X, c.WantX);
    EXPECT_EQ(p->Y, c.WantY);
    EXPECT_EQ(p->AnimPos, c.WantPattern);
  }
  // The clamp is applied after the step. The lower bound is 1, and the upper bounds are 800 minus
  // the width and 540 minus the height: 756 and 488 for the light ship.
  HoldKeys({VK_UP, VK_LEFT});
  p->X = 10;
  p->Y = 10;
  p->Steer();
  EXPECT_EQ(p->X, 1);
  EXPECT_EQ(p->Y, 1);
  HoldKeys({VK_DOWN, VK_RIGHT});
  p->X = 790;
  p->Y = 530;
  p->Steer();
  EXPECT_EQ(p->X, 800 - 44);
  EXPECT_EQ(p->Y, 540 - 52);

  p->SetControls(false);
  p->X = -50;
  p->Y = 900;
  p->Steer();
  EXPECT_EQ(p->X, -50) << "no clamps either while the controls are off";
  EXPECT_EQ(p->Y, 900);
}

// During the warp out the keys are ignored and the ship climbs 15 pixels per move at frame time
// 0.1. It stops only once its bottom edge, Y plus the height of 52, is above 0.
TEST_F(PlayerTest, OnWarpTheShipIgnoresTheKeysAndClimbsUntilAboveTheTop) {
  TPlayer* p = MakePlayer(true, 300, 100);
  p->SetWarp(true, true);
  EXPECT_EQ(TakePlayed(), (std::vector<TPlayedEffect>{{8, -5714}}));
  HoldKeys({VK_LEFT});
  SetFrameTime(0.1f);
  MovePass();
  EXPECT_EQ(p->X, 300);
  EXPECT_NEAR(p->Y, 85, 1e-5);
  p->Y = -52;  // bottom edge exactly on the top edge: still climbs
  MovePass();
  EXPECT_NEAR(p->Y, -67, 1e-5);
  MovePass();
  EXPECT_NEAR(p->Y, -67, 1e-5);
}

// The cases show the rule. A value at or above 100 ends at exactly 100. One below 100 gets the
// whole step even past 100 (99.9 becomes 103.4). One below 0 starts from 0. Energy gains 35 per
// second with shields down; with shields up it gains 11 per second and the shield gains 5.
// PhaserPower is Round(Energy * 2.5), so 53.5 gives 133.75, then 134.
TEST_F(PlayerTest, RechargeClampsBeforeItAdds) {
  struct TCase {
    bool ShieldsUp;
    float Energy, Shield, Frame;
    float WantEnergy, WantShield;
    int32_t WantPower;
  };
  const TCase cases[] = {
      {false, 50, 40, 0.1f, 53.5f, 40, 134},
      {false, 99.9f, 40, 0.1f, 103.4f, 40, 259},  // one step above 100
      {false, 120, 40, 0.1f, 100, 40, 250},
      {false, -7.3f, 40, 0.02f, 0.7f, 40, 2},
      {false, 2, 40, 0.02f, 2.7f, 40, 7},  // Round(6.75) = 7
      {true, 50, 50, 0.1f, 51.1f, 50.5f, 128},
      {true, 100, 99.9f, 0.1f, 100, 100.4f, 250},
      {true, 100, 130, 0.1f, 100, 100, 250},
      {true, 100, -3, 0.1f, 100, 0.5f, 250},
  };
  TPlayer* p = MakePlayer(true);
  for (const TCase& c : cases) {
    p->ShieldsUp = c.ShieldsUp;
    p->Energy = c.Energy;
    p->Shield = c.Shield;
    SetFrameTime(c.Frame);
    p->Recharge();
    EXPECT_FLOAT_EQ(p->Energy, c.WantEnergy) << c.Energy;
    EXPECT_FLOAT_EQ(p->Shield, c.WantShield) << c.Shield;
    EXPECT_EQ(p->PhaserPower, c.WantPower) << c.Energy;
  }
}

// Recharge at full energy sets the power to 250. Firing costs 10 energy and plays effect 0 with
// pan Round((400 - 400) / 7 * 100), which is 0.
TEST_F(PlayerTest, PhaserStraightUpDrawsOneBeamFromTheCentreAndPays) {
  TPlayer* p = MakePlayer(true);  // centre (400, 326)
  p->Recharge();
  PhaserTarget = {400, 100};
  p->FireRequested = true;
  p->FirePhaser();
  EXPECT_TRUE(PhaserHitPending);
  EXPECT_FALSE(p->FireRequested);
  EXPECT_FLOAT_EQ(p->Energy, 90);
  EXPECT_EQ(TakePlayed(), (std::vector<TPlayedEffect>{{0, 0}}));
  for (int32_t y : {110, 200, 320}) EXPECT_TRUE(LitNear(400, y)) << y;
  EXPECT_FALSE(LitNear(400, 90)) << "the beam ends at the target";
  EXPECT_FALSE(LitNear(400, 335)) << "and starts at the origin";
  EXPECT_FALSE(LitNear(410, 200));
}

TEST_F(PlayerTest, PhaserAtAnAngleRunsAlongTheLineToTheTarget) {
  TPlayer* p = MakePlayer(true);
  p->Recharge();
  PhaserTarget = {300, 226};  // 45 degrees up and to the left
  p->FireRequested = true;
  p->FirePhaser();
  EXPECT_TRUE(LitNear(350, 276));
  EXPECT_TRUE(LitNear(310, 236));
  EXPECT_FALSE(LitNear(450, 276));
  EXPECT_FALSE(LitNear(400, 250));
  // The pan comes from the target's x: Round(-100 / 7 * 100) is -1429.
  EXPECT_EQ(TakePlayed(), (std::vector<TPlayedEffect>{{0, Round((300 - 400) / 7.0L * 100)}}));
}

// A target level with the origin at y 326, or below it, or any target while cloaked fires nothing.
// The request is still cleared and the energy kept.
TEST_F(PlayerTest, PhaserAtOrBelowTheOriginOrWhileCloakedFiresNothingButUsesTheRequest) {
  TPlayer* p = MakePlayer(true);
  for (TPoint target : {TPoint{500, 326}, TPoint{400, 500}}) {
    p->Recharge();
    PhaserTarget = target;
    p->FireRequested = true;
    p->FirePhaser();
    EXPECT_FALSE(PhaserHitPending);
    EXPECT_FALSE(p->FireRequested);
    EXPECT_FLOAT_EQ(p->Energy, 100);
  }
  p->SetCloak(true);
  PhaserTarget = {400, 100};
  p->FireRequested = true;
  p->FirePhaser();
  EXPECT_FALSE(PhaserHitPending);
  EXPECT_FALSE(p->FireRequested);
  EXPECT_TRUE(TakePlayed().empty());
  EXPECT_EQ(LitPixels(), 0);
}

// A single MovePass fires the pending request. The beam origins are X + 5 and X + 55 at Y + 15.
TEST_F(PlayerTest, HeavyShipFiresTwoBeamsForOneSoundOneCostAndMoreDamage) {
  TPlayer* p = MakePlayer(false, 370, 300);  // origins (375, 315) and (425, 315)
  PhaserTarget = {400, 100};
  p->FireRequested = true;
  MovePass();
  EXPECT_EQ(TakePlayed().size(), 1u);
  EXPECT_FLOAT_EQ(p->Energy, 90);
  EXPECT_EQ(PhaserDamage, 438) << "Round(250 * 1.75)";
  EXPECT_TRUE(LitNear(376, 305));
  EXPECT_TRUE(LitNear(424, 305));
  EXPECT_FALSE(LitNear(400, 305)) << "two beams leaning inward, not one from the centre";
  EXPECT_TRUE(LitNear(400, 102));
}

// MovePass recharges before it fires. 2 becomes 2.7, which gives power Round(6.75) = 7, and the
// shot then costs 10, leaving -7.3.
TEST_F(PlayerTest, LowEnergyStillFiresAndGoesBelowZero) {
  TPlayer* p = MakePlayer(true);
  p->Energy = 2;
  SetFrameTime(0.02f);
  PhaserTarget = {400, 100};
  p->FireRequested = true;
  MovePass();
  EXPECT_EQ(PhaserDamage, 7);
  EXPECT_NEAR(p->Energy, -7.3f, 1e-5);
  EXPECT_TRUE(PhaserHitPending);
}

// RequestPhaser stores the target every time but sets FireRequested only while the button is down.
// ReleaseFire does not cancel a request that is already pending.
TEST_F(PlayerTest, RequestPhaserAimsAlwaysAndFiresOnlyWithTheButtonDown) {
  TPlayer* p = MakePlayer(true);
  p->RequestPhaser({10, 20});
  EXPECT_EQ(PhaserTarget, (TPoint{10, 20}));
  EXPECT_FALSE(p->FireRequested);
  MouseDown(30, 40);
  p->RequestPhaser({30, 40});
  EXPECT_TRUE(p->FireRequested);
  p->ReleaseFire();
  EXPECT_TRUE(p->FireRequested);

  // A click on warp waits for the arrival.
  p->SetWarp(true, false);
  MovePass();
  EXPECT_TRUE(p->FireRequested);
  p->SetWarp(false, false);
  MovePass();
  EXPECT_FALSE(p->FireRequested);
  EXPECT_TRUE(PhaserHitPending);
}

// Each shield point absorbs 2 damage, and the absorbed amount is rounded. For example, shield 10
// absorbs 20 of a 50 hit and the hull loses 30. With shields down the shield value is untouched
// and the hull takes the whole hit.
TEST_F(PlayerTest, TakeDamageWithShields) {
  struct TCase {
    bool ShieldsUp;
    float Shield;
    int32_t Hit;
    float WantShield;
    int32_t WantHullLoss;
  };
  const TCase cases[] = {
      {true, 30, 50, 5, 0},    {true, 10, 50, 0, 30},
      {true, 0, 50, 0, 50},    {true, 2.25f, 10, 0, 6},  // Round(4.5) = 4
      {true, 2.75f, 10, 0, 4},                           // Round(5.5) = 6
      {true, 25, 50, 0, 0},                              // exactly used up: the hull takes nothing
      {false, 80, 50, 80, 50},
  };
  for (const TCase& c : cases) {
    TPlayer* p = MakePlayer(true);
    p->ShieldsUp = c.ShieldsUp;
    p->Shield = c.Shield;
    p->TakeDamage(c.Hit);
    EXPECT_FLOAT_EQ(p->Shield, c.WantShield) << c.Shield << " " << c.Hit;
    EXPECT_EQ(p->Hull, 1020 - c.WantHullLoss) << c.Shield << " " << c.Hit;
  }
}

// The hull at 1 survives. The hull at 0 counts as destroyed, and from then on the ship uses
// picture 16 with 9 patterns at Z 6.
TEST_F(PlayerTest, TheKillingHitStartsTheExplosionOnceAndItRestsOnEight) {
  TPlayer* p = MakePlayer(true, 350, 300);
  SetFrameTime(0.0167f);
  p->TakeDamage(1019);
  EXPECT_FALSE(p->IsDestroyed());
  p->TakeDamage(1);
  EXPECT_TRUE(p->IsDestroyed());
  EXPECT_EQ(p->Hull, 0);
  EXPECT_EQ(p->GetZ(), 6);
  EXPECT_EQ(p->Image, Picture(16));
  EXPECT_EQ(p->AnimCount, 9);
  EXPECT_EQ(p->AnimSpeed, double(0.0167f));
  EXPECT_EQ(p->AnimPos, 0.0);
  EXPECT_EQ(p->Width, 44) << "the ship's size stays";
  // Damage after death still lowers the hull but starts no second explosion or sound.
  p->TakeDamage(100);
  EXPECT_EQ(p->Hull, -100);
  EXPECT_EQ(TakePlayed(), (std::vector<TPlayedEffect>{{3, -714}}))
      << "one explosion, panned by the left edge";
  int32_t moves = 0;
  while (p->AnimPos != 8.0 && moves < 100) {
    MovePass(17);
    ++moves;
  }
  EXPECT_EQ(p->AnimPos, 8.0);
  EXPECT_EQ(p->AnimSpeed, 0.0);
  EXPECT_EQ(moves, 32) << "0.0167 patterns per ms, 17 ms per move: past 9 in the 32nd move";
}

// The pending beam hit waits while the ship is on warp. It then costs 10 hull once and clears the
// flag.
TEST_F(PlayerTest, ApplyBeamHitTakesTenOnceButNotOnWarp) {
  TPlayer* p = MakePlayer(true);
  BeamHitPlayer = true;
  p->SetWarp(true, false);
  MovePass();
  EXPECT_TRUE(BeamHitPlayer);
  EXPECT_EQ(p->Hull, 1020);
  p->SetWarp(false, false);
  MovePass();
  EXPECT_FALSE(BeamHitPlayer);
  EXPECT_EQ(p->Hull, 1010);
}

// The centre is X plus half the width and Y plus half the height: 130.5 and 235.25 for the heavy
// ship. PhaserDamage is 438 because a full recharge gives 250 and the heavy ship multiplies it by
// 1.75.
TEST_F(PlayerTest, AdvancePublishesCentreDamageAndCloak) {
  TPlayer* p = MakePlayer(false, 100.5, 200.25);
  p->SetCloak(true);
  MovePass();
  EXPECT_EQ(PlayerCenter, (TPoint{130, 235})) << "Round(130.5) = 130, Round(235.25) = 235";
  EXPECT_EQ(PhaserDamage, 438);
  EXPECT_TRUE(PlayerCloaked);
  p->SetCloak(false);
  p->Destroyed = true;  // published also while destroyed
  MovePass();
  EXPECT_FALSE(PlayerCloaked);
}

// The ship loses the shuttle's hull of 900 (1020 - 900 = 120), the shuttle is destroyed and the
// score gains 25.
TEST_F(PlayerTest, RammingExchangesHulls) {
  TPlayer* p = MakePlayer(true, 300, 300);
  auto* shuttle = new TEnemyShuttle(&Engine());
  shuttle->X = 310;
  shuttle->Y = 310;
  MovePass();
  EXPECT_EQ(p->Hull, 120);
  EXPECT_TRUE(shuttle->IsDestroyed());
  EXPECT_EQ(Score, 25);
}

// The defiant's exchange comes first. Its hull of 3040 kills the ship, and it loses the ship's
// 1020. The ship's hull then stands at 0, so the shuttle loses 0 and the ship ends at 0 - 900.
// Ships already destroyed are skipped.
TEST_F(PlayerTest, RammingTwoShipsRunsBothExchangesEvenAfterTheFirstKillsTheShip) {
  TPlayer* p = MakePlayer(true, 300, 300);
  auto* defiant = new TEnemyDefiant(&Engine());
  auto* shuttle = new TEnemyShuttle(&Engine());
  auto* wreck = new TEnemyShuttle(&Engine());
  auto* supply = new TFriendSupplyShip(&Engine());
  for (TSprite* s : std::initializer_list<TSprite*>{defiant, shuttle, wreck, supply}) {
    s->X = 310;
    s->Y = 310;
  }
  wreck->Destroyed = true;
  supply->Destroyed = true;
  p->TestCollisions();
  EXPECT_TRUE(p->IsDestroyed());
  EXPECT_EQ(defiant->Hull, 3040 - 1020);
  EXPECT_EQ(shuttle->Hull, 900) << "it took the ship's hull of 0";
  EXPECT_EQ(p->Hull, -900);
  EXPECT_EQ(wreck->Hull, 900);
  EXPECT_EQ(supply->Hull, 5000);
}

// 2040 - 1500 leaves 540, and destroying the friendly ship costs 500 points, so 300 becomes -200.
TEST_F(PlayerTest, RammingTheSupplyShipCostsItsScore) {
  TPlayer* p = MakePlayer(false, 300, 300);
  auto* supply = new TFriendSupplyShip(&Engine());
  supply->X = 300;
  supply->Y = 300;
  supply->Hull = 1500;
  Score = 300;
  p->TestCollisions();
  EXPECT_EQ(p->Hull, 540);
  EXPECT_TRUE(supply->IsDestroyed());
  EXPECT_EQ(Score, -200);
}

// The torpedo starts at X + 22 and Y + 26, half the light ship's size. It takes the ship's
// TorpedoDamage, and the count drops from 15 to 14.
TEST_F(PlayerTest, FireTorpedoLaunchesFromTheCentre) {
  TPlayer* p = MakePlayer(true, 301.5, 300);
  p->FireTorpedo(90);
  const auto torpedoes = SpritesOf<TPlayerPhotonTorpedo>();
  ASSERT_EQ(torpedoes.size(), 1u);
  EXPECT_EQ(torpedoes[0]->X, 301.5 + 22);
  EXPECT_EQ(torpedoes[0]->Y, 300 + 26);
  EXPECT_EQ(torpedoes[0]->Angle, 90.0f);
  EXPECT_EQ(torpedoes[0]->Damage, 10000);
  EXPECT_EQ(p->GetTorpedoes(), 14);
  EXPECT_EQ(TakePlayed(), (std::vector<TPlayedEffect>{{1, -5714}}));
}

// In each case there is no sprite and no sound, and the count is unchanged: cloaked, no torpedoes
// left, or destroyed.
TEST_F(PlayerTest, FireTorpedoRefusals) {
  for (int32_t refusal = 0; refusal < 3; ++refusal) {
    TPlayer* p = MakePlayer(true);
    if (refusal == 0) p->SetCloak(true);
    if (refusal == 1) p->Torpedoes = 0;
    if (refusal == 2) p->Destroyed = true;
    const int32_t before = p->GetTorpedoes();
    p->FireTorpedo(90);
    EXPECT_TRUE(SpritesOf<TPlayerPhotonTorpedo>().empty()) << refusal;
    EXPECT_EQ(p->GetTorpedoes(), before);
    EXPECT_TRUE(TakePlayed().empty());
  }
}

}  // namespace
