// The enemy ships of the schedule and the enemy torpedo: family values, damage and score, the
// explosions, the gone tests, the phaser hit, drift and fire.
#include <algorithm>

#include "game/Sprites.h"
#include "tests/game/Fixture.h"

namespace {

class EnemyTest : public GameFixture {
 protected:
  // The constructor's own placement is overwritten with the given top-left corner.
  template <class T>
  static T* Make(double x, double y) {
    auto* s = new T(&Engine());
    s->X = x;
    s->Y = y;
    return s;
  }
  // The smallest rectangle holding every lit pixel.
  static TRect LitBox() {
    // The box starts inverted, Left 800 and Top 600 with Right and Bottom 0, so the first lit
    // pixel sets all four edges; Right and Bottom are one past the last lit pixel, and a blank
    // surface leaves the box inverted.
    TRect box{800, 600, 0, 0};
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x)
        if (Surface().At(x, y) != 0)
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                 std::max(box.Bottom, y + 1)};
    return box;
  }
};

TEST_F(EnemyTest, TheFamilyTable) {
  struct TCase {
    const TSpriteClass* Class;
    const char* ClassName;
    int32_t Picture, Width, Height, Hull;
    float Speed;
    const char* Name;
    int32_t TorpedoDamage;
  };
  const TCase cases[] = {
      {&TEnemyShuttleClass, "TEnemyShuttle", 6, 30, 30, 900, 40, "Shuttle", 0},
      {&TEnemyDefiantClass, "TEnemyDefiant", 7, 50, 60, 3040, 30, "Defiant", 50},
      {&TEnemyAkiraClass, "TEnemyAkira", 8, 60, 70, 5500, 28, "Akira", 250},
  };
  for (const TCase& c : cases) {
    EXPECT_STREQ(c.Class->Name, c.ClassName);
    // Each class record must build something that casts to TEnemy; a null cast stops that case.
    auto* e = dynamic_cast<TEnemy*>(c.Class->Create(&Engine()));
    ASSERT_NE(e, nullptr) << c.ClassName;
    EXPECT_STREQ(e->ClassName(), c.ClassName);
    EXPECT_EQ(e->Image, &Form1->DXImageList1.Items(c.Picture));
    EXPECT_EQ(e->Width, c.Width);
    EXPECT_EQ(e->Height, c.Height);
    EXPECT_EQ(e->Hull, c.Hull);
    EXPECT_EQ(e->Speed, c.Speed);
    EXPECT_EQ(e->Name, c.Name);
    EXPECT_EQ(e->TorpedoDamage, c.TorpedoDamage);
    // Each ship starts on the middle of its 3 patterns with no animation speed.
    EXPECT_EQ(e->AnimCount, 3);
    EXPECT_EQ(e->AnimPos, 1.0);
    EXPECT_EQ(e->AnimSpeed, 0.0);
    EXPECT_EQ(e->GetZ(), 5);
    EXPECT_FALSE(e->IsDestroyed());
    EXPECT_FALSE(e->IsGone());
  }
}

TEST_F(EnemyTest, TheKillingHitScoresOnceByClassAndStartsTheExplosion) {
  struct TCase {
    TEnemy* Ship;
    int32_t Score;
  };
  // The explosion copies this frame time into AnimSpeed, checked below.
  SetFrameTime(0.02f);
  const TCase cases[] = {{Make<TEnemyShuttle>(350, 0), 25},
                         {Make<TEnemyDefiant>(350, 0), 50},
                         {Make<TEnemyAkira>(750, 0), 100},
                         {Make<TEnemyInterpid>(350, 0), 200}};
  for (const TCase& c : cases) {
    Score = 10;
    const int32_t hull = c.Ship->Hull;
    // Hull minus one leaves 1 and the ship intact; the last point destroys it at 0; a further
    // 10000 still subtracts but must not score again, so Score ends at 10 plus the class's value
    // once.
    c.Ship->TakeDamage(hull - 1);
    EXPECT_EQ(c.Ship->Hull, 1);
    EXPECT_FALSE(c.Ship->IsDestroyed());
    c.Ship->TakeDamage(1);
    EXPECT_TRUE(c.Ship->IsDestroyed());
    EXPECT_EQ(c.Ship->GetHull(), 0);
    c.Ship->TakeDamage(10000);
    EXPECT_EQ(c.Ship->GetHull(), -10000) << "later hits still subtract";
    EXPECT_EQ(Score, 10 + c.Score) << c.Ship->ClassName();
    // The wreck rises to Z 6 and switches to picture 16 with 9 patterns, starting from pattern 0.
    EXPECT_EQ(c.Ship->GetZ(), 6);
    EXPECT_EQ(c.Ship->Image, &Form1->DXImageList1.Items(16));
    EXPECT_EQ(c.Ship->AnimCount, 9);
    EXPECT_EQ(c.Ship->AnimSpeed, double(0.02f));
    EXPECT_EQ(c.Ship->AnimPos, 0.0);
  }
  // One explosion effect, index 3, per ship; its pan follows Round((X - 400) / 7 * 100): X 350
  // gives -714 and X 750 gives 5000.
  EXPECT_EQ(TakePlayed(), (std::vector<TPlayedEffect>{{3, -714}, {3, -714}, {3, 5000}, {3, -714}}));
}

TEST_F(EnemyTest, ExplosionsAreStretchedIntoTheClassRectangle) {
  struct TCase {
    TEnemy* Ship;
    TRect Want;
  };
  // Each class has its own explosion rectangle relative to the ship's position; the fractional
  // 100.4 and 200.5 show it lands on whole pixels.
  const TCase cases[] = {
      {Make<TEnemyShuttle>(100.4, 200), Rect(85, 190, 85 + 60, 190 + 45)},
      {Make<TEnemyDefiant>(100, 200.5), Rect(95, 200, 95 + 60, 200 + 60)},
      {Make<TEnemyAkira>(100, 200), Rect(88, 200, 88 + 90, 200 + 70)},
      {Make<TEnemyInterpid>(100, 200), Rect(65, 200, 65 + 140, 200 + 80)},
  };
  // All ships are hidden first so each draw pass shows only the current case's explosion.
  for (const TCase& c : cases) c.Ship->Visible = false;
  for (const TCase& c : cases) {
    c.Ship->Visible = true;
    c.Ship->TakeDamage(100000);
    c.Ship->AnimPos = 0.6;  // drawn as pattern Round(0.6) = 1
    Surface().Fill(0);
    DrawPass();
    EXPECT_EQ(LitBox(), c.Want) << c.Ship->ClassName();
    // The pixel one in from the corner must be pattern 1 of picture 16 even after stretching.
    EXPECT_EQ(Surface().At(c.Want.Left + 1, c.Want.Top + 1), PicturePixel(16, 1)) << c.Ship->ClassName();
    c.Ship->Visible = false;
  }
}

TEST_F(EnemyTest, ALiveShipShowsItsPatternCentredInItsRectangle) {
  Make<TEnemyDefiant>(100, 100);
  DrawPass();
  // The 50 by 60 Defiant fills exactly its own rectangle, with the middle pattern 1 drawn.
  EXPECT_EQ(LitBox(), Rect(100, 100, 150, 160));
  EXPECT_EQ(Surface().At(120, 130), PicturePixel(7, 1));
}

TEST_F(EnemyTest, GoneTestsAndRemoval) {
  struct TCase {
    double X, Y;
    bool Gone;
  };
  // A shuttle is gone at Y 600 or more, X 800 or more, or X -30 or less, its own width off the
  // left edge; far above the top at Y -500 is not gone, so ships may start above the screen.
  const TCase cases[] = {
      {100, 600.0, true}, {100, 599.9, false}, {800, 100, true},   {799.9, 100, false},
      {-30, 100, true},   {-29.5, 100, false}, {100, -500, false},
  };
  SetFrameTime(0);
  for (const TCase& c : cases) {
    auto* s = Make<TEnemyShuttle>(c.X, c.Y);
    MovePass();
    EXPECT_EQ(s->IsGone(), c.Gone) << c.X << " " << c.Y;
    EXPECT_EQ(s->Deaded(), c.Gone) << "a gone ship marks itself dead";
    // Each case sweeps its shuttle so the next case's move sees only one ship.
    s->MarkDead();
    DeadPass();
  }
}

TEST_F(EnemyTest, TheExplosionEndsOnlyAtExactlyEight) {
  SetFrameTime(0.5f);
  auto* s = Make<TEnemyAkira>(300, 100);
  s->TakeDamage(100000);
  // Frame time is zeroed after the hit so only the AnimSpeed of 0.5 taken at the hit moves the
  // animation: MovePass(0) adds nothing, MovePass(1) adds 0.5.
  SetFrameTime(0);
  s->AnimPos = 8.5;  // pattern 8 shown, but not yet at rest
  MovePass(0);
  EXPECT_FALSE(s->IsGone());
  MovePass(1);  // 9.0: rests on 8
  EXPECT_EQ(s->AnimPos, 8.0);
  EXPECT_TRUE(s->IsGone());
  EXPECT_TRUE(s->Deaded());
}

TEST_F(EnemyTest, APhaserShotGoesToTheFirstLiveShipInMoveOrder) {
  auto* wreck = Make<TEnemyShuttle>(100, 100);
  auto* first = Make<TEnemyShuttle>(100, 100);
  auto* second = Make<TEnemyDefiant>(100, 100);
  // The wreck is first at the point but destroyed, so the shot passes it to the first live
  // shuttle: 900 - 250 = 650, and the Defiant at the same spot is untouched.
  wreck->TakeDamage(900);
  PhaserHitPending = true;
  PhaserTarget = {100, 129};  // inside: left and top edges count
  PhaserDamage = 250;
  MovePass();
  EXPECT_EQ(first->Hull, 650);
  EXPECT_EQ(second->Hull, 3040);
  EXPECT_FALSE(PhaserHitPending);

  PhaserHitPending = true;
  PhaserTarget = {130, 110};  // right edge of the shuttles: only the Defiant holds it
  MovePass();
  EXPECT_EQ(first->Hull, 650);
  // 3040 - 250 = 2790.
  EXPECT_EQ(second->Hull, 2790);
  EXPECT_FALSE(PhaserHitPending);
}

TEST_F(EnemyTest, ShuttleFliesDownAndDefiantDriftsAwayFromTheCentreLine) {
  SetFrameTime(0.5f);
  auto* shuttle = Make<TEnemyShuttle>(385, 0);
  auto* left = Make<TEnemyDefiant>(300, 0);
  auto* right = Make<TEnemyDefiant>(500, 0);
  auto* centre = Make<TEnemyDefiant>(375, 0);  // 400 - 50 div 2
  // At 0.5 s the shuttle falls 40 * 0.5 = 20 straight down; each Defiant falls 30 * 0.5 = 15 and
  // steps 5 away from X 375, showing pattern 0 going left, 2 going right and 1 when on the line.
  MovePass();
  EXPECT_EQ(shuttle->Y, 20);
  EXPECT_EQ(shuttle->X, 385);
  EXPECT_EQ(shuttle->AnimPos, 1);
  EXPECT_EQ(left->Y, 15);
  EXPECT_NEAR(left->X, 295, 1e-9);
  EXPECT_EQ(left->AnimPos, 0);
  EXPECT_NEAR(right->X, 505, 1e-9);
  EXPECT_EQ(right->AnimPos, 2);
  EXPECT_EQ(centre->X, 375);
  EXPECT_EQ(centre->AnimPos, 1);
  // The exploding Defiant keeps its X but sinks another 15 to 30.
  left->TakeDamage(100000);
  MovePass();
  EXPECT_NEAR(left->X, 295, 1e-9) << "no drift while exploding";
  EXPECT_EQ(left->Y, 30) << "but it sinks on";
}

TEST_F(EnemyTest, AkiraDriftsOutToItsLanesThenFliesStraight) {
  SetFrameTime(0.5f);
  struct TCase {
    double X, WantX, WantPattern;
  };
  // The sideways step is 28 / 2.8 * 0.5 = 5 pixels.
  const double drift = 28 / 2.8L * 0.5f;
  // Left of 370 the Akira drifts left until X is 170 or less, right of it drifts right until X is
  // 570 or more; 170.5 and 569.5 still take a full step, 170 and 570 fly straight with pattern 1.
  const TCase cases[] = {
      {300, 300 - drift, 0}, {170.5, 170.5 - drift, 0}, {170, 170, 1},
      {500, 500 + drift, 2}, {569.5, 569.5 + drift, 2}, {570, 570, 1},
      {370, 370, 1},  // on the centre line, 400 - 60 div 2
  };
  for (const TCase& c : cases) {
    auto* a = Make<TEnemyAkira>(c.X, 0);
    MovePass();
    EXPECT_NEAR(a->X, c.WantX, 1e-9) << c.X;
    EXPECT_EQ(a->AnimPos, c.WantPattern) << c.X;
    a->MarkDead();
    DeadPass();
  }
}

TEST_F(EnemyTest, DefiantFiresEveryFourSecondsAndReloadStandsStillWhileCloaked) {
  SetFrameTime(0.5f);  // +2.5 per move
  auto* d = Make<TEnemyDefiant>(200, 100);
  // Eight moves bring Reload to 20 without firing; the shot comes on the move after, so a shot
  // needs 20 / 5 = 4 seconds.
  for (int32_t i = 0; i < 8; ++i) MovePass();
  EXPECT_EQ(d->Reload, 20.0f);
  EXPECT_TRUE(SpritesOf<TEnemyPhotonTorpedo>().empty());
  PlayerCloaked = true;
  // While the player is cloaked Reload does not grow and nothing fires.
  MovePass();
  EXPECT_EQ(d->Reload, 20.0f);
  EXPECT_TRUE(SpritesOf<TEnemyPhotonTorpedo>().empty());
  PlayerCloaked = false;
  MovePass();
  const auto torpedoes = SpritesOf<TEnemyPhotonTorpedo>();
  ASSERT_EQ(torpedoes.size(), 1u);
  EXPECT_EQ(d->Reload, 2.5f) << "reset, then reloaded in the same call";
  // Integer halves of the ship and the torpedo: (X + 25 - 4, Y + 30 - 4).
  EXPECT_EQ(torpedoes[0]->X, d->X + 21);
  EXPECT_EQ(torpedoes[0]->Y, d->Y + 26);
  EXPECT_EQ(torpedoes[0]->Damage, 50);
  EXPECT_EQ(torpedoes[0]->GetZ(), 4);
  // The fire effect is index 1, panned from the ship's X by the same formula as the explosion.
  EXPECT_EQ(TakePlayed(),
            (std::vector<TPlayedEffect>{{1, Round((static_cast<float>(d->X) - 400.0L) / 7 * 100)}}));
}

TEST_F(EnemyTest, AkiraFiresFromTwoThirdsDownWithRealHalves) {
  SetFrameTime(0.5f);
  auto* a = Make<TEnemyAkira>(370, 100.25);  // on its centre line: no drift
  // A Reload of 10 is enough for the Akira to fire on this move.
  a->Reload = 10;
  MovePass();
  const auto torpedoes = SpritesOf<TEnemyPhotonTorpedo>();
  ASSERT_EQ(torpedoes.size(), 1u);
  EXPECT_EQ(torpedoes[0]->X, 370 + 30.0 - 4.0);
  // The fractional Y 100.25 is kept, showing that 70 / 1.5 - 4 is added without rounding.
  EXPECT_EQ(torpedoes[0]->Y, double(a->Y + 70 / 1.5L - 4.0L));
  EXPECT_EQ(torpedoes[0]->Damage, 250);
}

TEST_F(EnemyTest, EnemyTorpedoHitsOnlyALivePlayerAndDiesAtTheEdges) {
  auto* player = new TPlayer(&Engine());
  player->SetShipType(true);
  player->X = 300;
  player->Y = 300;
  SetFrameTime(0.1f);
  auto* t = new TEnemyPhotonTorpedo(&Engine());
  t->X = 310;
  t->Y = 290;
  // At 0.1 s a 16 ms advance moves the torpedo down 12, 290 to 302, into the player; the shuttle
  // at the same spot is not hit.
  t->SetDamage(250);
  auto* other = Make<TEnemyShuttle>(300, 290);
  t->Advance(16);
  EXPECT_NEAR(t->Y, 302, 1e-5);
  // A player built with SetShipType(true) has hull 1020, and the torpedo's 250 is taken from it.
  EXPECT_EQ(player->Hull, 1020 - 250);
  EXPECT_EQ(other->Hull, 900);
  EXPECT_TRUE(t->Deaded());

  // With the player destroyed, a second torpedo in the same place flies on.
  player->TakeDamage(5000);
  auto* passes = new TEnemyPhotonTorpedo(&Engine());
  passes->X = 310;
  passes->Y = 290;
  passes->Advance(16);
  EXPECT_FALSE(passes->Deaded()) << "a destroyed player is passed";

  // A torpedo starting at -20 is still at or above 0 after one move and is removed.
  auto* high = new TEnemyPhotonTorpedo(&Engine());
  high->X = 310;
  high->Y = -20;
  high->Advance(16);
  EXPECT_TRUE(high->Deaded()) << "still at y <= 0 after its first move";
}

}  // namespace
