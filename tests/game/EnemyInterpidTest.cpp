// The Interpid: creation, descent, charge, chase, beam and the exact 253 rule.
#include "game/Sprites.h"
#include "platform/Random.h"
#include "tests/game/Fixture.h"

namespace {

class InterpidTest : public GameFixture {
 protected:
  // A holding Interpid with its centre at (135, 70).
  static TEnemyInterpid* MakeHolding() {
    // With the 70 by 80 size the constructor sets, X 100 and Y 30 put the centre at 100 + 35 = 135
    // and 30 + 40 = 70.
    auto* s = new TEnemyInterpid(&Engine());
    s->X = 100;
    s->Y = 30;
    return s;
  }
  // Any non-zero pixel counts as drawn, whatever its colour.
  static bool Lit(int32_t x, int32_t y) { return Surface().At(x, y) != 0; }
};

TEST_F(InterpidTest, CreationPlacesItAtRandomAboveTheTop) {
  // Seeding twice makes this Random draw the same one the constructor makes, so wantX is the X it
  // must pick; the range 800 - 70 keeps the 70-wide ship inside an 800-wide screen.
  RandSeed = 4242;
  const int32_t wantX = Random(800 - 70);
  RandSeed = 4242;
  auto* s = new TEnemyInterpid(&Engine());
  EXPECT_STREQ(TEnemyInterpidClass.Name, "TEnemyInterpid");
  EXPECT_STREQ(s->ClassName(), "TEnemyInterpid");
  EXPECT_EQ(s->Image, &Form1->DXImageList1.Items(9));
  EXPECT_EQ(s->Width, 70);
  EXPECT_EQ(s->Height, 80);
  EXPECT_EQ(s->X, wantX);
  // Y -100 puts the whole 80-high ship above the top edge.
  EXPECT_EQ(s->Y, -100);
  EXPECT_EQ(s->AnimCount, 3);
  EXPECT_EQ(s->AnimPos, 1.0);
  EXPECT_EQ(s->Hull, 60000);
  EXPECT_EQ(s->Speed, 20.0f);
  EXPECT_EQ(s->StopY, 20.0f);
  EXPECT_EQ(s->Charge, 255.0f);
  EXPECT_EQ(s->Name, "Interpid");
  EXPECT_EQ(s->TorpedoDamage, 0);
  EXPECT_EQ(s->GetZ(), 5);
}

TEST_F(InterpidTest, DescendsUntilItsTopEdgeIsBelowTwenty) {
  // At 0.5 s a frame and Speed 20, one descending move goes 20 * 0.5 = 10 pixels down, here 20 to
  // 30.
  SetFrameTime(0.5f);
  PlayerCenter = {135, 300};  // in beam range once it holds
  auto* s = MakeHolding();
  s->Y = 20.0;
  MovePass();
  EXPECT_EQ(s->Y, 30.0) << "at exactly 20 it still descends";
  EXPECT_FALSE(BeamHitPlayer);
  // Y 30 is past 20, so this pass holds position and attacks the player 230 below the centre.
  MovePass();
  EXPECT_EQ(s->Y, 30.0);
  EXPECT_TRUE(BeamHitPlayer) << "holding: the beam fires";
}

TEST_F(InterpidTest, ChargeIsClampedBeforeItRecovers) {
  struct TCase {
    float Charge, Want;
  };
  // The expected values show the order: Charge is first clamped to 0..255, then gains 15 per
  // second (1.5 at 0.1 s) only while below 255, so 254.9 overshoots to 256.4 while 255 and 300
  // both end at 255.
  const TCase cases[] = {{-5, 1.5f}, {0, 1.5f}, {255, 255}, {300, 255}, {254.9f, 256.4f}, {100, 101.5f}};
  SetFrameTime(0.1f);
  PlayerCloaked = true;  // no attack, only the charge step
  auto* s = MakeHolding();
  for (const TCase& c : cases) {
    s->Charge = c.Charge;
    MovePass();
    EXPECT_FLOAT_EQ(s->Charge, c.Want) << c.Charge;
  }
  EXPECT_EQ(s->X, 100) << "no chase while the player is cloaked";
}

TEST_F(InterpidTest, ChasesAPlayerAtFourHundredOrMoreAndStopsOnTheSameX) {
  struct TCase {
    TPoint Player;
    double WantX;
    double WantPattern;
  };
  // At 0.25 s and Speed 20 a chase step is 5 pixels, so X 100 goes to 105 toward the player on the
  // right and 95 toward the left; the pattern 2, 0 or 1 shows the side. All three players are 400
  // or more from (135, 70): 400, 435 and 430.
  const TCase cases[] = {
      {{535, 70}, 105, 2},  // exactly 400 away: chased, not burned
      {{-300, 70}, 95, 0},
      {{135, 500}, 100, 1},  // straight below, far: no sideways move
  };
  SetFrameTime(0.25f);
  for (const TCase& c : cases) {
    auto* s = MakeHolding();
    PlayerCenter = c.Player;
    BeamHitPlayer = false;
    MovePass();
    EXPECT_EQ(s->X, c.WantX) << c.Player.X;
    EXPECT_EQ(s->AnimPos, c.WantPattern) << c.Player.X;
    EXPECT_FALSE(BeamHitPlayer);
    // Chasing spends no charge.
    EXPECT_EQ(s->Charge, 255.0f);
    // Each case removes its ship so the next pass moves only one Interpid.
    s->MarkDead();
    DeadPass();
  }
  // No case drew a beam, so the surface stays blank.
  EXPECT_EQ(LitPixels(), 0);
}

TEST_F(InterpidTest, BeamStraightDownReachesThePlayersCentre) {
  auto* s = MakeHolding();
  PlayerCenter = {135, 300};
  MovePass();
  EXPECT_TRUE(BeamHitPlayer);
  // Frame time is 0 here, so nothing recovers and the single beam costs exactly 1.
  EXPECT_EQ(s->Charge, 254.0f);
  // Rounding may put the line on column 134 or 135, so either counts.
  for (int32_t y : {75, 150, 295}) EXPECT_TRUE(Lit(135, y) || Lit(134, y)) << y;
  EXPECT_FALSE(Lit(135, 60)) << "nothing above the ship's centre";
  EXPECT_FALSE(Lit(135, 310)) << "nothing past the player's centre";
  EXPECT_EQ(s->X, 100);
}

TEST_F(InterpidTest, APlayerAboveGetsTheMirroredAngleButIsStillHit) {
  MakeHolding();
  PlayerCenter = {235, -30};  // up and to the right at 45 degrees
  MovePass();
  EXPECT_TRUE(BeamHitPlayer);
  // The player is 100 right and 100 above the centre; the beam is expected at (185, 120), 50 right
  // and 50 below, and not at the true direction's (185, 20).
  EXPECT_TRUE(Lit(185, 120) || Lit(184, 120) || Lit(186, 120)) << "drawn down and to the right";
  EXPECT_FALSE(Lit(185, 20));
}

TEST_F(InterpidTest, ABeamToThePlayerOnTheLeftReachesHim) {
  struct Case {
    TPoint Player;
    TPoint Between;  // on the beam's way, about halfway
    TPoint Mirror;   // the same point mirrored right of the ship's centre: never lit
  };
  const Case cases[] = {
      {{35, 70}, {85, 70}, {185, 70}},     // straight left
      {{35, 128}, {85, 99}, {185, 99}},    // 30 degrees below
      {{35, 170}, {85, 120}, {185, 120}},  // 45 degrees below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Player.X) + "," + std::to_string(c.Player.Y));
    // Clearing the engine and blanking the surface drops the previous case's ship and beam, so
    // each case checks only its own drawing.
    Engine().Clear();
    Surface().Fill(0);
    MakeHolding();
    PlayerCenter = c.Player;
    MovePass();
    EXPECT_TRUE(BeamHitPlayer);
    bool near = false;
    // A 3 by 3 neighbourhood allows for rounding of the line's pixels.
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy) near = near || Lit(c.Between.X + dx, c.Between.Y + dy);
    EXPECT_TRUE(near);
    EXPECT_FALSE(Lit(c.Mirror.X, c.Mirror.Y));
    BeamHitPlayer = false;
  }
}

TEST_F(InterpidTest, TwoBeamMovesFromFullChargeLandOn253AndDropTo203) {
  // With no frame time nothing recovers: 255 drops to 254, then 254 drops to exactly 253, which
  // costs 50 more and leaves 203.
  SetFrameTime(0);
  auto* s = MakeHolding();
  PlayerCenter = {135, 300};
  MovePass();
  EXPECT_EQ(s->Charge, 254.0f);
  MovePass();
  EXPECT_EQ(s->Charge, 203.0f);
  struct TCase {
    float Charge, Want;
  };
  // Values near 253 but not equal to it lose only the usual 1.
  for (const TCase c : {TCase{254.01f, 253.01f}, TCase{254.5f, 253.5f}}) {
    s->Charge = c.Charge;
    MovePass();
    EXPECT_FLOAT_EQ(s->Charge, c.Want) << "only an exact 253.0 costs the extra 50";
  }
  BeamHitPlayer = false;
  // At 253.99 the ship is under 254, so a player 565 to the right is neither beamed nor chased.
  s->Charge = 253.99f;
  PlayerCenter = {700, 70};
  MovePass();
  EXPECT_FALSE(BeamHitPlayer);
  EXPECT_EQ(s->X, 100) << "below 254: no attack at all, not even the chase";
}

TEST_F(InterpidTest, ADestroyedInterpidNeitherFiresNorRemovesItselfAndSinksWhileDescending) {
  SetFrameTime(0.5f);
  auto* holding = MakeHolding();
  // Destroying an Interpid scores 200.
  holding->TakeDamage(60000);
  EXPECT_EQ(Score, 200);
  auto* descending = new TEnemyInterpid(&Engine());
  descending->X = 300;
  descending->Y = -50;
  descending->TakeDamage(60000);
  PlayerCenter = {135, 300};
  // At 0.5 s the destroyed ship that was still descending sinks 10, -50 to -40, while the holding
  // one keeps Y 30 and fires nothing.
  MovePass();
  EXPECT_FALSE(BeamHitPlayer);
  EXPECT_EQ(holding->Y, 30);
  EXPECT_EQ(descending->Y, -40);
  // The explosion animation runs on and rests at pattern 8, which makes IsGone true.
  for (int32_t i = 0; i < 3; ++i) MovePass(16);
  EXPECT_EQ(holding->AnimPos, 8.0);
  EXPECT_TRUE(holding->IsGone());
  EXPECT_FALSE(holding->Deaded()) << "the game frame removes it";
}

}  // namespace
