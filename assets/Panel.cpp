// The cockpit: panel pieces, bar fills, the panel buttons, the text boxes with their OK and Cancel
// buttons, and the in-game menu with its four buttons (play::CloakOn .. play::Emblem).
#include <cmath>

#include "assets/Draft.h"
#include "assets/Pictures.h"
#include "assets/Type.h"

namespace art {
namespace {

// Draws the cockpit pieces and puts each into the catalogue that the caller passes in. Most
// pictures are built as a TDraft with bevelled plates stacked in drawing order, and Finish turns
// the stack into an image. Text, glows and icons are painted onto the finished image afterwards.
// PanelPictures stores every piece at its play index. Most are stored keyed; the rail and the bar
// fills are stored opaque. The four game-menu buttons take pairs of consecutive indices, plain
// then highlighted.
const TRgba Steel = Rgb(58, 58, 66);
const TRgba SteelDark = Rgb(30, 30, 36);
const TRgba SteelHi = Rgb(92, 90, 98);
const TRgba Bronze = Rgb(120, 84, 48);
const TRgba BronzeDark = Rgb(70, 48, 30);
const TRgba BronzeHi = Rgb(168, 124, 74);
// Parchment blends between these two colours.
const TRgba Plate = Rgb(232, 222, 196);  // the light plate under dark text
const TRgba PlateShade = Rgb(214, 202, 172);

const TFace Label{"DejaVu Sans", true, 11};
const TFace SmallLabel{"DejaVu Sans Condensed", true, 10};

// Metal with fine brushing along x.
TPaint Brushed(TRgba base, uint32_t seed, float amount = 0.08f) {
  return [=](float x, float y) {
    // Sampling x fifty times more slowly than y stretches the noise into streaks along x. If n
    // reaches ±0.5, the shade spans 1 ± amount.
    const float n = Fbm(x * 0.02f, y * 0.9f, seed, 3) - 0.5f;
    return Shade(base, 1 + n * amount * 2);
  };
}

// A light plate with a faint grain, as a paint.
TPaint Parchment(uint32_t seed) {
  return [=](float x, float y) {
    // The coarse grain and the long thin fibres shift the mix weight around 0.35, clamped to the
    // range between Plate and PlateShade.
    const float n = Fbm(x * 0.05f, y * 0.05f, seed, 4) - 0.5f;
    const float fibres = Fbm(x * 0.3f, y * 0.012f, seed + 9, 2) - 0.5f;
    return Mix(Plate, PlateShade, Clamp01(0.35f + n * 1.2f + fibres * 0.4f));
  };
}

void CenterText(TImage& img, const TFace& face, const std::string& text, float cx, float cy,
                const TPaint& fill, TRgba outline) {
  const int w = TextWidth(face, text);
  const TMask m = RenderText(face, text);
  // The text is centred by its advance width and mask height, with the corner rounded to a whole
  // pixel.
  Lettering(img, face, text, int(std::lround(cx - w / 2.0f)), int(std::lround(cy - m.H / 2.0f)), fill,
            outline, 1.0f);
}

// The look of a button state.
struct TButtonLook {
  TRgba Accent;  // the colour of its light
  // Lamp also moves the text right of the lamp; without it the text is centred on the whole
  // button.
  bool Lit;      // lit: the face glows and the lamp burns
  bool Lamp;     // draws an indicator lamp at the left
};

TImage Button(int w, int h, const std::string& text, const TButtonLook& look, const TFace& face = Label) {
  TDraft d(w, h, 0, 2);
  // The chamfer is capped at a quarter of the height: a 19-pixel button gets 4.75 instead of 5.
  const float cut = std::min(5.0f, h / 4.0f);
  d.Plate(Chamfer(0, 0, float(w), float(h), cut), SteelHi, SteelDark, 2.0f, 1.6f, 0.6f);
  const TRgba face0 = look.Lit ? Mix(Steel, look.Accent, 0.35f) : Rgb(40, 40, 48);
  const TRgba face1 = look.Lit ? Mix(SteelDark, look.Accent, 0.25f) : Rgb(24, 24, 30);
  // The recessed face is drawn in the draft's doubled coordinates; a lit face is tinted toward the
  // accent colour.
  d.R.Plate(d.Map(Chamfer(2.2f, 2.2f, w - 2.2f, h - 2.2f, cut - 1.2f)),
            Linear({0, 2.2f * 2}, face0, {0, (h - 2.2f) * 2}, face1), -1.2f * 2, 1.0f * 2, 0.3f);
  float textX = w / 2.0f;
  if (look.Lamp) {
    // For h 19 the radius is 3.8 and the lamp centre is at x 10.3.
    const float r = std::min(4.0f, h / 5.0f);
    const float lx = 6.5f + r, ly = h / 2.0f;
    d.Plate(Ellipse(lx, ly, r + 1.2f, r + 1.2f, 32), SteelDark, SteelHi, 1.0f, 1.0f, 0.6f);
    d.Plate(Ellipse(lx, ly, r, r, 32), look.Lit ? look.Accent : Shade(look.Accent, 0.22f),
            look.Lit ? look.Accent : Shade(look.Accent, 0.12f), 1.2f, r, 1.0f);
    if (look.Lit) {
      d.Lamp({lx, ly}, r * 1.6f, look.Accent, 0.7f);
      d.Lamp({lx - 0.6f, ly - 0.8f}, r * 0.5f, Rgb(255, 255, 255), 0.6f);
    }
    // The text is centred between the lamp's right edge and the button's right edge, plus one
    // pixel. For an 80 by 19 button: (10.3 + 3.8 + 80) / 2 + 1 ≈ 48.
    textX = (lx + r + w) / 2.0f + 1;
  }
  TImage img = d.Finish();
  if (look.Lit) {
    // Light spilling from the face.
    GlowLine(img, {6, h / 2.0f}, {w - 6.0f, h / 2.0f}, h / 3.0f, look.Accent, 0.12f);
  }
  // Buttons with empty text skip the lettering.
  if (!text.empty()) {
    const TRgba ink = look.Lit ? Mix(Rgb(255, 255, 255), look.Accent, 0.25f) : Rgb(176, 176, 186);
    CenterText(img, face, text, textX, h / 2.0f, Solid(ink), Rgb(8, 8, 10));
  }
  return img;
}

// A bronze-framed light plate: the text boxes.
TImage Box(int w, int h, uint32_t seed) {
  TDraft d(w, h, 0, 2);
  // The stack is an outer bronze frame, a sunken inner frame 4 pixels in, and the parchment face 9
  // pixels in, with four rivets 16 pixels from the sides.
  d.Plate(Chamfer(0, 0, float(w), float(h), 12), BronzeHi, BronzeDark, 3.0f, 2.5f, 0.6f);
  d.Plate(Chamfer(4, 4, w - 4.0f, h - 4.0f, 9), BronzeDark, Bronze, -1.0f, 1.2f, 0.5f);
  const TPoly inner = Chamfer(9, 9, w - 9.0f, h - 9.0f, 7);
  d.R.Plate(
      d.Map(inner), [&](float x, float y) { return Parchment(seed)(x / 2, y / 2); }, 0.8f * 2, 1.2f * 2,
      0.15f);
  // Rivets in the frame.
  for (float x : {16.0f, w - 16.0f})
    for (float y : {6.5f, h - 6.5f})
      d.Plate(Ellipse(x, y, 1.6f, 1.6f, 16), BronzeHi, Bronze, 1.0f, 1.4f, 0.9f);
  TImage img = d.Finish(1, 0.62f, 0.5f, 0.5f);
  return img;
}

// A dark metal slab shaped by the polygon, with a bevelled rim; the common stuff of the panel.
TImage Slab(int w, int h, const TPoly& shape, uint32_t seed, const std::function<void(TDraft&)>& extra = {}) {
  // The slab is drawn first. The optional extra callback adds plates on top before Finish, and
  // only while the draft is still open.
  TDraft d(w, h, 0, 2);
  d.R.Plate(
      d.Map(shape), [&](float x, float y) { return Brushed(Steel, seed)(x / 2, y / 2); }, 2.4f * 2, 2.0f * 2,
      0.55f);
  if (extra) extra(d);
  return d.Finish();
}

// A recessed trough for a bar.
void Trough(TDraft& d, float x0, float y0, float x1, float y1) {
  // The rim extends 1.5 pixels outside the given rectangle, and the dark recess fills the
  // rectangle exactly, so a bar of the rectangle's size sits inside the rim.
  d.Plate(Chamfer(x0 - 1.5f, y0 - 1.5f, x1 + 1.5f, y1 + 1.5f, 2), SteelHi, SteelDark, 0.6f, 0.8f, 0.6f);
  d.Plate(RectPoly(x0, y0, x1, y1), Rgb(10, 10, 14), Rgb(18, 18, 24), -1.6f, 0.8f, 0.2f);
}

// A flat bar fill with a bright middle (stretched by the game along its length).
TImage BarFill(TRgba dark, TRgba bright, bool vertical) {
  // The fill is 9 pixels across and 8 along. t is the position across the bar, and the profile
  // never varies along it, so stretching keeps it intact.
  const int across = 9, along = 8;
  TImage img(vertical ? across : along, vertical ? along : across);
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      const float t = ((vertical ? x : y) + 0.5f) / across;
      // The brightness peaks at t = 0.38. At the first row (t ≈ 0.056) k ≈ 0.54; at the last row
      // (t ≈ 0.944) the power exceeds 1 and the clamp makes it fully dark.
      const float k = 1 - std::pow(std::fabs(t - 0.38f) * 1.9f, 1.6f);
      TRgba c = Mix(dark, bright, Clamp01(k));
      // A white sheen is added near the top edge only, up to 0.2 at t ≈ 0.056.
      if (t < 0.2f) c = Mix(c, Rgb(255, 255, 255), (0.2f - t) * 1.4f);
      img.At(x, y) = c;
    }
  return img;
}

TImage IconBolt(TRgba c) {
  TDraft d(20, 15, 0, 3);
  d.Plate({{11, 0.5f}, {4, 8.5f}, {9, 8.5f}, {7, 14.5f}, {15, 5.5f}, {10, 5.5f}, {13, 0.5f}},
          Mix(c, Rgb(255, 255, 255), 0.3f), c, 1.2f, 1.0f, 0.8f);
  return d.Finish();
}

TImage IconShield(TRgba c) {
  TDraft d(20, 15, 0, 3);
  d.Plate({{10, 0.5f}, {16, 2.5f}, {15.5f, 8}, {10, 14.5f}, {4.5f, 8}, {4, 2.5f}},
          Mix(c, Rgb(255, 255, 255), 0.3f), c, 1.4f, 1.6f, 0.8f);
  return d.Finish();
}

TImage BottomPanel() {
  // The panel is 800 by 65. Comments give screen y minus 535, so the icons at screen y 553 and 572
  // land at rows 18 and 37.
  TDraft d(800, 65, 0, 2);
  // The deck: a long slab whose top edge rises toward the middle, dark and worn.
  const TPoly deck = {{0, 6}, {240, 6}, {252, 0}, {560, 0}, {572, 6}, {800, 6}, {800, 65}, {0, 65}};
  d.R.Plate(
      d.Map(deck), [&](float x, float y) { return Brushed(Steel, 3)(x / 2, y / 2); }, 2.4f * 2, 2.2f * 2,
      0.55f);
  d.Plate(RectPoly(0, 8, 800, 10), Bronze, BronzeDark, 0.6f, 0.5f, 0.8f);
  // Sockets behind the buttons and bars (screen y minus 535).
  d.Plate(Chamfer(246, 10, 420, 62, 4), SteelDark, Rgb(20, 20, 26), -1.4f, 1.2f, 0.4f);
  d.Plate(Chamfer(421, 17, 599, 60, 5), SteelDark, Rgb(20, 20, 26), -1.4f, 1.2f, 0.4f);
  d.Plate(Chamfer(606, 17, 784, 60, 5), SteelDark, Rgb(20, 20, 26), -1.4f, 1.2f, 0.4f);
  d.Plate(Chamfer(4, 14, 242, 56, 4), SteelDark, Rgb(22, 22, 28), -1.0f, 1.2f, 0.4f);
  for (float x : {12.0f, 238.0f, 430.0f, 596.0f, 616.0f, 788.0f})
    d.Plate(Ellipse(x, 61.5f, 1.6f, 1.6f, 16), SteelHi, Steel, 0.8f, 1.2f, 0.9f);
  for (float x : {120.0f, 680.0f}) d.Seam({x, 10}, {x, 14}, false);
  d.Lamp({250, 3}, 1.2f, Rgb(255, 60, 30), 0.8f);
  d.Lamp({562, 3}, 1.2f, Rgb(255, 60, 30), 0.8f);
  TImage img = d.Finish();
  Blit(img, IconBolt(Rgb(255, 190, 60)), 8, 553 - 535);
  Blit(img, IconShield(Rgb(90, 190, 255)), 8, 572 - 535);
  return img;
}

TImage HudPlate() {
  // Light plate under the score texts at (10,10), (10,22), (10,34).
  const int w = 160, h = 54;
  TDraft d(w, h, 0, 2);
  // The five-point outline clips the lower right corner by 12 pixels; the parchment inside follows
  // it 5 pixels in.
  d.Plate({{0, 0}, {w, 0}, {w, h - 12.0f}, {w - 12.0f, h}, {0, h}}, BronzeHi, BronzeDark, 2.4f, 2.0f, 0.6f);
  d.R.Plate(
      d.Map(TPoly{{5, 5}, {w - 5.0f, 5}, {w - 5.0f, h - 15.0f}, {w - 15.0f, h - 5.0f}, {5, h - 5.0f}}),
      [&](float x, float y) { return Parchment(21)(x / 2, y / 2); }, 0.8f * 2, 1.0f * 2, 0.15f);
  // Lit a little brighter than the boxes: the panel's text colour is the lighter of the two.
  return d.Finish(1, 0.74f, 0.42f, 0.5f);
}

TImage HudCrest() {
  // The top rail: from the score plate along the top edge to the housing at the right.
  const int w = 681, h = 8;
  TDraft d(w, h, 0, 2);
  // The rail is 8 pixels tall where it leaves the score plate (x < 152), then narrows to 6 pixels
  // after a step at x 152 to 160.
  d.Plate({{0, 0}, {w, 0}, {w - 6.0f, 6}, {160, 6}, {152, 8}, {0, 8}}, BronzeHi, BronzeDark, 1.6f, 1.2f,
          0.7f);
  d.Plate(RectPoly(166, 2, w - 12.0f, 3.2f), Rgb(40, 14, 12), Rgb(40, 14, 12), -0.4f, 0.3f, 0.4f);
  for (float x : {200.0f, 340.0f, 480.0f, 620.0f}) d.Lamp({x, 2.6f}, 1.0f, Rgb(255, 70, 30), 0.7f);
  return d.Finish();
}

TImage TopRight() {
  // Housing of the menu button at (689, 98), sitting on the hull bar column.
  const int w = 120, h = 148;
  // The extra callback adds the sunken socket of the menu button, a recessed panel above it and
  // two rivets.
  return Slab(w, h, {{30, 0}, {w, 0}, {w, h}, {80, h}, {80, 140}, {0, 140}, {0, 92}, {10, 40}}, 7,
              [&](TDraft& d) {
                d.Plate(Chamfer(6, 95, 113, 139, 5), SteelDark, Rgb(18, 18, 24), -1.4f, 1.2f, 0.4f);
                d.Plate({{34, 4}, {116, 4}, {116, 88}, {26, 88}, {14, 42}}, Rgb(36, 36, 42), Rgb(26, 26, 32),
                        -1.0f, 1.6f, 0.4f);
                d.Seam({84, 140}, {116, 140}, false);
                for (float y : {20.0f, 70.0f})
                  d.Plate(Ellipse(23, y, 1.6f, 1.6f, 16), SteelHi, Steel, 0.8f, 1.2f, 0.9f);
              });
}

TImage Emblem() {
  // The Vorkhan house crest: three red blades in a bronze ring.
  const int s = 76;
  TDraft d(s, s, 0, 3);
  d.Plate(Ellipse(38, 38, 37, 37, 96), BronzeHi, BronzeDark, 2.6f, 3.0f, 0.7f);
  d.Plate(Ellipse(38, 38, 31, 31, 96), Rgb(40, 20, 16), Rgb(24, 12, 10), -0.8f, 1.6f, 0.5f);
  for (int i = 0; i < 3; ++i) {
    // 2.0944 is a third of a turn and 1.5708 a quarter, so the blades stand 120 degrees apart. The
    // first points straight up, since y grows downward.
    const float a = float(i) * 2.0944f - 1.5708f;
    const float ca = std::cos(a), sa = std::sin(a);
    // The lambda rotates one blade shape about the centre (38, 38) by the blade's angle.
    auto rot = [&](float x, float y) { return TVec{38 + x * ca - y * sa, 38 + x * sa + y * ca}; };
    d.Plate({rot(6, 0), rot(14, -6), rot(29, -1), rot(14, 5)}, Rgb(200, 36, 26), Rgb(110, 14, 12), 2.2f, 1.5f,
            0.8f);
  }
  d.Plate(Ellipse(38, 38, 6, 6, 32), BronzeHi, Bronze, 2.0f, 2.5f, 0.9f);
  d.Lamp({38, 38}, 3.0f, Rgb(255, 80, 30), 0.5f);
  return d.Finish();
}

TImage HullFrame() {
  // The column under the hull bar (767..776 by 152..523).
  const int w = 28, h = 387;
  TDraft d(w, h, 0, 2);
  d.R.Plate(
      d.Map(TPoly{{0, 4}, {4, 0}, {w, 0}, {w, h}, {4, h}, {0, h - 4.0f}}),
      [&](float x, float y) { return Brushed(Steel, 11)(x / 2, y / 2); }, 2.2f * 2, 1.8f * 2, 0.55f);
  // The trough spans x 4 to 13, the 9-pixel width of the hull bar's column from 767 to 776.
  Trough(d, 4, 4, 13, 375);
  // Seams start at y 24 and repeat every 37.1 pixels below 370: ten seams.
  for (float y = 24; y < 370; y += 37.1f) d.Seam({15, y}, {24, y}, false, 0.6f, 0.6f);
  TImage img = d.Finish();
  // A red lamp marks the hull column.
  Glow(img, 8.5f, 381, 2.0f, 2.0f, Rgb(255, 60, 40), 0.9f);
  return img;
}

TImage RightRail() {
  const int w = 9, h = 397;
  TDraft d(w, h, 0, 2);
  // A plain steel strip with a bronze inlay inset 3 pixels from the sides and 6 from the ends. It
  // is stored opaque.
  d.Plate(RectPoly(0, 0, float(w), float(h)), Steel, SteelDark, 1.8f, 1.6f, 0.6f);
  d.Plate(RectPoly(3, 6, 6, h - 6.0f), Bronze, BronzeDark, 0.8f, 0.6f, 0.8f);
  return d.Finish();
}

TImage BarFrame() {
  // Under a bar of 203 by 9 at offset (3, 3).
  const int w = 209, h = 15;
  TDraft d(w, h, 0, 2);
  Trough(d, 3, 3, 206, 12);
  return d.Finish();
}

TImage GameMenu() {
  const int w = 400, h = 300;
  TDraft d(w, h, 0, 2);
  d.R.Plate(
      d.Map(Chamfer(0, 0, float(w), float(h), 18)),
      [&](float x, float y) { return Brushed(Steel, 17)(x / 2, y / 2); }, 3.0f * 2, 3.0f * 2, 0.55f);
  d.Plate(Chamfer(8, 8, w - 8.0f, h - 8.0f, 13), BronzeHi, BronzeDark, 0.8f, 1.0f, 0.7f);
  d.R.Plate(
      d.Map(Chamfer(11, 11, w - 11.0f, h - 11.0f, 11)),
      [&](float x, float y) { return Brushed(Rgb(40, 40, 48), 19)(x / 2, y / 2); }, -0.6f * 2, 1.0f * 2,
      0.5f);
  // Title plate and the sockets of the four buttons (at 94, 112 + 40 k; 212 by 34).
  d.Plate({{90, 24}, {310, 24}, {296, 84}, {104, 84}}, Rgb(44, 30, 24), Rgb(30, 20, 16), -1.0f, 1.5f, 0.5f);
  // Each socket is 218 by 40 at (91, 109 + 40 k), which is 3 pixels around a 212 by 34 button at
  // (94, 112 + 40 k).
  for (int k = 0; k < 4; ++k)
    d.Plate(Chamfer(91, 109.0f + 40 * k, 309, 149.0f + 40 * k, 5), SteelDark, Rgb(18, 18, 24), -1.2f, 1.0f,
            0.4f);
  for (float x : {24.0f, w - 24.0f})
    for (float y : {24.0f, h - 24.0f})
      d.Plate(Ellipse(x, y, 2.4f, 2.4f, 20), BronzeHi, Bronze, 1.2f, 1.8f, 0.9f);
  d.Lamp({200, 282}, 2.0f, Rgb(255, 60, 30), 0.9f);
  TImage img = d.Finish();
  // The title and subtitle are painted after Finish so they sit above the title plate's relief.
  CenterText(img, TFace{"DejaVu Serif Condensed", true, 26}, "GAME MENU", 200, 47,
             Linear({0, 34}, Rgb(255, 226, 170), {0, 62}, Rgb(196, 120, 60)), Rgb(10, 6, 4));
  CenterText(img, TFace{"DejaVu Sans", false, 11}, "the battle waits", 200, 72, Solid(Rgb(176, 160, 140)),
             Rgb(10, 6, 4));
  return img;
}

}  // namespace

void PanelPictures(TCatalogued<TBuilt>& out) {
  const TButtonLook off{Rgb(60, 220, 190), false, true};
  auto lit = [](TRgba accent) { return TButtonLook{accent, true, true}; };
  auto idle = [](TRgba accent) { return TButtonLook{accent, false, true}; };
  const TRgba teal = Rgb(60, 230, 200), orange = Rgb(255, 120, 50), red = Rgb(255, 70, 40),
              gold = Rgb(255, 196, 80), warp = Rgb(255, 226, 130);
  (void)off;
  // Each button is built twice from the same size and label, once lit and once idle, so the two
  // pictures swap in place.
  out.Put(play::CloakOn, StoreKeyed("CloakOn", Button(80, 19, "CLOAK", lit(teal), SmallLabel)));
  out.Put(play::CloakOff, StoreKeyed("CloakOff", Button(80, 19, "CLOAK", idle(teal), SmallLabel)));
  out.Put(play::ShieldsOn, StoreKeyed("ShieldsOn", Button(80, 19, "SHIELDS", lit(orange), SmallLabel)));
  out.Put(play::ShieldsOff, StoreKeyed("ShieldsOff", Button(80, 19, "SHIELDS", idle(orange), SmallLabel)));
  out.Put(play::Torpedo, StoreKeyed("Torpedo", Button(170, 36, "PHOTON TORPEDO", idle(red))));
  out.Put(play::TorpedoOpen, StoreKeyed("TorpedoOpen", Button(170, 36, "PHOTON TORPEDO", lit(red))));
  out.Put(play::Transport, StoreKeyed("Transport", Button(170, 36, "TRANSPORT", idle(gold))));
  out.Put(play::TransportOpen, StoreKeyed("TransportOpen", Button(170, 36, "TRANSPORT", lit(gold))));
  out.Put(play::GameMenu, StoreKeyed("GameMenu", Button(100, 38, "MENU", idle(Rgb(255, 150, 90)))));
  out.Put(play::GameMenuOpen, StoreKeyed("GameMenuOpen", Button(100, 38, "MENU", lit(Rgb(255, 150, 90)))));
  out.Put(play::WarpArmed, StoreKeyed("WarpArmed", Button(138, 26, "WARP READY", lit(warp))));
  out.Put(play::WarpIdle,
          StoreKeyed("WarpIdle", Button(138, 26, "WARP", TButtonLook{Rgb(120, 110, 90), false, true})));
  out.Put(play::Ok, StoreKeyed("Ok", Button(60, 26, "OK", TButtonLook{Rgb(255, 200, 120), true, false})));
  out.Put(play::Cancel,
          StoreKeyed("Cancel", Button(60, 26, "Cancel", TButtonLook{Rgb(150, 150, 160), false, false})));
  out.Put(play::BoxSmall, StoreKeyed("BoxSmall", Box(300, 252, 41)));
  out.Put(play::BoxLarge, StoreKeyed("BoxLarge", Box(500, 360, 43)));
  out.Put(play::HudPlate, StoreKeyed("HudPlate", HudPlate()));
  out.Put(play::HudCrest, StoreKeyed("HudCrest", HudCrest()));
  out.Put(play::TopRight, StoreKeyed("TopRight", TopRight()));
  out.Put(play::RightRail, StoreOpaque("RightRail", RightRail()));
  out.Put(play::BottomPanel, StoreKeyed("BottomPanel", BottomPanel()));
  out.Put(play::EnergyFrame, StoreKeyed("EnergyFrame", BarFrame()));
  out.Put(play::ShieldFrame, StoreKeyed("ShieldFrame", BarFrame()));
  out.Put(play::HullFrame, StoreKeyed("HullFrame", HullFrame()));
  out.Put(play::EnergyFill, StoreOpaque("EnergyFill", BarFill(Rgb(150, 70, 0), Rgb(255, 210, 80), false)));
  out.Put(play::ShieldFill, StoreOpaque("ShieldFill", BarFill(Rgb(0, 60, 150), Rgb(110, 210, 255), false)));
  out.Put(play::HullFill, StoreOpaque("HullFill", BarFill(Rgb(120, 10, 10), Rgb(255, 90, 60), true)));
  out.Put(play::GameMenuPanel, StoreKeyed("GameMenuPanel", GameMenu()));
  const char* labels[] = {"NEW GAME", "RESUME", "MAIN MENU", "EXIT GAME"};
  const char* names[] = {"MenuNewGame", "MenuResume", "MenuMainMenu", "MenuExit"};
  // Each button, then its highlighted picture.
  for (int i = 0; i < 4; ++i) {
    // The highlighted picture goes to plain + 1, so the play indices from MenuNewGame must run as
    // four consecutive plain and highlighted pairs.
    const int32_t plain = play::MenuNewGame + 2 * i;
    out.Put(plain,
            StoreKeyed(names[i], Button(212, 34, labels[i], TButtonLook{Rgb(255, 90, 50), false, false})));
    out.Put(plain + 1, StoreKeyed(std::string(names[i]) + "Hot",
                                  Button(212, 34, labels[i], TButtonLook{Rgb(255, 90, 50), true, false})));
  }
  out.Put(play::Emblem, StoreKeyed("Emblem", Emblem()));
}

}  // namespace art
