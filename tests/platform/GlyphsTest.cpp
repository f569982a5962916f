// The glyph seam with a rasteriser of known coverage: where and how its coverage is drawn, which
// faces it is asked for, and canvas text with no rasteriser at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Glyphs.h"
#include "platform/Text.h"
#include "platform/backend/TtfGlyphs.h"

namespace {

// What the rasteriser was asked for, and how many of its faces are open.
struct TCalls {
  int32_t Opened = 0;
  int32_t Open = 0;
  int32_t Rendered = 0;
};

// Every text is a 4 by 3 box whose middle row has coverage 0, 255, 128, 0.
class TBoxFace : public TGlyphFace {
 public:
  explicit TBoxFace(TCalls& calls) : FCalls(calls) { ++FCalls.Open; }
  ~TBoxFace() override { --FCalls.Open; }
  bool Render(const std::string& text, TCoverage& coverage) override {
    ++FCalls.Rendered;
    coverage = TCoverage{4, 3, {0, 0, 0, 0, 0, 255, 128, 0, 0, 0, 0, 0}};
    return true;
  }
  bool Measure(const std::string& text, TPoint& size) override {
    size = TPoint{4, 3};
    return true;
  }

 private:
  TCalls& FCalls;
};

// "Verdana" and "Tahoma" are one file; "Missing" is none.
class TBoxRasteriser : public TGlyphRasteriser {
 public:
  explicit TBoxRasteriser(TCalls& calls) : FCalls(calls) {}
  TFontFace ResolveFace(const std::string& name, bool bold) override {
    return name == "Missing" ? TFontFace{} : TFontFace{"box.ttf", false};
  }
  std::unique_ptr<TGlyphFace> OpenFace(const TFontFace& face, int32_t size) override {
    ++FCalls.Opened;
    return std::make_unique<TBoxFace>(FCalls);
  }

 private:
  TCalls& FCalls;
};

class GlyphSeam : public ::testing::Test {
 protected:
  void SetUp() override { SetGlyphRasteriser(std::make_unique<TBoxRasteriser>(Calls)); }
  void TearDown() override {
    SetGlyphRasteriser(nullptr);
    UseTtfGlyphs();
  }

  void Write(const std::string& font, int32_t x, int32_t y, const std::string& text,
             TBrushStyle brush = TBrushStyle::bsClear) {
    TCanvas canvas(Surface);
    canvas.Brush.Style = brush;
    canvas.Brush.Color = 0x0000FF;
    canvas.Font = TFont{font, 8, false, 0xFFFFFF};
    canvas.TextOut(x, y, text);
  }

  TCalls Calls;
  TSurface Surface{20, 10};
};

TEST_F(GlyphSeam, CoverageLandsAtTheTextsPlaceInItsColour) {
  Write("Verdana", 5, 2, "Score: 0");
  const TPixel white = ColorToPixel(0xFFFFFF), half = ColorToPixel(0x7F7F7F);
  for (int32_t y = 0; y < Surface.Height(); ++y)
    for (int32_t x = 0; x < Surface.Width(); ++x) {
      const TPixel expected = (y == 3 && x == 6) ? white : (y == 3 && x == 7) ? half : 0;
      ASSERT_EQ(Surface.At(x, y), expected) << x << "," << y;
    }
  // A solid brush fills the whole box first; the box is what TextExtent gives.
  Surface.Fill(0);
  Write("Verdana", 5, 2, "Score: 0", TBrushStyle::bsSolid);
  TCanvas canvas(Surface);
  canvas.Font.Name = "Verdana";
  EXPECT_EQ(canvas.TextExtent("Score: 0"), (TPoint{4, 3}));
  const TPixel blue = ColorToPixel(0x0000FF);
  for (int32_t y = 0; y < Surface.Height(); ++y)
    for (int32_t x = 0; x < Surface.Width(); ++x) {
      if (y == 3 && x == 7) continue;  // half white over blue
      const bool inBox = x >= 5 && x < 9 && y >= 2 && y < 5;
      const TPixel expected = (y == 3 && x == 6) ? white : inBox ? blue : 0;
      ASSERT_EQ(Surface.At(x, y), expected) << x << "," << y;
    }
  EXPECT_NE(Surface.At(7, 3), blue);
  EXPECT_NE(Surface.At(7, 3), white);
}

TEST_F(GlyphSeam, OneFacePerFileAndSizeOneRenderingPerTextAndTheyGoWithTheirRasteriser) {
  Write("Verdana", 0, 0, "Score: 0");
  Write("Tahoma", 0, 0, "Score: 0");
  Write("Verdana", 0, 0, "Score: 0");
  Write("Missing", 0, 0, "Score: 0");  // no file: nothing opened, nothing drawn
  EXPECT_EQ(Calls.Opened, 1);
  EXPECT_EQ(Calls.Rendered, 1);
  EXPECT_EQ(ResolveFontFile("Verdana", false), "box.ttf");
  TCalls next;
  SetGlyphRasteriser(std::make_unique<TBoxRasteriser>(next));
  EXPECT_EQ(Calls.Open, 0);
  Write("Verdana", 0, 0, "Score: 0");
  EXPECT_EQ(next.Opened, 1);
  EXPECT_EQ(next.Rendered, 1);
}

TEST_F(GlyphSeam, WithoutARasteriserTextsAreRecordedButNothingIsDrawn) {
  SetGlyphRasteriser(nullptr);
  EXPECT_EQ(Calls.Open, 0);
  std::vector<std::string> seen;
  SetTextObserver([&](const TTextRecord& r) { seen.push_back(r.Text); });
  Write("Verdana", 5, 2, "Score: 0", TBrushStyle::bsSolid);
  SetTextObserver(nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{"Score: 0"});
  for (int32_t i = 0; i < Surface.Width() * Surface.Height(); ++i) ASSERT_EQ(Surface.Data()[i], 0) << i;
  EXPECT_EQ(ResolveFontFile("Verdana", false), "");
  TCanvas canvas(Surface);
  EXPECT_EQ(canvas.TextExtent("Score: 0"), (TPoint{0, 0}));
}

}  // namespace
