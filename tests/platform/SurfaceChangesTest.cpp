// What a surface records of its writes: the presenter compares only what was written since the
// surface was last shown, and a fill with the same colour clears only what was written since the
// last one. Both must stay invisible: every frame's pixels as if the whole surface were cleared
// and compared.
#include <gtest/gtest.h>

#include <utility>

#include "platform/Images.h"
#include "platform/backend/Scaler.h"
#include "tests/platform/ImagesFixtures.h"

namespace {

uint32_t Xrgb(uint8_t r, uint8_t g, uint8_t b, uint8_t) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

constexpr int32_t W = 96, H = 64, SW = 150, SH = 100;

// A keyed picture of two 8x6 patterns and an opaque one of 12x5.
struct TPictures {
  TPictureCollectionItem Keyed{"keyed",
                               fixtures::Grid({"#AB##CD#ab##cd##", "ABCDEFGHabcdefgh", "#AB##CD#ab##cd##",
                                               "ABCDEFGHabcdefgh", "##A##B####a##b##", "ABCDEFGHabcdefgh"}),
                               8,
                               6,
                               true,
                               fixtures::Key};
  TPictureCollectionItem Opaque{
      "opaque",
      fixtures::Grid({"ABCDEFGHabcd", "abcdABCDEFGH", "EFGHabcdABCD", "ABCDEFGHabcd", "dcbaHGFEDCBA"}),
      0,
      0,
      false,
      0};
};

// Frame n of a scene that moves every writer: rectangles, plain, keyed and clipped draws, a
// stretch, turned and additive draws; some frames draw less than the one before.
void DrawScene(TSurface& s, const TPictures& p, int32_t n) {
  s.Fill(RGB(0, 0, 0));
  s.FillRect(Rect(n % 20, 3, n % 20 + 9, 9), RGB(200, 40, 40));
  p.Opaque.Draw(s, 40 - n % 7, 20 + n % 3, 0);
  p.Keyed.Draw(s, n * 5 % (W + 8) - 8, 30, n % 2);  // in and out of the left and right edges
  if (n % 3 != 0) p.Keyed.Draw(s, 60, n % 9 - 3, 1);
  p.Opaque.StretchDraw(s, Rect(10, 44, 10 + 10 + n % 15, 52), 0);
  p.Keyed.DrawRotate(s, 70, 45, 16, 12, 0, 0.5, 0.5, n * 9 % 256);
  if (n % 4 < 2) p.Opaque.DrawRotateAdd(s, 30, 50, 4, 20, 0, 0.5, 1.0, n * 13 % 256, 200);
}

TEST(SurfaceChanges, FramesComeOutAsWholeClearsAndWholeComparesWouldMakeThem) {
  const TPictures pictures;
  const TScreenFormat format = MakeScreenFormat(4, Xrgb);
  TSurface back(W, H);
  TScaler tracked;
  std::vector<uint32_t> screen(size_t(SW) * SH);
  tracked.SetScreen(SW, SH, format, W, H);
  for (int32_t n = 0; n < 60; ++n) {
    DrawScene(back, pictures, n);
    // The same frame on a fresh surface, shown whole by a fresh presenter.
    TSurface fresh(W, H);
    DrawScene(fresh, pictures, n);
    std::vector<uint32_t> expected(size_t(SW) * SH);
    TScaler whole;
    whole.SetScreen(SW, SH, format, W, H);
    (void)whole.Update(fresh, reinterpret_cast<uint8_t*>(expected.data()), SW * 4);

    (void)tracked.Update(back, reinterpret_cast<uint8_t*>(screen.data()), SW * 4);
    back.ForgetChanges();
    int32_t wrongPixels = 0;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        wrongPixels += std::as_const(back).At(x, y) != std::as_const(fresh).At(x, y);
    ASSERT_EQ(wrongPixels, 0) << "surface pixels in frame " << n;
    ASSERT_EQ(screen, expected) << "screen in frame " << n;
  }
}

TEST(SurfaceChanges, RecordsTheSpansWrittenSinceShownAndAStillFrameSendsNothing) {
  const TPictures pictures;
  TSurface back(W, H);
  DrawScene(back, pictures, 1);
  back.ForgetChanges();
  for (int32_t y = 0; y < H; ++y) EXPECT_TRUE(back.Changed(y).Empty()) << y;

  pictures.Keyed.Draw(back, 20, 10, 0);
  back.FillRect(Rect(50, 12, 53, 13), RGB(255, 255, 255));
  for (int32_t y = 0; y < H; ++y) {
    const TSpan s = back.Changed(y);
    if (y == 12) {
      EXPECT_EQ(s.Left, 20);
      EXPECT_EQ(s.Right, 53);
    } else if (y >= 10 && y < 16) {
      EXPECT_EQ(s.Left, 20) << y;
      EXPECT_EQ(s.Right, 28) << y;
    } else {
      EXPECT_TRUE(s.Empty()) << y;
    }
  }

  // The same frame drawn again over itself: written everywhere it draws, changed nowhere.
  TScaler scaler;
  scaler.SetScreen(SW, SH, MakeScreenFormat(4, Xrgb), W, H);
  std::vector<uint32_t> screen(size_t(SW) * SH);
  DrawScene(back, pictures, 5);
  (void)scaler.Update(back, reinterpret_cast<uint8_t*>(screen.data()), SW * 4);
  back.ForgetChanges();
  DrawScene(back, pictures, 5);
  EXPECT_FALSE(back.Changed(30).Empty());
  EXPECT_TRUE(scaler.Update(back, reinterpret_cast<uint8_t*>(screen.data()), SW * 4).empty());
}

TEST(SurfaceChanges, AnotherSurfaceOrACopyIsComparedWhole) {
  // A presenter that showed one surface must trust neither another's record nor a copy's: both
  // below forget a change that was never shown.
  TSurface a(W, H), b(W, H);
  TScaler scaler;
  scaler.SetScreen(SW, SH, MakeScreenFormat(4, Xrgb), W, H);
  std::vector<uint32_t> screen(size_t(SW) * SH);
  (void)scaler.Update(a, reinterpret_cast<uint8_t*>(screen.data()), SW * 4);
  a.ForgetChanges();
  b.At(5, 5) = 0x1234;
  b.ForgetChanges();
  EXPECT_EQ(scaler.Update(b, reinterpret_cast<uint8_t*>(screen.data()), SW * 4).size(), 1u);

  (void)scaler.Update(a, reinterpret_cast<uint8_t*>(screen.data()), SW * 4);
  a.ForgetChanges();
  TSurface copy = a;
  copy.At(7, 7) = 0x4321;
  copy.ForgetChanges();
  EXPECT_EQ(scaler.Update(copy, reinterpret_cast<uint8_t*>(screen.data()), SW * 4).size(), 1u);
}

}  // namespace
