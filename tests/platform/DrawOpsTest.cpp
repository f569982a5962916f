// Pixel-exact checks of the four draws of a picture item.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Images.h"
#include "tests/platform/ImagesFixtures.h"

namespace {

using fixtures::Grid;
using fixtures::PixelOf;
using fixtures::Show;
using Rows = std::vector<std::string>;

// Builds a picture item from character rows. A pattern side of 0 takes the picture's own side.
// With transparent set, key pixels, written '#' in these rows, stay out of every draw, as the
// keyed cases below show.
TPictureCollectionItem Item(const Rows& rows, bool transparent = true, int32_t pw = 0, int32_t ph = 0) {
  return TPictureCollectionItem("pic", Grid(rows), pw, ph, transparent, fixtures::Key);
}

// A blank destination of the given size.
TSurface Blank(int32_t w, int32_t h) { return TSurface(w, h); }

// The rows of `expected` placed at (left, top) of an otherwise blank w x h grid.
Rows Placed(int32_t w, int32_t h, int32_t left, int32_t top, const Rows& block) {
  // '.' is a blank pixel. The block is copied cell by cell to (left + c, top + r), so each call
  // keeps it inside the grid. An empty block gives the all-blank grid that stands for nothing
  // drawn.
  Rows out(size_t(h), std::string(size_t(w), '.'));
  for (size_t r = 0; r < block.size(); ++r)
    for (size_t c = 0; c < block[r].size(); ++c) out[size_t(top) + r][size_t(left) + c] = block[r][c];
  return out;
}

// Patterns are numbered row by row across the grid of whole patterns that fit. Indices outside
// 0..count-1 give an empty rectangle.
TEST(PictureItem, PatternGridAndSizes) {
  // 5x3 picture with 2x1 patterns: two columns, three rows of patterns; the fifth column is unused.
  const auto item = Item({"ABCDE", "FGHIJ", "KLMNO"}, false, 2, 1);
  EXPECT_EQ(item.Width(), 2);
  EXPECT_EQ(item.Height(), 1);
  EXPECT_EQ(item.PatternCount(), 6);
  // Index 3 with two patterns per row: column 3 % 2 = 1 spans x 2..4, and row 3 / 2 = 1 spans y
  // 1..2.
  EXPECT_EQ(item.PatternRect(3), Rect(2, 1, 4, 2));
  EXPECT_EQ(item.PatternRect(6), TRect{});
  EXPECT_EQ(item.PatternRect(-1), TRect{});

  const auto whole = Item({"ABC", "DEF"}, false);
  EXPECT_EQ(whole.Width(), 3);
  EXPECT_EQ(whole.Height(), 2);
  EXPECT_EQ(whole.PatternCount(), 1);

  // Only one side set: the other is the picture's.
  const auto strip = Item({"ABCDEF", "GHIJKL"}, false, 2, 0);
  EXPECT_EQ(strip.Height(), 2);
  EXPECT_EQ(strip.PatternCount(), 3);

  // A pattern larger than the picture gives no patterns at all.
  EXPECT_EQ(Item({"AB"}, false, 3, 1).PatternCount(), 0);
}

TEST(PlainDraw, KeyedAndUnkeyedPatterns) {
  // Two 3x2 patterns: pattern 0 is columns 0..2 and pattern 1 is columns 3..5. Drawn at (1, 1),
  // keyed '#' cells stay blank.
  const Rows pic = {"A#BC#D", "##BE#F"};
  TSurface d = Blank(5, 4);
  Item(pic, true, 3, 2).Draw(d, 1, 1, 1);
  EXPECT_EQ(Show(d), Placed(5, 4, 1, 1, {"C.D", "E.F"}));

  d = Blank(5, 4);
  Item(pic, false, 3, 2).Draw(d, 1, 1, 0);
  EXPECT_EQ(Show(d), Placed(5, 4, 1, 1, {"A#B", "##B"}));

  // Patterns outside 0..count-1 draw nothing.
  d = Blank(5, 4);
  // With 2 patterns, both index 2 and index -1 are out of range.
  Item(pic, true, 3, 2).Draw(d, 0, 0, 2);
  Item(pic, true, 3, 2).Draw(d, 0, 0, -1);
  EXPECT_EQ(Show(d), Placed(5, 4, 0, 0, {}));
}

TEST(PlainDraw, ClipsAtEveryEdge) {
  const Rows pic = {"AB#C", "D##E", "FGHI"};
  // Each case lists the unkeyed result; the keyed run turns each '#' into '.', since key pixels
  // leave the blank destination as it was. At (-2, 0) only picture columns 2 and 3 land, at x 0
  // and 1. The last four cases put the picture exactly one pixel past each edge.
  struct Case {
    int32_t x, y;
    Rows expected;
  } cases[] = {
      {-2, 0, {"#C...", "#E...", "HI...", "....."}},  {3, 1, {".....", "...AB", "...D#", "...FG"}},
      {1, -2, {".FGHI", ".....", ".....", "....."}},  {0, 3, {".....", ".....", ".....", "AB#C."}},
      {-1, -1, {"##E..", "GHI..", ".....", "....."}}, {5, 0, {".....", ".....", ".....", "....."}},
      {-4, 0, {".....", ".....", ".....", "....."}},  {0, 4, {".....", ".....", ".....", "....."}},
      {0, -3, {".....", ".....", ".....", "....."}},
  };
  for (bool keyed : {true, false})
    for (const auto& c : cases) {
      TSurface d = Blank(5, 4);
      Item(pic, keyed).Draw(d, c.x, c.y, 0);
      Rows expected = c.expected;
      if (keyed)
        for (auto& r : expected)
          for (auto& ch : r)
            if (ch == '#') ch = '.';
      EXPECT_EQ(Show(d), expected) << "at " << c.x << "," << c.y << (keyed ? " keyed" : "");
    }
}

TEST(PlainDraw, ExtremeCoordinatesDrawNothing) {
  TSurface d = Blank(4, 4);
  const auto item = Item({"AB", "CD"});
  // These calls put x + 2 or y + 2 beyond the int32 range, and the blank result shows that no part
  // of the picture wraps onto the surface.
  item.Draw(d, INT32_MAX, 0, 0);
  item.Draw(d, INT32_MIN, INT32_MIN, 0);
  item.Draw(d, 0, INT32_MAX - 1, 0);
  EXPECT_EQ(Show(d), Placed(4, 4, 0, 0, {}));
}

TEST(StretchDraw, ScalesByPixelCentres) {
  const auto item = Item({"AB#", "CDE"});
  TSurface d = Blank(7, 5);
  // Each destination pixel takes the source pixel under its centre. Column i of the 6-wide rect
  // maps to (i + 0.5) * 3 / 6, so columns 0 and 1 take A and columns 2 and 3 take B. The keyed '#'
  // leaves the top right blank.
  item.StretchDraw(d, Rect(1, 0, 7, 4), 0);  // 3x2 to 6x4
  EXPECT_EQ(Show(d), Placed(7, 5, 0, 0, {".AABB..", ".AABB..", ".CCDDEE", ".CCDDEE", "......."}));

  // 3 columns into 2: centres at 0.75 and 2.25 take columns 0 and 2; 2 rows into 1 take row 1.
  d = Blank(3, 2);
  Item({"ABC", "DEF"}).StretchDraw(d, Rect(0, 0, 2, 1), 0);
  EXPECT_EQ(Show(d), Rows({"DF.", "..."}));

  // 5 into 3: centres 5/6, 15/6, 25/6 take 0, 2, 4.
  d = Blank(3, 1);
  Item({"ABCDE"}).StretchDraw(d, Rect(0, 0, 3, 1), 0);
  EXPECT_EQ(Show(d), Rows({"ACE"}));
}

TEST(StretchDraw, EmptyRectOrBadPatternDrawsNothing) {
  // Four 1x1 patterns. A zero width, a zero height, and a rect whose right and bottom lie before
  // its left and top all draw nothing, as do patterns 4 and -1.
  const auto item = Item({"AB", "CD"}, false, 1, 1);
  TSurface d = Blank(4, 4);
  item.StretchDraw(d, Rect(0, 0, 0, 4), 0);
  item.StretchDraw(d, Rect(0, 3, 4, 3), 0);
  item.StretchDraw(d, Rect(3, 3, 1, 1), 0);
  item.StretchDraw(d, Rect(0, 0, 4, 4), 4);
  item.StretchDraw(d, Rect(0, 0, 4, 4), -1);
  EXPECT_EQ(Show(d), Placed(4, 4, 0, 0, {}));
  // Pattern 3 is the 'D' at column 1, row 1, stretched over the whole 4x4 surface.
  item.StretchDraw(d, Rect(0, 0, 4, 4), 3);
  EXPECT_EQ(Show(d), Rows(4, "DDDD"));
}

TEST(StretchDraw, ClippedPartMatchesUnclippedDraw) {
  const auto item = Item({"ABC#", "DEFG", "HI#J"});
  TSurface big = Blank(40, 40);
  item.StretchDraw(big, Rect(5, 7, 5 + 23, 7 + 17), 0);
  // The same draw seen through a 10x10 window at (12, 15) of the big one.
  TSurface small = Blank(10, 10);
  // The rect is shifted by (-12, -15), so most of it lies off the small surface. Every visible
  // pixel must still equal the big draw's, so which source pixel is chosen cannot depend on how
  // much of the rect is clipped.
  item.StretchDraw(small, Rect(5 - 12, 7 - 15, 5 + 23 - 12, 7 + 17 - 15), 0);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(small.At(x, y), big.At(x + 12, y + 15)) << x << "," << y;
}

// A 2x3 picture turned about (5, 5) on a 10x10 surface, unscaled.
struct TurnCase {
  // angle is in 256ths of a turn. cx and cy place the pivot as fractions of the drawn width and
  // height. left and top are where the expected block lands.
  int32_t angle;
  double cx, cy;
  int32_t left, top;
  Rows block;
};

class RotateQuarters : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RotateQuarters, PixelExact) {
  const auto& c = GetParam();
  const auto item = Item({"AB", "CD", "EF"});
  TSurface d = Blank(10, 10);
  // The picture point (cx·2, cy·3) goes to (5, 5). At angle 0 with cx = cy = 0.5 the top left
  // lands at (4, 3.5), so rows 3..5, whose centres are 3.5..5.5, show the picture.
  item.DrawRotate(d, 5, 5, 2, 3, 0, c.cx, c.cy, c.angle);
  EXPECT_EQ(Show(d), Placed(10, 10, c.left, c.top, c.block));

  // The additive variant at full weight on black gives the same picture.
  TSurface a = Blank(10, 10);
  // A weight of 255 adds the whole source, as WeightsAndSaturation shows, so on the blank surface
  // the sum equals the plain draw.
  item.DrawRotateAdd(a, 5, 5, 2, 3, 0, c.cx, c.cy, c.angle, 255);
  EXPECT_EQ(Show(a), Placed(10, 10, c.left, c.top, c.block));
}

INSTANTIATE_TEST_SUITE_P(Draws, RotateQuarters,
                         ::testing::Values(TurnCase{0, 0.5, 0.5, 4, 3, {"AB", "CD", "EF"}},
                                           TurnCase{64, 0.5, 0.5, 4, 4, {"ECA", "FDB"}},
                                           TurnCase{128, 0.5, 0.5, 4, 4, {"FE", "DC", "BA"}},
                                           TurnCase{192, 0.5, 0.5, 3, 4, {"BDF", "ACE"}},
                                           TurnCase{0, 0.5, 1.0, 4, 2, {"AB", "CD", "EF"}},
                                           TurnCase{64, 0.5, 1.0, 5, 4, {"ECA", "FDB"}},
                                           TurnCase{128, 0.5, 1.0, 4, 5, {"FE", "DC", "BA"}},
                                           TurnCase{192, 0.5, 1.0, 2, 4, {"BDF", "ACE"}},
                                           // The angle counts modulo 256, negative ones too.
                                           TurnCase{-64, 0.5, 0.5, 3, 4, {"BDF", "ACE"}},
                                           TurnCase{320, 0.5, 0.5, 4, 4, {"ECA", "FDB"}},
                                           TurnCase{-256, 0.5, 1.0, 4, 2, {"AB", "CD", "EF"}}));

TEST(DrawRotate, ScalesAlongTheTurnedAxes) {
  // A 1x2 picture scaled to 2x4 and turned a quarter about its top-left corner: it lies left of
  // the pivot, its top (A) towards the pivot.
  TSurface d = Blank(8, 8);
  // The picture point is (v, -u) in a 2x4 drawn size, so rows 5 and 6 and columns 1..4 are
  // covered. Column 4 has -u = 0.5, which is source row 0.5 * 2 / 4 = 0 (A); columns 1 and 2 reach
  // row 1 (B).
  Item({"A", "B"}).DrawRotate(d, 5, 5, 2, 4, 0, 0, 0, 64);
  EXPECT_EQ(Show(d), Placed(8, 8, 1, 5, {"BBAA", "BBAA"}));
}

TEST(DrawRotate, UprightWithCornerPivotEqualsStretchDraw) {
  const auto item = Item({"ABC#", "DEFG", "H#IJ"}, true);
  struct Size {
    int32_t x, y, w, h;
  } sizes[] = {{3, 4, 4, 3}, {2, 1, 9, 7}, {-3, 5, 3, 2}, {1, 1, 1, 1}, {6, -2, 13, 5}, {0, 0, 2, 11}};
  for (const auto& s : sizes) {
    TSurface a = Blank(16, 12), b = Blank(16, 12);
    // Angle 0 about the top-left corner maps each pixel centre straight into the w x h rect, just
    // as StretchDraw maps it. Both must agree pixel for pixel, including rects partly off the
    // surface.
    item.DrawRotate(a, s.x, s.y, s.w, s.h, 0, 0, 0, 0);
    item.StretchDraw(b, Rect(s.x, s.y, s.x + s.w, s.y + s.h), 0);
    EXPECT_EQ(Show(a), Show(b)) << s.w << "x" << s.h;
  }
}

TEST(DrawRotate, NothingForEmptySizeOrBadPattern) {
  const auto item = Item({"AB", "CD"});
  TSurface d = Blank(8, 8);
  for (int32_t angle : {0, 30, 64}) {
    // The item is one 2x2 pattern, so patterns 1 and -1 are out of range. Zero and negative sizes
    // draw nothing at any of these angles.
    item.DrawRotate(d, 4, 4, 0, 3, 0, 0.5, 0.5, angle);
    item.DrawRotate(d, 4, 4, 3, 0, 0, 0.5, 0.5, angle);
    item.DrawRotate(d, 4, 4, -3, 3, 0, 0.5, 0.5, angle);
    item.DrawRotate(d, 4, 4, 3, 3, 1, 0.5, 0.5, angle);
    item.DrawRotateAdd(d, 4, 4, 0, 3, 0, 0.5, 0.5, angle, 255);
    item.DrawRotateAdd(d, 4, 4, 3, -1, 0, 0.5, 0.5, angle, 255);
    item.DrawRotateAdd(d, 4, 4, 3, 3, -1, 0.5, 0.5, angle, 255);
  }
  EXPECT_EQ(Show(d), Placed(8, 8, 0, 0, {}));
}

// Where the picture point that a destination pixel centre maps to lies, in source pixels, computed
// directly per pixel; `sure` is false when it lies too near an edge for rounding to decide.
struct Probe {
  bool inside = false, sure = true;
  int32_t sx = 0, sy = 0;
};

Probe Reference(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pw, int32_t ph,
                double cx, double cy, int32_t angle) {
  // angle & 255 keeps negative angles in range: -37 & 255 = 219, the same point of the turn.
  const long double t = (angle & 255) * 2 * 3.14159265358979323846L / 256;
  const long double u = px + 0.5L - x, v = py + 0.5L - y;
  // u, v is the pixel centre relative to the pivot. Turning it back by the angle and adding the
  // pivot's place cx·w, cy·h gives the point in the w x h drawn rect.
  const long double a = std::cos(t) * u + std::sin(t) * v + cx * w;
  const long double b = -std::sin(t) * u + std::cos(t) * v + cy * h;
  // Scaling by pw / w gives source pixels: with w = 12 and pw = 5, a = 6 lands at 2.5, which is
  // column 2.
  const long double fa = a * pw / w, fb = b * ph / h;
  Probe p;
  p.inside = a >= 0 && a < w && b >= 0 && b < h;
  // Points within 1e-3 of a whole number are left unchecked, since the tested draw's rounding may
  // fall on either side there.
  auto near = [](long double f) { return std::fabs(f - std::nearbyint(f)) < 1e-3L; };
  p.sure = !near(fa) && !near(fb);
  p.sx = int32_t(std::floor(fa));
  p.sy = int32_t(std::floor(fb));
  return p;
}

TEST(DrawRotate, AnyAngleMatchesDirectMapping) {
  const Rows pic = {"ABCDE", "FGHIJ", "KLMNO", "PQRST"};
  const auto item = Item(pic, false);
  struct Case {
    int32_t x, y, w, h;
    double cx, cy;
    int32_t angle;
  } cases[] = {{20, 20, 5, 4, 0.5, 0.5, 1},   {20, 20, 5, 4, 0.5, 0.5, 30},  {20, 20, 12, 9, 0.5, 0.5, 100},
               {20, 35, 4, 30, 0.5, 1.0, 21}, {3, 4, 30, 7, 0.2, 0.7, 200},  {38, 2, 9, 40, 0.5, 1.0, -37},
               {20, 20, 3, 2, 0, 0, 255},     {-5, 20, 40, 3, 0.5, 0.5, 160}};
  for (const auto& c : cases) {
    TSurface d = Blank(40, 40);
    item.DrawRotate(d, c.x, c.y, c.w, c.h, 0, c.cx, c.cy, c.angle);
    const Rows shown = Show(d);
    int drawn = 0;
    for (int32_t py = 0; py < 40; ++py)
      for (int32_t px = 0; px < 40; ++px) {
        const Probe p = Reference(px, py, c.x, c.y, c.w, c.h, 5, 4, c.cx, c.cy, c.angle);
        if (!p.sure) continue;
        const char want = p.inside ? pic[size_t(p.sy)][size_t(p.sx)] : '.';
        ASSERT_EQ(shown[size_t(py)][size_t(px)], want)
            << "angle " << c.angle << " size " << c.w << "x" << c.h << " at " << px << "," << py;
        drawn += p.inside;
      }
    // Each case must cover at least one checked pixel, so a draw that shows nothing cannot pass.
    EXPECT_GT(drawn, 0) << "angle " << c.angle;
  }
}

TEST(DrawRotate, KeyedPixelsStayOut) {
  TSurface d = Blank(12, 12);
  d.Fill(PixelToColor(PixelOf('Z')));
  // Each '#' is the key. A quarter turn at natural size and an eighth turn scaled to 6x4 must both
  // leave them out, so none shows over the 'Z' fill.
  Item({"#A#", "AAA"}).DrawRotate(d, 6, 6, 3, 2, 0, 0.5, 0.5, 64);
  Item({"#A#", "AAA"}).DrawRotate(d, 6, 6, 6, 4, 0, 0.5, 0.5, 32);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) EXPECT_NE(d.At(x, y), PixelOf('#'));
}

// Packs 5-6-5 pixels: red in bits 11..15, green in 5..10, blue in 0..4, so the channels top out at
// 31, 63 and 31.
constexpr TPixel Pix(int r, int g, int b) { return TPixel((r << 11) | (g << 5) | b); }

TEST(DrawRotateAdd, WeightsAndSaturation) {
  struct Case {
    int32_t weight;
    TPixel under, source, expected;
  } cases[] = {
      {255, Pix(20, 40, 10), Pix(15, 30, 30), Pix(31, 63, 31)},  // each channel saturates
      {300, Pix(1, 2, 3), Pix(4, 5, 6), Pix(5, 7, 9)},
      {255, Pix(1, 2, 3), Pix(4, 5, 6), Pix(5, 7, 9)},
      {254, Pix(1, 2, 3), Pix(4, 5, 6), Pix(4, 6, 8)},  // 4*254/256 = 3 ...
      {128, Pix(20, 40, 10), Pix(15, 30, 31), Pix(27, 55, 25)},
      {1, Pix(20, 40, 10), Pix(31, 63, 31), Pix(20, 40, 10)},
      {0, Pix(20, 40, 10), Pix(31, 63, 31), Pix(20, 40, 10)},
      {-5, Pix(20, 40, 10), Pix(31, 63, 31), Pix(20, 40, 10)},
  };
  // At weight 128, red 15 adds 7 to 20 (27), green 30 adds 15 to 40 (55), and blue 31 adds 15 to
  // 10 (25). Weight 1 rounds every addition to 0, 0 and -5 add nothing, and 300 adds as 255 does.
  for (const auto& c : cases)
    for (int32_t angle : {0, 64, 10}) {
      TSurface pic(2, 2);
      for (int32_t i = 0; i < 4; ++i) pic.Data()[i] = c.source;
      const TPictureCollectionItem item("add", std::move(pic), 0, 0, false, 0);
      TSurface d(6, 6);
      for (int32_t i = 0; i < 36; ++i) d.Data()[i] = c.under;
      item.DrawRotateAdd(d, 3, 3, 2, 2, 0, 0.5, 0.5, angle, c.weight);
      // (3, 3) lies under the 2x2 drawn about the pivot at (3, 3) at each of the three angles,
      // while the corner (0, 0) stays outside.
      EXPECT_EQ(d.At(3, 3), c.expected) << "weight " << c.weight << " angle " << angle;
      EXPECT_EQ(d.At(0, 0), c.under);
    }
}

TEST(DrawRotateAdd, KeyAddsNothingOnlyWhenTransparent) {
  const TPixel key = ColorToPixel(fixtures::Key), under = Pix(0, 1, 0);
  for (bool transparent : {true, false}) {
    TSurface pic(1, 1);
    pic.At(0, 0) = key;
    const TPictureCollectionItem item("add", std::move(pic), 0, 0, transparent, fixtures::Key);
    // Scaled to 3x3 over a 4x4 surface of `under`.
    TSurface d(4, 4);
    for (int32_t i = 0; i < 16; ++i) d.Data()[i] = under;
    // Scaled to 3x3 at (1, 1) with the corner pivot and no turn, so the pixels whose column and
    // row both run from 1 to 3 are covered.
    item.DrawRotateAdd(d, 1, 1, 3, 3, 0, 0, 0, 0, 255);
    for (int32_t i = 0; i < 16; ++i) {
      const bool covered = i % 4 >= 1 && i / 4 >= 1;
      // Opaque, the key is added like any colour and saturates to the expected sum; transparent,
      // it adds nothing.
      EXPECT_EQ(d.Data()[i], covered && !transparent ? Pix(31, 1, 31) : under) << i;
    }
  }
}

}  // namespace
