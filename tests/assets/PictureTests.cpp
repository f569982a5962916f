// The built picture archives against what the game addresses: indexes, patterns, sizes that make
// the panel and menus fit, keyed colours, and legible text colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CursorPictures.h"
#include "platform/Text.h"
#include "tests/assets/Built.h"

namespace {

using built::Menu;
using built::Play;

TRect Placed(TDXImageList& list, int32_t index, int32_t x, int32_t y) {
  const auto& it = list[index];
  return Rect(x, y, x + it.Width(), y + it.Height());
}

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

std::string Show(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

// A 24-bit BMP's pixels as 0xRRGGBB, top row first (the sprites are stored so).
std::vector<uint32_t> BmpPixels(const std::vector<uint8_t>& d, int32_t& w, int32_t& h) {
  auto u32 = [&](size_t o) {
    return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24;
  };
  const uint32_t offset = u32(10);
  w = int32_t(u32(18));
  h = int32_t(u32(22));
  const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
  std::vector<uint32_t> px;
  for (int32_t y = h - 1; y >= 0; --y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t o = offset + size_t(y) * row + size_t(x) * 3;
      px.push_back(uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 1]) << 8 | d[o]);
    }
  return px;
}

// Counts pixels brighter than a threshold in a region of a surface, leaving out the key's pixels.
int32_t BrightPixels(const TSurface& s, const TRect& r, int threshold, int32_t key = -1) {
  int32_t n = 0;
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x) {
      if (int32_t(s.At(x, y)) == key) continue;
      const TColor c = PixelToColor(s.At(x, y));
      if ((GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 > threshold) ++n;
    }
  return n;
}

TEST(PlayPictures, EveryIndexWithItsPatterns) {
  ASSERT_GE(Play().Count(), 54);
  for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(Play()[i].PatternCount(), 3) << "ship picture " << i;
  EXPECT_GE(Play()[15].PatternCount(), 3) << "stars";
  EXPECT_EQ(Play()[16].PatternCount(), 9) << "the explosion comes to rest on its ninth pattern";
  for (int32_t i = 17; i <= 53; ++i) EXPECT_EQ(Play()[i].PatternCount(), 1) << "panel picture " << i;
  // Each ship's three states, each button's two states: one size, so nothing jumps when they swap.
  for (auto [a, b] : std::vector<std::pair<int32_t, int32_t>>{{0, 1},
                                                              {0, 2},
                                                              {3, 4},
                                                              {3, 5},
                                                              {17, 18},
                                                              {19, 20},
                                                              {21, 22},
                                                              {23, 24},
                                                              {25, 26},
                                                              {27, 28},
                                                              {29, 30},
                                                              {45, 46},
                                                              {47, 48},
                                                              {49, 50},
                                                              {51, 52}}) {
    EXPECT_EQ(Play()[a].Width(), Play()[b].Width()) << a << " and " << b;
    EXPECT_EQ(Play()[a].Height(), Play()[b].Height()) << a << " and " << b;
  }
  EXPECT_GT(Play()[0].Width() * Play()[0].Height(), Play()[3].Width() * Play()[3].Height())
      << "heavy ship larger";
  // The heavy ship's two beams start 5 pixels in from its edges, 20 above its middle: on the ship.
  EXPECT_GT(Play()[0].Height() / 2 - 20, 0);
}

TEST(PlayPictures, PanelButtonsFitTheirPlaces) {
  struct TPlaced {
    int32_t Index, X, Y;
  };
  const std::vector<TPlaced> buttons = {{21, 425, 555}, {23, 610, 555}, {25, 689, 98},
                                        {18, 250, 548}, {20, 336, 548}, {28, 264, 568}};
  const std::vector<TRect> bars = {Rect(33, 556, 236, 565), Rect(33, 575, 236, 584),
                                   Rect(767, 152, 776, 523)};
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TRect r = Placed(Play(), buttons[i].Index, buttons[i].X, buttons[i].Y);
    EXPECT_TRUE(Inside(r, Rect(0, 0, 800, 600))) << buttons[i].Index << " " << Show(r);
    for (const TRect& bar : bars)
      EXPECT_FALSE(Overlap(r, bar)) << "button " << buttons[i].Index << " covers a bar";
    for (size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(Overlap(r, Placed(Play(), buttons[j].Index, buttons[j].X, buttons[j].Y)))
          << buttons[i].Index << " overlaps " << buttons[j].Index;
  }
  EXPECT_LE(Placed(Play(), 18, 250, 548).Bottom, 568) << "cloak ends above the warp button";
  EXPECT_LE(Placed(Play(), 20, 336, 548).Bottom, 568) << "shields end above the warp button";
  EXPECT_LE(Placed(Play(), 25, 689, 98).Bottom, 140) << "game-menu button";
  // The in-game menu's buttons lie on its picture and apart.
  const TRect menu = Placed(Play(), 44, 200, 88);
  for (int32_t k = 0; k < 4; ++k) {
    const TRect r = Placed(Play(), 45 + 2 * k, 294, 200 + 40 * k);
    EXPECT_TRUE(Inside(r, menu)) << Show(r);
    if (k < 3) {
      EXPECT_LE(r.Bottom, 240 + 40 * k);
    }
  }
  // OK 85 and Cancel 150 pixels left of a box's right edge, 40 above its bottom: inside and apart.
  for (int32_t box : {31, 32}) {
    const int32_t w = Play()[box].Width(), h = Play()[box].Height();
    const TRect ok = Placed(Play(), 29, w - 85, h - 40), cancel = Placed(Play(), 30, w - 150, h - 40);
    EXPECT_TRUE(Inside(ok, Rect(0, 0, w, h))) << "box " << box << " OK " << Show(ok);
    EXPECT_TRUE(Inside(cancel, Rect(0, 0, w, h))) << "box " << box << " Cancel " << Show(cancel);
    EXPECT_FALSE(Overlap(ok, cancel)) << "box " << box;
  }
}

TEST(PlayPictures, KeyedPixelsNeverLookLikeTheKey) {
  // The game compares keys in RGB565: a drawn pixel that lands on the key's value would vanish.
  const auto records = archive::ParsePictures(built::Bytes("GGraphics.dxg"), "GGraphics.dxg");
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    if (!r.Transparent || r.Encoding != archive::TEncoding::Bmp) continue;
    int32_t w = 0, h = 0;
    const auto px = BmpPixels(r.Data, w, h);
    const uint32_t key =
        (r.TransparentColor & 0xFF) << 16 | (r.TransparentColor & 0xFF00) | (r.TransparentColor >> 16 & 0xFF);
    const TPixel key565 = ColorToPixel(r.TransparentColor);
    int32_t keyed = 0, clashes = 0;
    for (uint32_t c : px) {
      const TColor ref = RGB(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
      if (c == key)
        ++keyed;
      else if (ColorToPixel(ref) == key565)
        ++clashes;
    }
    EXPECT_EQ(clashes, 0) << "picture " << i << " " << r.Name;
    if (i <= 10) {
      EXPECT_GT(keyed, 0) << "ship " << i << " has no transparent surround";
    }
  }
}

TEST(PlayPictures, BeamsAndExplosion) {
  // Beams are added to the surface: not keyed, a bright core that falls off to black at the sides.
  for (int32_t beam : {11, 12}) {
    const auto& it = Play()[beam];
    EXPECT_FALSE(it.Transparent());
    const TSurface& s = it.Picture();
    const int32_t y = s.Height() / 2;
    const TColor edge = PixelToColor(s.At(0, y)), core = PixelToColor(s.At(s.Width() / 2, y));
    EXPECT_LT(GetRValue(edge) + GetGValue(edge) + GetBValue(edge), 60) << beam;
    EXPECT_GT(GetRValue(core) + GetGValue(core) + GetBValue(core), 500) << beam;
  }
  // The explosion grows, then fades: its drawn area widens at first, its light dies at the end.
  const auto& ex = Play()[16];
  const TPixel key = ColorToPixel(ex.TransparentColor());
  auto drawn = [&](int32_t p) { return BrightPixels(ex.Picture(), ex.PatternRect(p), -1, key); };
  auto light = [&](int32_t p) {
    int64_t sum = 0;
    const TRect r = ex.PatternRect(p);
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x)
        if (ex.Picture().At(x, y) != key) {
          const TColor c = PixelToColor(ex.Picture().At(x, y));
          sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
        }
    return sum;
  };
  EXPECT_LT(drawn(0), drawn(2));
  EXPECT_LT(drawn(2), drawn(5));
  EXPECT_LT(light(8), light(2) / 4);
  EXPECT_LT(light(8), light(7));
}

TEST(PointerPictures, TwoKeyedPalettePictures) {
  TDXImageList list;
  list.LoadFromMemory(CursorPicturesArchive(), "pointer pictures");
  ASSERT_EQ(list.Count(), 2);
  const auto records = archive::ParsePictures(CursorPicturesArchive(), "pointer pictures");
  const TColor keys[] = {16515836, 15991548};
  const char* names[] = {"Cursor", "Cursor_Red"};
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(records[size_t(i)].Name, names[i]);
    EXPECT_EQ(list[i].Width(), 26);
    EXPECT_EQ(list[i].Height(), 25);
    EXPECT_TRUE(list[i].Transparent());
    EXPECT_EQ(list[i].TransparentColor(), keys[i]);
    const auto& d = records[size_t(i)].Data;
    ASSERT_GT(d.size(), 30u);
    EXPECT_EQ(d[28], 8) << "8 bits per pixel";
    // The hot spot (16, 16) is drawn, not transparent.
    EXPECT_NE(list[i].Picture().At(16, 16), ColorToPixel(keys[i]));
  }
}

TEST(MenuPictures, BackgroundsCheckBoxesAndHighlights) {
  ASSERT_GE(Menu().Count(), 12);
  const auto records = archive::ParsePictures(built::Bytes("MGraphics.dxg"), "MGraphics.dxg");
  for (int32_t i = 7; i <= 11; ++i) {
    EXPECT_EQ(Menu()[i].Width(), 810) << i;
    EXPECT_EQ(Menu()[i].Height(), 600) << i;
    EXPECT_EQ(records[size_t(i)].Encoding, archive::TEncoding::Jpeg) << i;
  }
  for (int32_t i : {5, 6}) {
    EXPECT_EQ(Menu()[i].Width(), 33);
    EXPECT_EQ(Menu()[i].Height(), 29);
  }
  // Each highlight beside its item: on screen, clear of every item of the main screen.
  const std::vector<TRect> items = {Rect(50, 180, 180, 205), Rect(590, 175, 740, 200),
                                    Rect(185, 250, 290, 275), Rect(40, 335, 170, 360),
                                    Rect(625, 325, 720, 350)};
  const TPoint at[] = {{251, 182}, {459, 177}, {369, 252}, {225, 336}, {537, 329}};
  for (int32_t i = 0; i < 5; ++i) {
    const TRect r = Placed(Menu(), i, at[i].X, at[i].Y);
    EXPECT_TRUE(Inside(r, Rect(0, 0, 800, 600))) << i;
    for (const TRect& item : items) EXPECT_FALSE(Overlap(r, item)) << "highlight " << i << " covers an item";
  }
}

TEST(MenuPictures, EverySpotShowsItsLabel) {
  // A label is light lettering inside the spot's rectangle (backgrounds stand at x -10).
  const std::vector<std::pair<int32_t, TRect>> spots = {
      {7, Rect(50, 180, 180, 205)},  {7, Rect(590, 175, 740, 200)}, {7, Rect(185, 250, 290, 275)},
      {7, Rect(40, 335, 170, 360)},  {7, Rect(625, 325, 720, 350)}, {8, Rect(37, 550, 333, 577)},
      {10, Rect(30, 554, 322, 578)}, {11, Rect(30, 535, 322, 561)}, {11, Rect(550, 535, 738, 561)},
      {9, Rect(20, 547, 309, 571)},  {9, Rect(230, 265, 505, 300)}};
  for (const auto& [screen, r] : spots) {
    const TRect shifted = Rect(r.Left + 10, r.Top, r.Right + 10, r.Bottom);
    const int32_t bright = BrightPixels(Menu()[screen].Picture(), shifted, 200);
    EXPECT_GT(bright, 40) << "screen " << screen << " spot " << Show(r);
    // Nothing of the label spills far out: the rows just outside the spot stay dark.
    const TRect below = Rect(shifted.Left, shifted.Bottom + 3, shifted.Right, shifted.Bottom + 5);
    EXPECT_LT(BrightPixels(Menu()[screen].Picture(), below, 200), 6)
        << "screen " << screen << " spot " << Show(r);
  }
}

TEST(Legibility, TextColoursOverLightPlates) {
  TSurface screen(800, 600);
  TCanvas canvas(screen);
  auto extent = [&](const std::string& face, int32_t size, const std::string& text) {
    canvas.Font.Name = face;
    canvas.Font.Size = size;
    return canvas.TextExtent(text);
  };
  // Panel texts in Verdana 8 over pictures 33 and 34 as the panel draws them.
  Play()[33].Draw(screen, 0, 0, 0);
  Play()[34].Draw(screen, 9, 0, 0);
  const char* lines[] = {"Score: -1234567", "Torpedos: 30", "FPS: 999"};
  for (int32_t i = 0; i < 3; ++i) {
    const TPoint e = extent("Verdana", 8, lines[i]);
    const TRect r = Rect(10, 10 + 12 * i, 10 + e.X, 10 + 12 * i + e.Y);
    EXPECT_GE(built::WorstContrast(screen, r, 0x333972), 4.5) << lines[i] << " " << Show(r);
  }
  // Box texts in 0x333300 over the whole text area of both boxes, down to the buttons.
  for (int32_t box : {31, 32}) {
    const auto& it = Play()[box];
    EXPECT_GE(built::WorstContrast(it.Picture(), Rect(20, 20, it.Width() - 20, it.Height() - 40), 0x333300),
              4.5)
        << box;
  }
  // The best score in Verdana 25 at (245, 213) over background 9, drawn at x -10.
  const TPoint e = extent("Verdana", 25, "-1234567");
  EXPECT_GE(built::WorstContrast(Menu()[9].Picture(), Rect(255, 213, 255 + e.X, 213 + e.Y), 4281649), 4.5);
}

}  // namespace
