// The way frames reach the screen: scaling to the letterboxed viewport, widening to the screen's
// format, and sending only what changed.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend/Scaler.h"

namespace {

// XRGB8888, the usual X screen.
uint32_t Xrgb(uint8_t r, uint8_t g, uint8_t b, uint8_t) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}
// ARGB8888: alpha must come out opaque.
uint32_t Argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return (uint32_t(a) << 24) | Xrgb(r, g, b, a); }
// RGB565 itself.
uint32_t Rgb565(uint8_t r, uint8_t g, uint8_t b, uint8_t) {
  return (uint32_t(r >> 3) << 11) | (uint32_t(g >> 2) << 5) | (b >> 3);
}
// XRGB1555: channels cut to five bits.
uint32_t Xrgb1555(uint8_t r, uint8_t g, uint8_t b, uint8_t) {
  return (uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | (b >> 3);
}

// Whether `inner` lies within `outer`.
bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

uint32_t Widened(const TScreenFormat& f, TPixel p) { return f.High[p >> 8] | f.Low[p & 0xFF]; }

// A screen of 32-bit pixels.
struct TScreen {
  TScreen(int32_t w, int32_t h, uint32_t fill = 0x12345678)
      : W(w), H(h), Pixels(size_t(w) * size_t(h), fill) {}
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(Pixels.data()); }
  int32_t Pitch() const { return W * 4; }
  uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(W) + size_t(x)]; }
  int32_t W, H;
  std::vector<uint32_t> Pixels;
};

// A surface whose every pixel differs from its neighbours'.
TSurface Pattern(int32_t w, int32_t h) {
  TSurface s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.At(x, y) = TPixel((x * 37 + y * 1031) & 0xFFFF);
  return s;
}

TEST(ScreenFormat, EverySurfacePixelWidensAsTheFormatMapsItsColour) {
  struct TCase {
    const char* Name;
    uint32_t (*Map)(uint8_t, uint8_t, uint8_t, uint8_t);
  };
  for (const TCase& c : {TCase{"xrgb8888", Xrgb}, TCase{"argb8888", Argb}, TCase{"rgb565", Rgb565},
                         TCase{"xrgb1555", Xrgb1555}}) {
    const TScreenFormat f = MakeScreenFormat(4, c.Map);
    int wrong = 0;
    for (uint32_t p = 0; p < 65536; ++p) {
      const TColor col = PixelToColor(TPixel(p));
      if (Widened(f, TPixel(p)) != c.Map(GetRValue(col), GetGValue(col), GetBValue(col), 255)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.Name;
  }
}

TEST(Letterbox, KeepsTheAspectRatioCentred) {
  EXPECT_EQ(LetterboxViewport(1024, 768, 800, 600), Rect(0, 0, 1024, 768));
  EXPECT_EQ(LetterboxViewport(1280, 720, 800, 600), Rect(160, 0, 1120, 720));
  EXPECT_EQ(LetterboxViewport(800, 1000, 800, 600), Rect(0, 200, 800, 800));
  EXPECT_EQ(LetterboxViewport(0, 768, 800, 600), TRect{});
}

TEST(Scaler, FirstFrameFillsTheScreenWithNearestPixels) {
  const TScreenFormat f = MakeScreenFormat(4, Xrgb);
  TScaler scaler;
  scaler.SetScreen(1024, 768, f, 800, 600);
  TScreen screen(1024, 768);
  const TSurface back = Pattern(800, 600);
  const std::vector<TRect> rects = scaler.Update(back, screen.Bytes(), screen.Pitch());
  ASSERT_EQ(rects, std::vector<TRect>{Rect(0, 0, 1024, 768)});
  int wrong = 0;
  for (int32_t y = 0; y < 768; ++y)
    for (int32_t x = 0; x < 1024; ++x)
      if (screen.At(x, y) != Widened(f, back.At(x * 800 / 1024, y * 600 / 768))) ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST(Scaler, SendsOnlyWhatChanged) {
  const TScreenFormat f = MakeScreenFormat(4, Xrgb);
  TScaler scaler;
  scaler.SetScreen(1024, 768, f, 800, 600);
  TScreen screen(1024, 768);
  TSurface back = Pattern(800, 600);
  (void)scaler.Update(back, screen.Bytes(), screen.Pitch());

  // The same frame again: nothing sent, nothing written.
  const std::vector<uint32_t> before = screen.Pixels;
  EXPECT_TRUE(scaler.Update(back, screen.Bytes(), screen.Pitch()).empty());
  EXPECT_EQ(screen.Pixels, before);

  // One pixel: its screen copies change and a small rectangle around them is sent. Surface column
  // 3 shows on screen columns 4 and 5 (1.28 times), row 3 on rows 4 and 5 as well.
  back.At(3, 3) = 0xFFFF;
  std::vector<TRect> rects = scaler.Update(back, screen.Bytes(), screen.Pitch());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(Inside(Rect(4, 4, 6, 6), rects[0]));
  EXPECT_LE(rects[0].Width() * rects[0].Height(), 32);
  for (int32_t y = 0; y < 768; ++y)
    for (int32_t x = 0; x < 1024; ++x) {
      const bool inside = x >= 4 && x < 6 && y >= 4 && y < 6;
      ASSERT_EQ(screen.At(x, y), inside ? Widened(f, 0xFFFF) : before[size_t(y) * 1024 + size_t(x)])
          << x << "," << y;
    }

  // Changes far apart go as separate rectangles; changes on nearby rows as one.
  back.At(0, 0) = 1;
  back.At(799, 599) = 2;
  back.At(400, 300) = 3;
  back.At(410, 303) = 4;
  rects = scaler.Update(back, screen.Bytes(), screen.Pitch());
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_TRUE(Inside(Rect(0, 0, 2, 2), rects[0]));
  EXPECT_TRUE(Inside(Rect(512, 384, 527, 390), rects[1]));
  EXPECT_TRUE(Inside(Rect(1023, 767, 1024, 768), rects[2]));
  for (const TRect& r : rects) EXPECT_LE(r.Width() * r.Height(), 40 * 8);
  EXPECT_EQ(screen.At(1023, 767), Widened(f, 2));
  EXPECT_EQ(screen.At(525, 388), Widened(f, 4));

  // A lost screen is drawn whole again.
  std::fill(screen.Pixels.begin(), screen.Pixels.end(), 0u);
  scaler.Invalidate();
  rects = scaler.Update(back, screen.Bytes(), screen.Pitch());
  EXPECT_EQ(rects, std::vector<TRect>{Rect(0, 0, 1024, 768)});
  EXPECT_EQ(screen.At(1023, 767), Widened(f, 2));
}

TEST(Scaler, ScatteredChangesGoAsSmallRectanglesUntilThereAreTooMany) {
  TScaler scaler;
  scaler.SetScreen(800, 600, MakeScreenFormat(4, Xrgb), 800, 600);
  TScreen screen(800, 600);
  TSurface back(800, 600);
  (void)scaler.Update(back, screen.Bytes(), screen.Pitch());
  for (int32_t y = 0; y < 600; y += 20) back.At(y, y) = 0x1234;
  std::vector<TRect> rects = scaler.Update(back, screen.Bytes(), screen.Pitch());
  ASSERT_EQ(rects.size(), 30u);
  for (size_t i = 0; i < rects.size(); ++i) {
    const int32_t at = int32_t(i) * 20;
    EXPECT_TRUE(Inside(Rect(at, at, at + 1, at + 1), rects[i])) << i;
    EXPECT_LE(rects[i].Width() * rects[i].Height(), 4) << i;
  }

  // A change on every row, each far from the one above: one rectangle around them all.
  for (int32_t y = 0; y < 600; ++y) back.At(y * 331 % 800, y) = 0x4321;
  rects = scaler.Update(back, screen.Bytes(), screen.Pitch());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(Inside(Rect(0, 0, 800, 600), rects[0]));
}

TEST(Scaler, LetterboxedScreenHasBlackBarsAndMapsThePointer) {
  const TScreenFormat f = MakeScreenFormat(4, Argb);
  TScaler scaler;
  scaler.SetScreen(1280, 720, f, 800, 600);
  TScreen screen(1280, 720);
  TSurface back(800, 600);
  back.Fill(RGB(255, 255, 255));
  (void)scaler.Update(back, screen.Bytes(), screen.Pitch());
  EXPECT_EQ(screen.At(0, 0), 0xFF000000u);       // bar: opaque black
  EXPECT_EQ(screen.At(1279, 719), 0xFF000000u);  // bar
  EXPECT_EQ(screen.At(160, 0), 0xFFFFFFFFu);     // picture
  EXPECT_EQ(screen.At(1119, 719), 0xFFFFFFFFu);
  EXPECT_EQ(screen.At(1120, 719), 0xFF000000u);

  EXPECT_EQ(scaler.Viewport(), Rect(160, 0, 1120, 720));
  EXPECT_EQ(scaler.ToSurface(160, 0), (TPoint{0, 0}));
  EXPECT_EQ(scaler.ToSurface(640, 360), (TPoint{400, 300}));
  EXPECT_EQ(scaler.ToSurface(1119, 719), (TPoint{799, 599}));
  EXPECT_EQ(scaler.ToSurface(10, -5), (TPoint{0, 0}));  // in a bar: the nearest edge
  EXPECT_EQ(scaler.ToSurface(1279, 9999), (TPoint{799, 599}));

  // A tall screen: bars above and below.
  scaler.SetScreen(800, 1000, f, 800, 600);
  TScreen tall(800, 1000);
  (void)scaler.Update(back, tall.Bytes(), tall.Pitch());
  EXPECT_EQ(tall.At(0, 0), 0xFF000000u);
  EXPECT_EQ(tall.At(799, 199), 0xFF000000u);
  EXPECT_EQ(tall.At(0, 200), 0xFFFFFFFFu);
  EXPECT_EQ(tall.At(799, 799), 0xFFFFFFFFu);
  EXPECT_EQ(tall.At(400, 800), 0xFF000000u);
  EXPECT_EQ(tall.At(799, 999), 0xFF000000u);
}

TEST(Scaler, NarrowerPixelsAndAShrunkenScreen) {
  // 16-bit screen at the surface's own size: a plain copy.
  {
    TScaler scaler;
    scaler.SetScreen(8, 4, MakeScreenFormat(2, Rgb565), 8, 4);
    std::vector<uint16_t> screen(8 * 4, 0xAAAA);
    const TSurface back = Pattern(8, 4);
    (void)scaler.Update(back, reinterpret_cast<uint8_t*>(screen.data()), 16);
    EXPECT_EQ(0, std::memcmp(screen.data(), back.Data(), screen.size() * 2));
  }
  // 24-bit screen with padded rows, half the size: every other pixel, three bytes each.
  {
    TScaler scaler;
    scaler.SetScreen(4, 2, MakeScreenFormat(3, Xrgb), 8, 4);
    std::vector<uint8_t> screen(2 * 16, 0xEE);
    const TSurface back = Pattern(8, 4);
    (void)scaler.Update(back, screen.data(), 16);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        const uint8_t* q = screen.data() + y * 16 + x * 3;
        const uint32_t got = q[0] | (q[1] << 8) | (q[2] << 16);
        EXPECT_EQ(got, Xrgb(GetRValue(PixelToColor(back.At(x * 2, y * 2))),
                            GetGValue(PixelToColor(back.At(x * 2, y * 2))),
                            GetBValue(PixelToColor(back.At(x * 2, y * 2))), 0))
            << x << "," << y;
      }
    EXPECT_EQ(screen[12], 0xEE);  // padding untouched
  }
}

}  // namespace
