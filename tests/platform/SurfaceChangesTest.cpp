// What a surface records of its writes: the presenter compares only what was written since the
// surface was last shown, and a fill with the same colour clears only what was written since the
// last one. Both must stay invisible: every frame's pixels as if the whole surface were cleared
// and compared.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Images.h"
#include "platform/Text.h"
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
  const int32_t w = s.Width();
  s.Fill(RGB(0, 0, 0));
  s.FillRect(Rect(n % 20, 3, n % 20 + 9, 9), RGB(200, 40, 40));
  // Across block edges, and on the last columns.
  s.FillRect(Rect(w - 1 - n % 40, 10, w + 3, 11), RGB(40, 200, 40));
  p.Opaque.Draw(s, 40 - n % 7, 20 + n % 3, 0);
  p.Keyed.Draw(s, n * 5 % (w + 8) - 8, 30, n % 2);  // in and out of the left and right edges
  if (n % 3 != 0) p.Keyed.Draw(s, 60, n % 9 - 3, 1);
  p.Opaque.StretchDraw(s, Rect(10, 44, 10 + 10 + n % 15, 52), 0);
  p.Keyed.DrawRotate(s, 70, 45, 16, 12, 0, 0.5, 0.5, n * 9 % 256);
  if (n % 4 < 2) p.Opaque.DrawRotateAdd(s, 30, 50, 4, 20, 0, 0.5, 1.0, n * 13 % 256, 200);
}

// A surface as a fresh presenter shows it on a screen sw pixels wide and SH high.
std::vector<uint32_t> ShownWhole(const TSurface& s, int32_t sw, const TScreenFormat& format) {
  std::vector<uint32_t> screen(size_t(sw) * SH);
  TScaler whole;
  whole.SetScreen(sw, SH, format, s.Width(), s.Height());
  (void)whole.Update(s, reinterpret_cast<uint8_t*>(screen.data()), sw * 4);
  return screen;
}

TEST(SurfaceChanges, FramesComeOutAsWholeClearsAndWholeComparesWouldMakeThem) {
  const TPictures pictures;
  const TScreenFormat format = MakeScreenFormat(4, Xrgb);
  // Whole blocks, a last block cut short, and a surface too wide for 64 blocks of 16 columns.
  for (const int32_t w : {W, 100, 1100}) {
    SCOPED_TRACE(w);
    const int32_t sw = w * SW / W;
    TSurface back(w, H);
    TScaler tracked;
    std::vector<uint32_t> screen(size_t(sw) * SH);
    tracked.SetScreen(sw, SH, format, w, H);
    for (int32_t n = 0; n < 60; ++n) {
      DrawScene(back, pictures, n);
      // The same frame on a fresh surface, shown whole by a fresh presenter.
      TSurface fresh(w, H);
      DrawScene(fresh, pictures, n);
      const std::vector<uint32_t> expected = ShownWhole(fresh, sw, format);

      (void)tracked.Update(back, reinterpret_cast<uint8_t*>(screen.data()), sw * 4);
      back.ForgetChanges();
      int32_t wrongPixels = 0;
      for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < w; ++x)
          wrongPixels += std::as_const(back).At(x, y) != std::as_const(fresh).At(x, y);
      ASSERT_EQ(wrongPixels, 0) << "surface pixels in frame " << n;
      ASSERT_EQ(screen, expected) << "screen in frame " << n;
    }
  }
}

TEST(SurfaceChanges, RecordsTheBlocksWrittenSinceShownAndAStillFrameSendsNothing) {
  const TPictures pictures;
  TSurface back(W, H);
  DrawScene(back, pictures, 1);
  back.ForgetChanges();
  for (int32_t y = 0; y < H; ++y) EXPECT_EQ(back.Changed(y), 0u) << y;

  // Columns 20-27 lie in block 1, 50-52 in block 3, 95 in block 5; what is clipped away marks none.
  pictures.Keyed.Draw(back, 20, 10, 0);
  back.FillRect(Rect(50, 12, 53, 13), RGB(255, 255, 255));
  back.FillRect(Rect(95, 20, W + 40, 21), RGB(255, 255, 255));
  pictures.Keyed.Draw(back, W, 40, 0);
  for (int32_t y = 0; y < H; ++y) {
    const TBlocks expected = y == 12 ? 0b1010 : y >= 10 && y < 16 ? 0b10 : y == 20 ? 0b100000 : 0;
    EXPECT_EQ(back.Changed(y), expected) << y;
  }

  // The same frame drawn again over itself: written everywhere it draws, changed nowhere.
  TScaler scaler;
  scaler.SetScreen(SW, SH, MakeScreenFormat(4, Xrgb), W, H);
  std::vector<uint32_t> screen(size_t(SW) * SH);
  DrawScene(back, pictures, 5);
  (void)scaler.Update(back, reinterpret_cast<uint8_t*>(screen.data()), SW * 4);
  back.ForgetChanges();
  DrawScene(back, pictures, 5);
  EXPECT_NE(back.Changed(30), 0u);
  EXPECT_TRUE(scaler.Update(back, reinterpret_cast<uint8_t*>(screen.data()), SW * 4).empty());
}

// The columns of each run of blocks, cut at the surface's right edge.
TEST(SurfaceChanges, BlocksAreRunsOfColumnsCutToTheWidth) {
  const auto runs = [](const TSurface& s, TBlocks blocks) {
    std::vector<std::pair<int32_t, int32_t>> out;
    s.ForEachRun(blocks, [&](int32_t x0, int32_t x1) { out.emplace_back(x0, x1); });
    return out;
  };
  using TRuns = std::vector<std::pair<int32_t, int32_t>>;
  const TSurface screen(800, 2), odd(100, 2), wide(2048, 2);
  EXPECT_EQ(screen.BlockWidth(), 16);
  EXPECT_EQ(runs(screen, 0b1101), (TRuns{{0, 16}, {32, 64}}));
  EXPECT_EQ(runs(screen, TBlocks(1) << 49), (TRuns{{784, 800}}));
  EXPECT_EQ(runs(odd, 0b1000000), (TRuns{{96, 100}}));
  EXPECT_EQ(wide.BlockWidth(), 32);
  EXPECT_EQ(runs(wide, ~TBlocks(0)), (TRuns{{0, 2048}}));
  EXPECT_EQ(runs(wide, TBlocks(1) << 63), (TRuns{{2016, 2048}}));
  EXPECT_TRUE(runs(screen, 0).empty());

  // A new surface is changed everywhere: its blocks, and no more.
  EXPECT_EQ(screen.Changed(1), (TBlocks(1) << 50) - 1);
  EXPECT_EQ(odd.Changed(0), 0b1111111u);
  EXPECT_EQ(wide.Changed(0), ~TBlocks(0));
}

// Frame n of a scene with a still panel over a few moving things. Some frames also leave out the
// fill, fill with another colour, write pixels outside any drawing, swap two drawings that overlap,
// or draw one of them twice.
void DrawPanelScene(TSurface& s, const TPictures& p, int32_t n) {
  const int32_t w = s.Width(), h = s.Height();
  if (n % 7 != 3) s.Fill(n % 11 == 5 ? RGB(0, 0, 99) : RGB(0, 0, 0));
  p.Keyed.Draw(s, n * 3 % w, 5 + n % 4, n % 2);          // moves
  if (n % 5 == 1) s.Row(h - 3)[n % w] = TPixel(0xF81F);  // under the panel, outside any drawing
  s.FillRect(Rect(0, h - 8, w, h), RGB(30, 30, 60));
  const auto left = [&] { p.Opaque.Draw(s, 4, h - 7, 0); };
  const auto right = [&] { p.Keyed.Draw(s, 9, h - 9, 1); };
  if (n % 6 == 2) {
    right();
    left();
  } else {
    left();
    right();
  }
  if (n % 9 == 4) right();
  p.Keyed.DrawRotateAdd(s, w - 20, h - 4, 12, 6, 0, 0.5, 0.5, 0, 128);
  if (n % 8 == 6) s.At(w - 1, 0) = TPixel(0x07E0);
}

TEST(SurfaceChanges, WhatIsDrawnAsBeforeIsLeftOutAndEverythingElseIsShown) {
  const TPictures pictures;
  const TScreenFormat format = MakeScreenFormat(4, Xrgb);
  for (const int32_t w : {W, 100}) {
    SCOPED_TRACE(w);
    const int32_t sw = w * SW / W;
    TSurface back(w, H), copy(w, H);
    TScaler tracked;
    std::vector<uint32_t> screen(size_t(sw) * SH);
    tracked.SetScreen(sw, SH, format, w, H);
    int32_t leftOut = 0;
    for (int32_t n = 0; n < 80; ++n) {
      DrawPanelScene(back, pictures, n);
      // The same frame shown whole by a fresh presenter.
      const std::vector<uint32_t> expected = ShownWhole(back, sw, format);
      (void)tracked.Update(back, reinterpret_cast<uint8_t*>(screen.data()), sw * 4);
      ASSERT_EQ(screen, expected) << "screen in frame " << n;
      // A copy kept up to date with what may differ, as a screen without a presenter is.
      copy.CopyChanged(back, back.PreviousRecord());
      for (int32_t y = 0; y < H; ++y) {
        ASSERT_EQ(0, std::memcmp(std::as_const(copy).Row(y), std::as_const(back).Row(y), size_t(w) * 2))
            << "copy, row " << y << " in frame " << n;
        leftOut += std::popcount(back.Changed(y) & ~back.Differing(y, back.PreviousRecord()));
      }
      back.ForgetChanges();
    }
    // The panel is drawn again every frame but is left out most of the time.
    EXPECT_GT(leftOut, 80 * 8);
  }
}

TEST(SurfaceChanges, OnlyTheBlocksOfDrawingsThatChangedDiffer) {
  const TPictures pictures;
  TSurface back(W, H);
  const auto frame = [&](int32_t x) {
    back.Fill(RGB(0, 0, 0));
    pictures.Keyed.Draw(back, x, 2, 0);
    back.FillRect(Rect(0, 40, W, 48), RGB(30, 30, 60));
    pictures.Opaque.Draw(back, 20, 41, 0);
  };
  frame(0);
  back.ForgetChanges();
  frame(0);
  for (int32_t y = 0; y < H; ++y) EXPECT_EQ(back.Differing(y, back.PreviousRecord()), 0u) << y;
  back.ForgetChanges();
  // Moved from columns 0-7 to 32-39: blocks 0 and 2 of its rows, where it was and where it is.
  frame(32);
  for (int32_t y = 0; y < H; ++y) {
    EXPECT_EQ(back.Differing(y, back.PreviousRecord()), y >= 2 && y < 8 ? 0b101u : 0u) << y;
    EXPECT_EQ(back.Changed(y), y >= 2 && y < 8 ? 0b101u : y >= 40 && y < 48 ? 0b111111u : 0u) << y;
  }
  back.ForgetChanges();
  // A pixel written outside any drawing differs until the fill after it has been shown.
  frame(32);
  back.At(70, 44) = 0;
  EXPECT_EQ(back.Differing(44, back.PreviousRecord()), 0b10000u);
  back.ForgetChanges();
  frame(32);
  EXPECT_EQ(back.Differing(44, back.PreviousRecord()), 0b10000u);
  back.ForgetChanges();
  frame(32);
  EXPECT_EQ(back.Differing(44, back.PreviousRecord()), 0u);

  // Asked while a drawing is still open, then once it has closed.
  back.ForgetChanges();
  frame(32);
  {
    const TSurface::TDrawing drawing(back, 7);
    back.At(70, 44) = 0;
    (void)back.Differing(44, back.PreviousRecord());
  }
  EXPECT_EQ(back.Differing(44, back.PreviousRecord()), 0b10000u);
}

TEST(SurfaceChanges, APresenterThatShowedTheSurfaceSinceItWasLastShownComparesAllThatChanged) {
  // Shown with one pattern and forgotten, shown with the other, then the first again: the screen
  // shows the other one, so the drawings as they were when last forgotten say nothing about it.
  const TPictures pictures;
  const TScreenFormat format = MakeScreenFormat(4, Xrgb);
  TSurface back(W, H);
  TScaler scaler;
  scaler.SetScreen(SW, SH, format, W, H);
  std::vector<uint32_t> screen(size_t(SW) * SH);
  const auto show = [&](int32_t pattern) {
    back.Fill(RGB(0, 0, 0));
    pictures.Keyed.Draw(back, 8, 8, pattern);
    (void)scaler.Update(back, reinterpret_cast<uint8_t*>(screen.data()), SW * 4);
  };
  show(0);
  back.ForgetChanges();
  show(1);
  show(0);
  EXPECT_EQ(screen, ShownWhole(back, SW, format));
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

// A retained surface keeps its draw calls after a fill and carries them out only where the
// drawings differ from those shown. It must be indistinguishable from a surface that draws at once:
// the same pixels whenever they are read, the same screen.

// Frame n of a scene with a still background plate, panel and texts, moving and turning things
// over and under them, and the faults of DrawPanelScene.
void DrawRetainedScene(TSurface& s, const TPictures& p, int32_t n) {
  const int32_t w = s.Width();
  DrawPanelScene(s, p, n);
  p.Opaque.StretchDraw(s, Rect(w / 2, 10, w - 2, 30), 0);    // a still plate
  p.Keyed.Draw(s, n * 7 % (w + 16) - 8, 14 + n % 5, n % 2);  // across it
  p.Keyed.DrawRotate(s, w / 2 + n % 9, 22, 20, 10, 1, 0.3, 0.7, n * 11 % 256);
  p.Opaque.DrawRotateAdd(s, w / 3, 30, 6, 30, 0, 0.5, 0.9, n % 3 == 0 ? 64 : 37, 255);  // a beam
  TCanvas canvas(s);
  canvas.Font.Name = "Verdana";
  canvas.Font.Color = RGB(250, 250, 120);
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.TextOut(w / 2, 12, "Still");
  canvas.TextOut(2, 34, "Score " + std::to_string(n / 3));
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = RGB(10, 60, 10);
  canvas.TextOut(n % 30, 44, "Box");
}

// Runs frames of `scene` on a retained surface and on one that draws at once, in step, and checks
// that both hold the same pixels and that the presenter of the retained one shows them. `between`
// runs on both after each frame's drawings, before the present. Returns the blocks each surface
// wrote, over all frames: the retained one's first.
std::pair<int32_t, int32_t> ExpectRetainedDrawsAsAtOnce(
    int32_t w, int32_t frames, const std::function<void(TSurface&, int32_t)>& scene,
    const std::function<void(TSurface&, int32_t)>& between = {}) {
  const TScreenFormat format = MakeScreenFormat(4, Xrgb);
  const int32_t sw = w * SW / W;
  TSurface retained(w, H), plain(w, H);
  retained.SetRetained(true);
  TScaler tracked;
  std::vector<uint32_t> screen(size_t(sw) * SH);
  tracked.SetScreen(sw, SH, format, w, H);
  std::pair<int32_t, int32_t> written;
  for (int32_t n = 0; n < frames; ++n) {
    scene(retained, n);
    scene(plain, n);
    if (between) {
      between(retained, n);
      between(plain, n);
    }
    for (int32_t y = 0; y < H; ++y) {
      written.first += std::popcount(retained.Changed(y));
      written.second += std::popcount(plain.Changed(y));
    }
    (void)tracked.Update(retained, reinterpret_cast<uint8_t*>(screen.data()), sw * 4);
    for (int32_t y = 0; y < H; ++y) {
      const int cmp = std::memcmp(std::as_const(retained).Row(y), std::as_const(plain).Row(y), size_t(w) * 2);
      EXPECT_EQ(cmp, 0) << "row " << y << " in frame " << n;
      if (cmp != 0) return written;
    }
    EXPECT_EQ(screen, ShownWhole(plain, sw, format)) << "screen in frame " << n;
    retained.ForgetChanges();
    plain.ForgetChanges();
  }
  return written;
}

TEST(RetainedSurface, KeptDrawsComeOutAsDrawsCarriedOutAtOnce) {
  const TPictures pictures;
  for (const int32_t w : {W, 100, 1100}) {
    SCOPED_TRACE(w);
    const auto moving = [&](TSurface& s, int32_t n) { DrawScene(s, pictures, n); };
    ExpectRetainedDrawsAsAtOnce(w, 40, moving);
    const auto mixed = [&](TSurface& s, int32_t n) { DrawRetainedScene(s, pictures, n); };
    ExpectRetainedDrawsAsAtOnce(w, 90, mixed);
    // A still plate and panel under one small moving picture: what stays as it was is not drawn
    // again.
    const auto still = [&](TSurface& s, int32_t n) {
      s.Fill(RGB(0, 0, 0));
      pictures.Opaque.StretchDraw(s, Rect(0, 0, w, 40), 0);
      s.FillRect(Rect(0, 48, w, H), RGB(30, 30, 60));
      pictures.Opaque.Draw(s, 4, 50, 0);
      pictures.Keyed.Draw(s, n % 40, 20, 0);
    };
    const auto [retained, plain] = ExpectRetainedDrawsAsAtOnce(w, 60, still);
    EXPECT_LT(retained, plain / 4);
  }
}

TEST(RetainedSurface, AStillFrameWritesNothing) {
  const TPictures pictures;
  TSurface back(W, H);
  back.SetRetained(true);
  for (int32_t n = 0; n < 3; ++n) {
    DrawRetainedScene(back, pictures, 0);
    back.ForgetChanges();
  }
  DrawRetainedScene(back, pictures, 0);
  EXPECT_FALSE(back.AnyChanged());
  for (int32_t y = 0; y < H; ++y) EXPECT_EQ(back.Changed(y), 0u) << y;
}

TEST(RetainedSurface, ReadsWritesAndCopiesBetweenDrawsSeeEverythingDrawnSoFar) {
  const TPictures pictures;
  // In the middle of a frame: a read, a write outside any drawing, a copy and a move, a fill with
  // the same colour again; each on both surfaces at the same point.
  const auto scene = [&](TSurface& s, int32_t n) {
    s.Fill(RGB(0, 0, 0));
    pictures.Opaque.StretchDraw(s, Rect(0, 20, W, 40), 0);
    pictures.Keyed.Draw(s, n % 50, 25, 0);
    switch (n % 5) {
      case 0: {
        const TPixel seen = std::as_const(s).At(n % 50 + 2, 27);
        s.At(3, 50) = seen;
        break;
      }
      case 1:
        s.Row(30)[n % W] = 0x1234;
        break;
      case 2: {
        TSurface copy = s;
        TSurface moved = std::move(copy);
        s.At(5, 5) = std::as_const(moved).At(n % 50 + 1, 26);
        break;
      }
      case 3:
        s.Fill(RGB(0, 0, 0));
        break;
      default:
        // Filled again after a write that showed something of the frame so far.
        s.Row(33)[n % W] = 0x4321;
        s.Fill(RGB(0, 0, 0));
        pictures.Opaque.Draw(s, n % 30, 36, 0);
        break;
    }
    pictures.Keyed.DrawRotateAdd(s, 40, 30, 16, 12, 0, 0.5, 0.5, n * 5 % 256, 200);
  };
  ExpectRetainedDrawsAsAtOnce(W, 40, scene);
  ExpectRetainedDrawsAsAtOnce(100, 40, scene);
}

TEST(RetainedSurface, APictureOrTextGoneBeforeThePresentIsDrawnAsItWas) {
  const TPictures pictures;
  // A picture drawn and then destroyed within the frame; texts evicted from the cache by hundreds
  // of others before the frame is shown.
  const auto scene = [&](TSurface& s, int32_t n) {
    s.Fill(RGB(0, 0, 0));
    auto gone = std::make_unique<TPictureCollectionItem>("gone", fixtures::Grid({"ABCD", "#ab#", "EFGH"}), 0,
                                                         0, true, fixtures::Key);
    gone->Draw(s, 10 + n % 3, 10, 0);
    gone.reset();
    TCanvas canvas(s);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Color = RGB(255, 255, 255);
    canvas.TextOut(20, 30, "first " + std::to_string(n % 2));
    if (n % 2 == 0)
      for (int32_t i = 0; i < 600; ++i) canvas.TextOut(W + 1, 0, std::to_string(i));  // off the surface
  };
  ExpectRetainedDrawsAsAtOnce(W, 6, scene);
}

TEST(RetainedSurface, AKeptCallThatFailsLeavesTheFramesAfterItRight) {
  // A kept call fails when it is carried out, after its blocks were cleared: the frames after that
  // one are drawn and shown as if it had never been kept.
  const TPictures pictures;
  const TScreenFormat format = MakeScreenFormat(4, Xrgb);
  TSurface retained(W, H), plain(W, H);
  retained.SetRetained(true);
  TScaler tracked;
  std::vector<uint32_t> screen(size_t(SW) * SH);
  tracked.SetScreen(SW, SH, format, W, H);
  bool fail = false;
  const auto frame = [&](TSurface& s, int32_t n) {
    s.Fill(RGB(0, 0, 0));
    pictures.Opaque.StretchDraw(s, Rect(0, 0, W, 20), 0);
    pictures.Keyed.Draw(s, n * 9, 5, 0);  // moves over the plate, so the call below runs again
    const TRect box = Rect(4, 2, 60, 12);
    s.Perform(DrawingKey(TDrawingKind::FillRect, 7), box, [&, box](TSurface& d) {
      if (fail && &d == &retained) throw std::runtime_error("no memory");
      const TRect c = IntersectRect(box, d.Clip());
      for (int32_t y = c.Top; y < c.Bottom; ++y)
        FillPixels(d.WriteRow(y, c.Left, c.Right) + c.Left, size_t(c.Width()), 0x1234);
    });
  };
  for (int32_t n = 0; n < 5; ++n) {
    fail = n == 2;
    frame(retained, n);
    frame(plain, n);
    if (fail) {
      EXPECT_THROW((void)tracked.Update(retained, reinterpret_cast<uint8_t*>(screen.data()), SW * 4),
                   std::runtime_error);
      fail = false;
    } else {
      (void)tracked.Update(retained, reinterpret_cast<uint8_t*>(screen.data()), SW * 4);
    }
    if (n > 2) {
      for (int32_t y = 0; y < H; ++y)
        ASSERT_EQ(0, std::memcmp(std::as_const(retained).Row(y), std::as_const(plain).Row(y), W * 2))
            << "row " << y << " in frame " << n;
      EXPECT_EQ(screen, ShownWhole(plain, SW, format)) << "screen in frame " << n;
    }
    retained.ForgetChanges();
    plain.ForgetChanges();
  }
}

TEST(RetainedSurface, AFillOfAnotherColourOrTooManyDrawsDrawAll) {
  // A frame of more draws than are kept falls back to drawing at once, all of it differing.
  const auto scene = [&](TSurface& s, int32_t n) {
    s.Fill(n % 4 == 2 ? RGB(0, 90, 0) : RGB(0, 0, 0));
    const int32_t count = n % 3 == 1 ? 9000 : 40;
    for (int32_t i = 0; i < count; ++i)
      s.FillRect(Rect(i % W, i / W % H, i % W + 2, i / W % H + 1), RGB(i % 256, 80, 200));
  };
  ExpectRetainedDrawsAsAtOnce(W, 8, scene);
}

}  // namespace
