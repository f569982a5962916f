// The glyph seam with a rasteriser of known coverage: where and how its coverage is drawn, which
// faces it is asked for, and canvas text with no rasteriser at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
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

// Every text is the one coverage it is made with.
class TFixedFace : public TGlyphFace {
 public:
  explicit TFixedFace(TCoverage coverage) : FCoverage(std::move(coverage)) {}
  bool Render(const std::string& text, TCoverage& coverage) override {
    coverage = FCoverage;
    return true;
  }
  bool Measure(const std::string& text, TPoint& size) override {
    size = TPoint{FCoverage.W, FCoverage.H};
    return true;
  }

 private:
  TCoverage FCoverage;
};

class TFixedRasteriser : public TGlyphRasteriser {
 public:
  explicit TFixedRasteriser(TCoverage coverage) : FCoverage(std::move(coverage)) {}
  TFontFace ResolveFace(const std::string& name, bool bold) override { return TFontFace{"fixed.ttf", false}; }
  std::unique_ptr<TGlyphFace> OpenFace(const TFontFace& face, int32_t size) override {
    return std::make_unique<TFixedFace>(FCoverage);
  }

 private:
  TCoverage FCoverage;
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

TEST_F(GlyphSeam, CoverageBlendsAsEachPixelOnItsOwnWhereverTheTextIsCut) {
  // Gaps of every length between inked columns, coverage that rounds to none or to full, full runs.
  // '.' 0, '1' 3 (rounds to none), 'l' 40, 'h' 128, 'm' 200, 'F' 252 (rounds to full), 'f' 255.
  const std::vector<std::string> rows = {
      "........................................",  //
      ".f.......h........mmmm.1......ffffff....",  //
      "hlhlhlhlhlhlhlhlhlhlhlhlhlhlhlhlhlhlhlhl",  //
      "f.......f........f.........f..........F.",  //
      "...........................ll........1h.",  //
      "ffffffffffffffffffffffffffffffffffffffff",  //
      "1.......................................",  //
  };
  const std::string codes = ".1lhmFf";
  const uint8_t values[] = {0, 3, 40, 128, 200, 252, 255};
  TCoverage coverage{40, int32_t(rows.size()), {}};
  for (const std::string& row : rows) {
    ASSERT_EQ(row.size(), 40u);
    for (char c : row) coverage.Alpha.push_back(values[codes.find(c)]);
  }
  SetGlyphRasteriser(std::make_unique<TFixedRasteriser>(coverage));

  struct TCase {
    int32_t X, Y;
    TColor Color;
  };
  const TCase cases[] = {
      {5, 2, 0xFFFFFF},     // wholly inside
      {-13, -2, 0x7F3A91},  // cut at the left and top edges, inside a run of gaps
      {-38, 4, 0x000000},   // only the last two columns on the surface
      {27, 6, 0x20C0FF},    // cut at the right and bottom edges
      {44, -5, 0x0000FF},   // one column and one row left
  };
  TSurface background(48, 10);
  for (int32_t y = 0; y < background.Height(); ++y)
    for (int32_t x = 0; x < background.Width(); ++x)
      background.At(x, y) = TPixel((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 7);
  for (const TCase& c : cases) {
    Surface = background;
    TCanvas canvas(Surface);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = TFont{"Verdana", 8, false, c.Color};
    canvas.TextOut(c.X, c.Y, "any");
    // Each channel moves towards the colour's by the coverage in 32 steps, rounded down.
    const TPixel ink = ColorToPixel(c.Color);
    for (int32_t y = 0; y < background.Height(); ++y)
      for (int32_t x = 0; x < background.Width(); ++x) {
        const int32_t mx = x - c.X, my = y - c.Y;
        TPixel expected = background.At(x, y);
        if (mx >= 0 && mx < coverage.W && my >= 0 && my < coverage.H) {
          const uint32_t a = (coverage.Alpha[size_t(my * coverage.W + mx)] + 4u) >> 3;
          uint32_t out = 0;
          for (const auto& [shift, bits] : {std::pair{11, 31u}, {5, 63u}, {0, 31u}}) {
            const uint32_t from = (expected >> shift) & bits, to = (ink >> shift) & bits;
            out |= ((to * a + from * (32 - a)) >> 5) << shift;
          }
          expected = TPixel(out);
        }
        ASSERT_EQ(Surface.At(x, y), expected)
            << "text at " << c.X << "," << c.Y << ", pixel " << x << "," << y;
      }
  }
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
