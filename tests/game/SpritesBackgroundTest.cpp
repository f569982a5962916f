// The star field: creation, the two placement passes, the scroll and the recycling, the draw.
#include "game/Sprites.h"
#include "tests/game/Fixture.h"

namespace {

class BackgroundTest : public GameFixture {
 protected:
  TBackground* Field = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    // The field is made on the fixture's engine after the base SetUp, so the engine's move and
    // draw passes include it.
    Field = new TBackground(&Engine());
  }
};

TEST_F(BackgroundTest, CreationSetsPictureSizeZAndAnEmptyField) {
  // The field uses picture 15 as three 2 by 2 star patterns.
  EXPECT_EQ(Field->Image, &Form1->DXImageList1.Items(15));
  EXPECT_EQ(Field->Width, 2);
  EXPECT_EQ(Field->Height, 2);
  EXPECT_EQ(Field->GetZ(), 1);
  EXPECT_EQ(Field->AnimCount, 3);
  EXPECT_EQ(Field->GetSpeed(), 25.0f);
  EXPECT_EQ(Field->InitCount, 0);
  for (const TStar& s : Field->Stars) {
    EXPECT_EQ(s.X, 0);
    EXPECT_EQ(s.Y, 0);
    EXPECT_EQ(s.Pattern, 0);
  }
}

TEST_F(BackgroundTest, AnUnmovedFieldDrawsAllStarsOnTheTopLeftCorner) {
  DrawPass();
  // Every star starts at (0, 0) with pattern 0, so all of them overlap in one 2 by 2 block of 4
  // lit pixels.
  EXPECT_EQ(LitPixels(), 4);
  EXPECT_EQ(Surface().At(1, 1), PicturePixel(15, 0));
}

TEST_F(BackgroundTest, TheFirstTwoMovesPlaceEveryStarAnewWithinTheirRanges) {
  SetFrameTime(0);
  MovePass();
  // InitCount counts placement passes: the first two moves each place every star at random, and
  // later moves do not.
  EXPECT_EQ(Field->InitCount, 1);
  for (TStar& s : Field->Stars) s = {5000, 5000, 9, 7};  // the second pass must overwrite all of it
  MovePass();
  EXPECT_EQ(Field->InitCount, 2);
  // This tallies the three patterns; pattern 0 is expected to outnumber the other two combined.
  int32_t patterns[3] = {0, 0, 0};
  for (const TStar& s : Field->Stars) {
    EXPECT_GE(s.Y, -150);
    EXPECT_LE(s.Y, 449);
    EXPECT_GE(s.X, -2);
    EXPECT_LE(s.X, 797);
    ASSERT_GE(s.Pattern, 0);
    ASSERT_LE(s.Pattern, 2);
    EXPECT_EQ(s.Speed, float(s.Pattern + 1));
    ++patterns[s.Pattern];
  }
  EXPECT_GT(patterns[0], patterns[1] + patterns[2]) << "pattern 0 comes 6 times in 9";
  EXPECT_GT(patterns[1], 0);
  EXPECT_GT(patterns[2], 0);
  const auto placed = Field->Stars;
  MovePass();
  EXPECT_EQ(Field->InitCount, 2);
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(Field->Stars[i].X, placed[i].X) << "no third placement";
}

TEST_F(BackgroundTest, StarsFallByTheirSpeedAndAreRecycledAtExactly600) {
  SetFrameTime(0);
  MovePass();
  MovePass();
  // All stars are reset to y 0, speed 1 and pattern 0, then four of them are set apart for the
  // edge cases.
  for (TStar& s : Field->Stars) s = {100, 0, 1, 0};
  Field->Stars[1] = {200, 599.5f, 1, 0};   // reaches exactly 600.0
  Field->Stars[2] = {300, 599.49f, 1, 0};  // 599.99: stays
  Field->Stars[3] = {400, 10, 3, 2};
  SetFrameTime(0.02f);  // 0.5 pixels per unit of star speed
  MovePass();
  EXPECT_FLOAT_EQ(Field->Stars[0].Y, 0.5f);
  // 599.5 + 0.5 lands exactly on 600, so the star is recycled to y -150 with a fresh x and
  // pattern.
  EXPECT_EQ(Field->Stars[1].Y, -150.0f);
  EXPECT_GE(Field->Stars[1].X, 0) << "a recycled star's x is never negative";
  EXPECT_LE(Field->Stars[1].X, 797);
  EXPECT_EQ(Field->Stars[1].Speed, float(Field->Stars[1].Pattern + 1));
  EXPECT_FLOAT_EQ(Field->Stars[2].Y, 599.99f);
  EXPECT_FLOAT_EQ(Field->Stars[3].Y, 11.5f);
  EXPECT_EQ(Field->Stars[3].X, 400) << "stars never move sideways";
  // With zero frame time, a pass moves no star at all.
  SetFrameTime(0);
  const auto still = Field->Stars;
  MovePass();
  for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(Field->Stars[i].Y, still[i].Y);
}

TEST_F(BackgroundTest, DrawsEveryStarWithItsPattern) {
  SetFrameTime(0);
  MovePass();
  MovePass();
  for (size_t i = 0; i < Field->Stars.size(); ++i)
    Field->Stars[i] = {float(i % 20 * 10), float(i / 20 * 10) - 1.5f, 1, int32_t(i % 3)};
  DrawPass();
  EXPECT_EQ(LitPixels(), 401 * 4 - 20 * 2) << "the top row lies half above the edge";
  // Star 1 truncates to y -1, so only its lower pattern row, at y 0, lands on the surface.
  EXPECT_EQ(Surface().At(10, 0), PicturePixel(15, 1)) << "star 1 at (10, Trunc(-1.5)) with pattern 1";
  EXPECT_EQ(Surface().At(20, 8), PicturePixel(15, 1)) << "star 22 at (20, Trunc(8.5))";
  EXPECT_EQ(Surface().At(30, 9), PicturePixel(15, 2));
}

}  // namespace
