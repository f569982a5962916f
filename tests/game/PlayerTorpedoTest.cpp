// The player's torpedo: flight by angle, edges, hits and its rotated picture.
#include <cmath>

#include "game/Sprites.h"
#include "tests/game/Fixture.h"

namespace {

class PlayerTorpedoTest : public GameFixture {
 protected:
  // The default damage of 10000 matches the ship's TorpedoDamage. The angle and damage go through
  // the setters, as a launch from the ship would.
  static TPlayerPhotonTorpedo* Launch(float angle, double x = 400, double y = 300, int32_t damage = 10000) {
    auto* t = new TPlayerPhotonTorpedo(&Engine());
    t->X = x;
    t->Y = y;
    t->SetAngle(angle);
    t->SetDamage(damage);
    return t;
  }
};

// The torpedo uses picture 13, is 8 by 8, flies at 120 pixels per second and is drawn at Z 4,
// below the ship's 5.
TEST_F(PlayerTorpedoTest, CreationTakesItsPictureAndZ) {
  TPlayerPhotonTorpedo* t = Launch(90);
  EXPECT_EQ(t->Image, &Form1->DXImageList1.Items(13));
  EXPECT_EQ(t->Width, 8);
  EXPECT_EQ(t->Height, 8);
  EXPECT_EQ(t->GetZ(), 4);
  EXPECT_EQ(t->Speed, 120.0f);
}

// The direction is (cos, sin) of (angle - 180) degrees. So 0 moves left, 90 up, 180 right and 270
// down, and 450 and -270 act as 90. At 120 times 0.1 = 12 pixels, 135 gives 12 * cos(-45°), which
// is about 8.485, right and up.
TEST_F(PlayerTorpedoTest, AnglesTurnClockwiseFromTheLeft) {
  struct TCase {
    float Angle;
    double Dx, Dy;
  };
  const TCase cases[] = {
      {0, -12, 0},   {90, 0, -12},   {180, 12, 0},         {270, 0, 12},
      {450, 0, -12}, {-270, 0, -12}, {135, 8.485, -8.485},
  };
  SetFrameTime(0.1f);  // 12 pixels
  for (const TCase& c : cases) {
    TPlayerPhotonTorpedo* t = Launch(c.Angle);
    MovePass();
    EXPECT_NEAR(t->X - 400, c.Dx, 1e-3) << c.Angle;
    EXPECT_NEAR(t->Y - 300, c.Dy, 1e-3) << c.Angle;
    t->MarkDead();
    DeadPass();
  }
}

// The angle is read on each move, through the setter or the field alike: up 12, right 12, then
// down 12 nets (12, 0).
TEST_F(PlayerTorpedoTest, AnAngleSetInFlightTurnsTheNextStep) {
  SetFrameTime(0.1f);  // 12 pixels
  TPlayerPhotonTorpedo* t = Launch(90);
  MovePass();
  t->SetAngle(180);
  MovePass();
  t->Angle = 270;
  MovePass();
  EXPECT_NEAR(t->X - 400, 12, 1e-3);
  EXPECT_NEAR(t->Y - 300, 0, 1e-3);
}

// Each component is cast to float before it is added to the double position, so the position holds
// the float rounding.
TEST_F(PlayerTorpedoTest, EachIncreaseIsRoundedToSinglePrecision) {
  SetFrameTime(0.1f);
  TPlayerPhotonTorpedo* t = Launch(135, 400.0, 300.0);
  MovePass();
  const long double r = (135 - 180.0L) * 3.14159265358979323846264338327950288L / 180;
  const float step = 120.0f * 0.1f;
  EXPECT_EQ(t->X, 400.0 + double(float(std::cos(r) * step)));
  EXPECT_EQ(t->Y, 300.0 + double(float(std::sin(r) * step)));
}

// Each move is 6 pixels, and a torpedo that ends on or past an edge dies. From y 6 it reaches 0
// and dies, while from 6.5 it reaches 0.5 and lives. The same holds at 600 and at 800.
TEST_F(PlayerTorpedoTest, DiesAtTheEdges) {
  struct TCase {
    float Angle;
    double X, Y;
    bool Dead;
  };
  SetFrameTime(0.05f);  // 6 pixels
  const TCase cases[] = {
      {90, 400, 6, true}, {90, 400, 6.5, false}, {270, 400, 594, true}, {270, 400, 593.5, false},
      {0, 6, 300, true},  {0, 6.5, 300, false},  {180, 794, 300, true}, {180, 793.5, 300, false},
  };
  for (const TCase& c : cases) {
    TPlayerPhotonTorpedo* t = Launch(c.Angle, c.X, c.Y);
    MovePass();
    EXPECT_EQ(t->Deaded(), c.Dead) << c.Angle << " " << c.X << " " << c.Y;
    t->MarkDead();
    DeadPass();
  }
}

// One TestCollisions hits every overlapping live ship: both shuttles (+25 each) and the supply
// ship (-500), for a score of -450. It passes the exploding defiant and the player, and then it
// dies.
TEST_F(PlayerTorpedoTest, HitsEveryLiveShipItOverlapsInOnePassAndPassesTheRest) {
  auto* a = new TEnemyShuttle(&Engine());
  auto* b = new TEnemyShuttle(&Engine());
  auto* wreck = new TEnemyDefiant(&Engine());
  auto* supply = new TFriendSupplyShip(&Engine());
  auto* player = new TPlayer(&Engine());
  player->SetShipType(true);
  for (TSprite* s : std::initializer_list<TSprite*>{a, b, wreck, supply, player}) {
    s->X = 390;
    s->Y = 290;
  }
  wreck->Destroyed = true;
  wreck->Hull = 0;
  TPlayerPhotonTorpedo* t = Launch(90, 400, 300, 10000);
  t->TestCollisions();
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_EQ(wreck->Hull, 0) << "an exploding ship is passed";
  EXPECT_TRUE(supply->IsDestroyed());
  EXPECT_EQ(player->Hull, 1020);
  EXPECT_EQ(Score, 25 + 25 - 500);
  EXPECT_TRUE(t->Deaded());
  DeadPass();
  EXPECT_TRUE(SpritesOf<TPlayerPhotonTorpedo>().empty());
}

TEST_F(PlayerTorpedoTest, PictureIsTurnedAlongTheFlightAndCentredOnThePosition) {
  // Angles that draw alike: 90, 450 and -270 all stand upright.
  std::vector<TPixel> upright;
  for (float angle : {90.0f, 450.0f, -270.0f}) {
    // The surface is cleared before each draw so that each comparison sees only this torpedo.
    Surface().Fill(0);
    TPlayerPhotonTorpedo* t = Launch(angle, 400, 300);
    DrawPass();
    std::vector<TPixel> pixels(Surface().Data(), Surface().Data() + 800 * 600);
    if (upright.empty()) {
      upright = pixels;
      EXPECT_NE(Surface().At(400, 300), 0);
      // 5 pixels right of or below the centre stay dark, so the 8-pixel picture is centred on the
      // position, not cornered at it.
      EXPECT_NE(Surface().At(397, 297), 0) << "centred: a quarter of the picture lies up and left";
      EXPECT_EQ(Surface().At(405, 300), 0);
      EXPECT_EQ(Surface().At(400, 305), 0);
    } else {
      EXPECT_EQ(pixels, upright) << angle;
    }
    t->MarkDead();
    DeadPass();
  }
}

}  // namespace
