// Canvas text: font resolution, the recorded texts, where and in what colour glyphs land, brushes,
// the rendering cache and clipping.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace {

// Text colour for panel writes; the glyph test allows each channel to exceed it by at most 4.
constexpr TColor PanelColor = 0x333972;

// Fixture whose Surface is 200 by 60 pixels, and which clears the process-wide text observer
// before and after each test.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The observer is global, so a callback left by an earlier test, still holding references to
    // that test's locals, must not fire here.
    SetTextObserver(nullptr);
    Surface.SetSize(200, 60);
  }
  void TearDown() override { SetTextObserver(nullptr); }

  // Writes text the way the panel does: clear brush, Verdana 8, no style.
  void Panel(TCanvas& canvas, int32_t x, int32_t y, const std::string& text, TColor color = PanelColor) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font.Name = "Verdana";
    canvas.Font.Size = 8;
    canvas.Font.Bold = false;
    canvas.Font.Color = color;
    canvas.TextOut(x, y, text);
  }

  // Copies Width times Height pixels starting at Data(), so the surface is read as one unpadded
  // block; comparing two vectors compares every pixel.
  static std::vector<TPixel> Pixels(const TSurface& s) {
    return {s.Data(), s.Data() + size_t(s.Width()) * size_t(s.Height())};
  }

  TSurface Surface;
};

// Each resolved file path must contain its expected fragment, and "courier new" shows that the
// family name's case does not matter; an unknown family still resolves to a non-empty path.
TEST(TextFonts, GameFontsResolveToInstalledLookAlikes) {
  struct TCase {
    const char* Name;
    bool Bold;
    const char* FileHas;
  };
  const TCase cases[] = {
      {"Courier New", false, "LiberationMono-Regular"},
      {"Courier New", true, "LiberationMono-Bold"},
      {"courier new", false, "LiberationMono"},
      {"Verdana", false, "DejaVuSans."},
      {"Verdana", true, "DejaVuSans-Bold"},
      {"MS Sans Serif", false, "LiberationSans-Regular"},
  };
  for (const TCase& c : cases) {
    const std::string file = ResolveFontFile(c.Name, c.Bold);
    EXPECT_NE(file.find(c.FileHas), std::string::npos) << c.Name << " bold " << c.Bold << ": " << file;
  }
  EXPECT_FALSE(ResolveFontFile("No Such Font Family 123", false).empty());
}

// Four TextOut calls must give four records, including one far off the surface, one at size 0 and
// one with an empty string.
TEST_F(TextTest, ObserverSeesEveryTextWithItsStyleEvenWhenNothingCanBeDrawn) {
  std::vector<TTextRecord> seen;
  SetTextObserver([&](const TTextRecord& r) { seen.push_back(r); });
  TCanvas canvas(Surface);
  Panel(canvas, 10, 22, "Torpedos: 5");
  // TFont's field order is Name, Size, Bold, Color, as the checks on seen[1] bear out.
  canvas.Font = TFont{"Courier New", 10, true, 0x333300};
  // Row 400 lies below the 60-row surface; the record keeps the coordinates as given.
  canvas.TextOut(-3, 400, "Best score");
  // Snapshot taken after the visible draw, so the size-0 and empty draws must leave the pixels
  // exactly as they are.
  const auto before = Pixels(Surface);
  canvas.Font.Size = 0;  // no font at this size: drawn as nothing, still seen
  canvas.TextOut(1, 2, "x");
  canvas.TextOut(1, 2, "");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].Text, "Torpedos: 5");
  EXPECT_EQ(seen[0].FontName, "Verdana");
  EXPECT_EQ(seen[0].Size, 8);
  EXPECT_FALSE(seen[0].Bold);
  EXPECT_EQ(seen[0].Color, PanelColor);
  EXPECT_EQ(seen[0].X, 10);
  EXPECT_EQ(seen[0].Y, 22);
  EXPECT_EQ(seen[1].FontName, "Courier New");
  EXPECT_TRUE(seen[1].Bold);
  EXPECT_EQ(seen[1].X, -3);
  EXPECT_EQ(seen[1].Y, 400);
  EXPECT_EQ(seen[2].Size, 0);
  EXPECT_EQ(Pixels(Surface), before);
}

TEST_F(TextTest, PanelTextLandsInsideItsBoxInItsColour) {
  TCanvas canvas(Surface);
  Panel(canvas, 10, 10, "Score: 0");
  // TextExtent measures with the canvas's current font, which here must be the one that drew.
  canvas.Font.Name = "Verdana";
  canvas.Font.Size = 8;
  const TPoint extent = canvas.TextExtent("Score: 0");
  EXPECT_GT(extent.X, 30);
  EXPECT_LT(extent.X, 80);
  EXPECT_GE(extent.Y, 10);
  EXPECT_LE(extent.Y, 16);
  const TRect box = Rect(10, 10, 10 + extent.X, 10 + extent.Y);
  int32_t changed = 0, full = 0;
  for (int32_t y = 0; y < Surface.Height(); ++y)
    for (int32_t x = 0; x < Surface.Width(); ++x) {
      const TPixel p = Surface.At(x, y);
      // The surface starts at zero, so any non-zero pixel was written by the text.
      if (p == 0) continue;
      ++changed;
      EXPECT_TRUE(PtInRect(box, TPoint{x, y})) << x << "," << y;
      // On black a glyph edge is the colour scaled down, never another hue.
      const TColor c = PixelToColor(p);
      EXPECT_LE(GetRValue(c), GetRValue(PanelColor) + 4);
      EXPECT_LE(GetGValue(c), GetGValue(PanelColor) + 4);
      EXPECT_LE(GetBValue(c), GetBValue(PanelColor) + 4);
      if (p == ColorToPixel(PanelColor)) ++full;
    }
  EXPECT_GT(changed, 40);
  EXPECT_GT(full, 5);
}

// The same string is drawn in white Courier New 10 on two surfaces, regular on one and bold on the
// other.
TEST_F(TextTest, BoldCoversMoreThanRegular) {
  TSurface bold(200, 60);
  TCanvas regularCanvas(Surface), boldCanvas(bold);
  for (TCanvas* c : {&regularCanvas, &boldCanvas}) {
    c->Brush.Style = TBrushStyle::bsClear;
    c->Font = TFont{"Courier New", 10, c == &boldCanvas, 0xFFFFFF};
    c->TextOut(5, 5, "Out of torpedos!!!");
  }
  const auto coverage = [](const TSurface& s) {
    long sum = 0;
    // Sums the five-bit field in bits 11 to 15 of each pixel; with white text every channel scales
    // together, so this sum measures how much the glyphs cover.
    for (int32_t i = 0; i < s.Width() * s.Height(); ++i) sum += (s.Data()[i] >> 11) & 31;
    return sum;
  };
  // Bold must cover more than 10% extra, in integer arithmetic: a regular sum of 1000 requires
  // more than 1100.
  EXPECT_GT(coverage(bold), coverage(Surface) * 11 / 10);
}

TEST_F(TextTest, SolidBrushFillsTheBoxClearBrushKeepsTheBackground) {
  const TColor green = 0x00FF00;
  TSurface solid(200, 60);
  Surface.Fill(green);
  solid.Fill(green);
  TCanvas clearCanvas(Surface), solidCanvas(solid);
  Panel(clearCanvas, 20, 20, "FPS: 60");
  solidCanvas.Brush.Style = TBrushStyle::bsSolid;
  solidCanvas.Brush.Color = 0xFFFFFF;
  solidCanvas.Font = TFont{"Verdana", 8, false, PanelColor};
  const TPoint e = solidCanvas.TextExtent("FPS: 60");
  solidCanvas.TextOut(20, 20, "FPS: 60");
  const TRect box = Rect(20, 20, 20 + e.X, 20 + e.Y);
  int32_t clearKept = 0, boxPixels = 0;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const bool inside = PtInRect(box, TPoint{x, y});
      // Outside the measured box neither canvas changes anything, so neither the glyphs nor the
      // brush fill go past the extent.
      if (!inside) {
        EXPECT_EQ(solid.At(x, y), ColorToPixel(green));
        EXPECT_EQ(Surface.At(x, y), ColorToPixel(green));
        continue;
      }
      ++boxPixels;
      // With the solid white brush every pixel in the box is overwritten, either by fill or by
      // glyph.
      EXPECT_NE(solid.At(x, y), ColorToPixel(green)) << x << "," << y;
      if (Surface.At(x, y) == ColorToPixel(green)) ++clearKept;
    }
  // With the clear brush most of the box stays green because glyphs are sparse, but not all of it.
  EXPECT_GT(clearKept, boxPixels / 2);
  EXPECT_LT(clearKept, boxPixels);
}

TEST_F(TextTest, CachedRenderingsRepeatExactlyAndKeepTextsAndColoursApart) {
  TCanvas canvas(Surface);
  Panel(canvas, 10, 10, "Score: 12345");
  const auto first = Pixels(Surface);
  Surface.Fill(0);
  // Drawing the same text again, and again after ClearTextCache, must reproduce the first pixels
  // exactly, so a fresh rendering and a reused one agree.
  Panel(canvas, 10, 10, "Score: 12345");
  EXPECT_EQ(Pixels(Surface), first);
  ClearTextCache();
  Surface.Fill(0);
  Panel(canvas, 10, 10, "Score: 12345");
  EXPECT_EQ(Pixels(Surface), first);

  Surface.Fill(0);
  // A text that differs by one digit must not be given the earlier rendering.
  Panel(canvas, 10, 10, "Score: 12346");
  EXPECT_NE(Pixels(Surface), first);

  // One mask serves every colour: blue text matches the blue channel of white text bit for bit.
  Surface.Fill(0);
  Panel(canvas, 10, 10, "Score: 12345", 0xFFFFFF);
  const auto white = Pixels(Surface);
  Surface.Fill(0);
  Panel(canvas, 10, 10, "Score: 12345", 0xFF0000);
  const auto blue = Pixels(Surface);
  // Masking the white result to its low five bits must give the blue result for every pixel.
  for (size_t i = 0; i < white.size(); ++i) ASSERT_EQ(blue[i], white[i] & 0x001F) << i;
  // Rules out a pass in which both drawings are blank.
  EXPECT_NE(blue, std::vector<TPixel>(blue.size(), 0));
}

TEST_F(TextTest, CacheStaysBoundedWhileTheScoreKeepsChanging) {
  TCanvas canvas(Surface);
  Panel(canvas, 10, 10, "Score: 0");
  const auto first = Pixels(Surface);
  // 2999 distinct texts, far more than the bound checked below, are drawn at another row.
  for (int i = 1; i < 3000; ++i) Panel(canvas, 10, 30, "Score: " + std::to_string(i));
  EXPECT_LE(CachedTextCount(), 512u);
  EXPECT_GT(CachedTextCount(), 0u);
  Surface.Fill(0);
  Panel(canvas, 10, 10, "Score: 0");  // evicted long ago: rendered anew, the same
  EXPECT_EQ(Pixels(Surface), first);
}

TEST_F(TextTest, TextPartlyOffTheSurfaceIsClippedToTheVisiblePart) {
  TSurface reference(200, 60);
  TCanvas refCanvas(reference), canvas(Surface);
  // The reference is drawn at (30,30) and the test canvas at (-4,-6), 34 and 36 pixels further
  // up-left; the loop bounds keep x+34 below 200 and y+36 below 60.
  Panel(refCanvas, 30, 30, "Score: -500");
  Panel(canvas, -4, -6, "Score: -500");
  for (int32_t y = 0; y + 36 < 60; ++y)
    for (int32_t x = 0; x + 34 < 200; ++x)
      ASSERT_EQ(Surface.At(x, y), reference.At(x + 34, y + 36)) << x << "," << y;

  Surface.Fill(0);
  // This draw touches only rows 55 and below; the next two use coordinates at the int32 limits and
  // must not touch any pixel.
  Panel(canvas, 190, 55, "Score: -500");
  Panel(canvas, INT32_MAX - 3, INT32_MIN + 1, "Score: -500");
  Panel(canvas, INT32_MIN, 0, "Score: -500");
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.TextOut(-30, 59, "Score: -500");  // only its box's top row, at the left edge, is on the surface
  for (int32_t y = 0; y < 55; ++y)
    for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(Surface.At(x, y), 0) << x << "," << y;
  // Brush.Color was never set, so the solid fill at the left end of row 59 is the default brush
  // colour.
  EXPECT_EQ(Surface.At(0, 59), ColorToPixel(TBrush{}.Color));
}

// Single-byte Latin-1 characters must draw visible pixels and have a width; Release must then put
// the font and the brush back to their default values.
TEST_F(TextTest, LatinOneCharactersAndReleaseBackToDefaults) {
  TCanvas canvas(Surface);
  Panel(canvas, 2, 2, "\xE9\xE8");  // Latin-1 accented letters
  EXPECT_NE(Pixels(Surface), std::vector<TPixel>(Surface.Width() * Surface.Height(), 0));
  EXPECT_GT(canvas.TextExtent("\xE9").X, 0);
  canvas.Release();
  EXPECT_EQ(canvas.Font.Name, TFont{}.Name);
  EXPECT_EQ(canvas.Font.Size, TFont{}.Size);
  EXPECT_EQ(canvas.Font.Color, TFont{}.Color);
  EXPECT_FALSE(canvas.Font.Bold);
  EXPECT_EQ(canvas.Brush.Style, TBrush{}.Style);
  EXPECT_EQ(canvas.Brush.Color, TBrush{}.Color);
}

}  // namespace
