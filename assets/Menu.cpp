// The menu pictures: five backgrounds of 810 by 600 (drawn at x -10, so screen x + 10 is picture x),
// the five item highlights and the two check boxes.
#include <cmath>
#include <future>
#include <tuple>

#include "assets/Draft.h"
#include "assets/Pictures.h"
#include "assets/Type.h"

namespace art {
namespace {

// Draws the menu artwork and collects it in the catalogue for "MGraphics.dxg". Each background
// starts from the procedural star field of Space, then gets planets, a bronze heading, dark text
// panels, lettering and labelled plates; helpers take screen coordinates and add Shift themselves.
// The highlights and check boxes are small keyed pictures made directly. MenuPictures stores the
// small pictures one by one, then renders the five backgrounds on separate threads that each call
// Put on the same catalogue with a JPEG, and calls Take only after every thread has finished.
constexpr int BgW = 810, BgH = 600;
constexpr int Shift = 10;  // the backgrounds stand 10 pixels left of the screen

const TRgba Ink = Rgb(236, 228, 214);  // light lettering on the dark screens
const TRgba InkDim = Rgb(188, 178, 164);
const TRgba Outline = Rgb(8, 6, 6);
const TRgba Ember = Rgb(255, 90, 40);
const TRgba Gold = Rgb(255, 214, 140);

const TFace ItemFace{"DejaVu Sans", true, 15};
const TFace BodyFace{"DejaVu Sans", false, 14};
const TFace BodyBold{"DejaVu Sans", true, 14};
const TFace TitleFace{"DejaVu Serif Condensed", true, 58};
const TFace HeadFace{"DejaVu Serif Condensed", true, 34};

// A screen rectangle (left, top, right, bottom).
struct TSpot {
  // R and B are exclusive edges: SpotPlate uses R - L and B - T as the size, so {50, 180, 180,
  // 205} gives a plate 130 by 25.
  int L, T, R, B;
};

// Deep space: a black field with nebula clouds of two colours and three layers of stars.
TImage Space(uint32_t seed, TRgba hueA, TRgba hueB) {
  // The first pass sets every pixel from noise; the second scatters stars over it. The same seed
  // always gives the same field.
  TImage img(BgW, BgH);
  for (int y = 0; y < BgH; ++y)
    for (int x = 0; x < BgW; ++x) {
      // Dividing by 260 sets the noise features at a scale of a few hundred pixels; the dust layer
      // uses three times that frequency for finer lanes.
      const float fx = x / 260.0f, fy = y / 260.0f;
      // The warp value offsets the inputs of both cloud fields, so the clouds curl instead of
      // following the plain noise grid.
      const float warp = Fbm(fx * 0.7f, fy * 0.7f, seed + 1, 3);
      const float a = Fbm(fx + warp * 1.6f, fy - warp, seed + 2, 5);
      const float b = Fbm(fx * 1.3f - warp, fy * 1.3f + warp * 0.8f, seed + 3, 5);
      // The Smooth ranges decide how much of each noise field becomes glowing cloud; different
      // ranges and seeds keep the two colours apart.
      const float da = Smooth(0.45f, 0.85f, a), db = Smooth(0.5f, 0.9f, b);
      const float dust = Smooth(0.35f, 0.75f, Fbm(fx * 3, fy * 3, seed + 4, 4));
      TRgba c = Rgb(3, 3, 8);
      // The two hues are added on top of the near-black base at up to 0.45 and 0.35 of their
      // strength, so overlapping clouds brighten instead of replacing each other.
      c = {c.R + hueA.R * da * 0.45f, c.G + hueA.G * da * 0.45f, c.B + hueA.B * da * 0.45f, 1};
      c = {c.R + hueB.R * db * 0.35f, c.G + hueB.G * db * 0.35f, c.B + hueB.B * db * 0.35f, 1};
      // Dark lanes of dust across the glow.
      c = Shade(c, 1 - dust * 0.5f);
      img.At(x, y) = c;
    }
  for (int i = 0; i < 900; ++i) {
    // Each star reads four Hash01 channels of its index (x, y, magnitude, tint), so the stars stay
    // where they are when other drawing changes.
    const float x = Hash01(uint32_t(i), 1, seed) * BgW, y = Hash01(uint32_t(i), 2, seed) * BgH;
    const float m = Hash01(uint32_t(i), 3, seed);
    // Cubing m keeps most stars faint: m = 0.5 gives k = 0.25 + 0.75 * 0.125 ≈ 0.34, while m = 1
    // gives full strength.
    const float k = 0.25f + 0.75f * m * m * m;
    const TRgba tint = Mix(Rgb(200, 210, 255), Rgb(255, 230, 200), Hash01(uint32_t(i), 4, seed));
    Glow(img, x, y, 0.55f + m * 0.5f, 0.55f + m * 0.5f, tint, k);
    // Only the brightest stars get a cross of two 14-pixel glow lines.
    if (m > 0.985f) {
      GlowLine(img, {x - 7, y}, {x + 7, y}, 0.4f, tint, 0.35f);
      GlowLine(img, {x, y - 7}, {x, y + 7}, 0.4f, tint, 0.35f);
    }
  }
  return img;
}

// A planet with an atmosphere rim, lit from the upper left.
void Planet(TImage& img, float cx, float cy, float r, TRgba lit, TRgba dark, uint32_t seed) {
  // The loop covers the disk's box plus 8 pixels on every side so that the rim glow outside the
  // disk is painted too; Inside skips the pixels off the picture.
  for (int y = int(cy - r - 8); y < int(cy + r + 8); ++y)
    for (int x = int(cx - r - 8); x < int(cx + r + 8); ++x) {
      if (!img.Inside(x, y)) continue;
      // dx and dy are measured from the pixel centre and divided by the radius, so d = 1 is
      // exactly the planet's edge.
      const float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
      const float d2 = dx * dx + dy * dy;
      const float d = std::sqrt(d2);
      if (d < 1) {
        // nz is the sphere's height at this point. The light weights favour negative dx and dy
        // (upper left) plus the face toward the viewer.
        const float nz = std::sqrt(1 - d2);
        const float l = Clamp01(-dx * 0.6f - dy * 0.5f + nz * 0.62f);
        const float bands = Fbm(dx * 3 + dy * 0.6f, dy * 9, seed, 5);
        TRgba c = Mix(dark, lit, Clamp01(bands * 1.2f - 0.1f));
        // Squaring the light darkens the terminator quickly; the 0.05 floor keeps the night side
        // from going fully black.
        c = Shade(c, 0.05f + 0.95f * l * l);
        // Alpha (1 - d) * r fades the edge over about one pixel: half a pixel inside the edge
        // gives 0.5.
        img.Over(x, y, c, Clamp01((1 - d) * r));
      }
      // (d - 1) * r is the distance from the edge in pixels, so the Gaussian falls to e^-1 four
      // pixels away on either side. The second factor keeps the rim on the lit upper-left side. It
      // is added both inside and outside the disk.
      const float rim = std::exp(-std::pow((d - 1) * r / 4, 2)) * Clamp01(-dx * 0.7f - dy * 0.6f + 0.3f);
      img.Add(x, y, lit, rim * 0.55f);
    }
}

// A bevelled dark-metal plate with its label: a menu spot.
void SpotPlate(TImage& img, const TSpot& s, const std::string& label, TRgba accent,
               const TFace& face = ItemFace) {
  const int w = s.R - s.L, h = s.B - s.T;
  // The plate is drawn at its own size, then blitted at the spot's corner. The thin accent strip
  // sits along the bottom, 6 pixels in from each side.
  TDraft d(w, h, 0, 2);
  d.Plate(Chamfer(0, 0, float(w), float(h), 6), Rgb(96, 92, 98), Rgb(28, 28, 34), 2.0f, 1.5f, 0.6f);
  d.Plate(Chamfer(2, 2, w - 2.0f, h - 2.0f, 5), Rgb(46, 44, 52, 0.92f), Rgb(22, 22, 28, 0.92f), -0.8f, 1.0f,
          0.4f);
  d.Plate(RectPoly(6, h - 4.0f, w - 6.0f, h - 3.0f), accent, accent, 0.3f, 0.3f, 0.5f);
  TImage p = d.Finish();
  const int tw = TextWidth(face, label);
  const TMask m = RenderText(face, label);
  // The label is centred horizontally by its advance width and vertically by its rendered mask
  // height, raised one pixel.
  Lettering(p, face, label, (w - tw) / 2, (h - m.H) / 2 - 1,
            Linear({0, 0}, Rgb(255, 250, 240), {0, float(h)}, Gold), Outline, 1.0f);
  // Spots are in screen coordinates, so Shift is added here and only here.
  Blit(img, p, s.L + Shift, s.T);
}

// A large heading in embossed bronze, centred on screen x cx.
void Heading(TImage& img, const TFace& face, const std::string& text, int cx, int y) {
  const TMask m = RenderText(face, text);
  const int pad = 6;
  // The relief is the glyph mask plus 6 pixels of padding on every side, so the bevel and lighting
  // have room beyond the letter edges.
  TRelief r(m.W + 2 * pad, m.H + 2 * pad);
  const TMask soft = Spread(m, 1.5f);
  // Spread returns a larger mask; half the growth re-centres it on the sharp mask so the soft and
  // sharp heights line up.
  const int sp = (soft.W - m.W) / 2;
  for (int j = 0; j < r.H; ++j)
    for (int i = 0; i < r.W; ++i) {
      const float a = m.At(i - pad, j - pad);
      const float h = soft.At(i - pad + sp, j - pad + sp);
      // The height is the sharp letters plus a blurred shoulder, giving rounded bevels with a flat
      // top.
      r.Height[size_t(j) * size_t(r.W) + size_t(i)] = h * 2.5f + a * 2.5f;
      r.Gloss[size_t(j) * size_t(r.W) + size_t(i)] = 0.9f;
      // The bronze runs from light at the top row to dark at the bottom, covering only the pixels
      // inside the letters.
      if (a > 0) r.Albedo.Over(i, j, Mix(Rgb(232, 180, 110), Rgb(150, 70, 36), float(j) / float(r.H)), a);
    }
  TImage lit = r.Light(0.45f, 0.8f, 1.0f);
  const TMask o = Spread(m, 2.2f);
  const int op = (o.W - m.W) / 2;
  // cx is a screen coordinate; x is the picture column of the heading's left edge.
  const int x = cx + Shift - m.W / 2;
  // The order matters: a translucent black shadow offset (3, 4), then a dark outline directly
  // under the letters, then the lit letters, moved back by pad to undo their padding.
  PaintMask(img, o, x - op + 3, y - op + 4, Solid(Rgb(0, 0, 0, 0.6f)));
  PaintMask(img, o, x - op, y - op, Solid(Rgb(20, 8, 6)));
  Blit(img, lit, x - pad, y - pad);
}

// Light text in one of the screen's fonts, top-left at screen (x, y).
void Text(TImage& img, const TFace& face, const std::string& text, int x, int y, TRgba ink = Ink) {
  Lettering(img, face, text, x + Shift, y, Solid(ink), Outline, 1.2f);
}

// A translucent dark panel with a bronze rim, behind a block of text (screen coordinates).
void Backing(TImage& img, int l, int t, int r, int b) {
  const int w = r - l, h = b - t;
  // A bronze rim plate with a dark translucent inner plate 3 pixels in, so the star field shows
  // faintly through the text panel.
  TDraft d(w, h, 0, 1);
  d.Plate(Chamfer(0, 0, float(w), float(h), 10), Rgb(150, 106, 60, 0.95f), Rgb(70, 46, 28, 0.95f), 1.6f, 1.4f,
          0.6f);
  d.Plate(Chamfer(3, 3, w - 3.0f, h - 3.0f, 8), Rgb(14, 12, 18, 0.82f), Rgb(8, 8, 12, 0.86f), -0.6f, 1.0f,
          0.2f);
  Blit(img, d.Finish(), l + Shift, t);
}

// An unlit socket where a highlight appears (screen coordinates of the highlight's corner).
void Socket(TImage& img, int x, int y, bool pointsLeft) {
  // The chevron geometry matches Highlight exactly, so a lit highlight covers its socket. Chevrons
  // are 24 pixels apart. With pointsLeft the first tip is at x 10 and the shape extends right to x
  // 29.
  TImage s(84, 24);
  for (int k = 0; k < 3; ++k) {
    const float bx = pointsLeft ? 10.0f + k * 24 : 74.0f - k * 24;
    const float dir = pointsLeft ? 1.0f : -1.0f;
    FillPolygon(s,
                {{bx, 12},
                 {bx + dir * 13, 2.5f},
                 {bx + dir * 19, 2.5f},
                 {bx + dir * 6, 12},
                 {bx + dir * 19, 21.5f},
                 {bx + dir * 13, 21.5f}},
                Solid(Rgb(80, 44, 32, 0.55f)));
  }
  Blit(img, s, x + Shift, y);
}

TImage MainScreen() {
  TImage img = Space(11, Rgb(190, 40, 30), Rgb(60, 70, 200));
  Planet(img, 640 + Shift, 520, 170, Rgb(200, 120, 80), Rgb(60, 24, 20), 3);
  const TImage ship = ShowcaseShip(true, 2);
  // A copy blurred by 5 and offset (6, 10) is laid down first as the ship's soft shadow.
  Blit(img, Blur(ship, 5.0f), 330 + Shift + 6, 400 + 10);
  Blit(img, ship, 330 + Shift, 400);
  Heading(img, TitleFace, "VORKHAN SARVETH", 400, 34);
  const TFace tagFace{"DejaVu Sans", false, 15};
  const std::string tag = "the last ship of the ambush squadron";
  Text(img, tagFace, tag, 400 - TextWidth(tagFace, tag) / 2, 110, InkDim);
  // Conduits from each item to the place where its highlight lights up.
  for (auto [x0, x1, y] :
       {std::tuple{180, 253, 193}, {543, 590, 188}, {290, 371, 263}, {170, 227, 348}, {621, 625, 338}}) {
    FillPolygon(img, RectPoly(float(x0 + Shift), y - 1.5f, float(x1 + Shift), y + 1.5f),
                Solid(Rgb(20, 14, 12, 0.8f)));
    FillPolygon(img, RectPoly(float(x0 + Shift), y - 0.5f, float(x1 + Shift), y + 0.5f),
                Solid(Rgb(130, 84, 48)));
  }
  Socket(img, 251, 182, true);
  Socket(img, 459, 177, false);
  Socket(img, 369, 252, true);
  Socket(img, 225, 336, true);
  Socket(img, 537, 329, false);
  SpotPlate(img, {50, 180, 180, 205}, "NEW GAME", Ember);
  SpotPlate(img, {590, 175, 740, 200}, "BEST SCORE", Ember);
  SpotPlate(img, {185, 250, 290, 275}, "OPTIONS", Ember);
  SpotPlate(img, {40, 335, 170, 360}, "QUIT", Ember);
  SpotPlate(img, {625, 325, 720, 350}, "INFO", Ember);
  return img;
}

TImage OptionsScreen() {
  TImage img = Space(23, Rgb(40, 90, 190), Rgb(150, 40, 90));
  Planet(img, 660 + Shift, 190, 96, Rgb(110, 190, 170), Rgb(16, 40, 50), 17);
  Planet(img, 160 + Shift, 420, 26, Rgb(200, 170, 150), Rgb(40, 30, 30), 19);
  Heading(img, HeadFace, "OPTIONS", 400, 40);
  Backing(img, 130, 110, 470, 256);
  Text(img, BodyBold, "SOUND", 150, 118, Gold);
  Text(img, ItemFace, "Sound effects", 212, 146);
  Text(img, ItemFace, "Music", 212, 178);
  Text(img, ItemFace, "Stereo sound", 212, 211);
  Backing(img, 420, 340, 760, 456);
  Text(img, BodyBold, "DISPLAY", 440, 348, Gold);
  // Right-aligned: the text ends at screen x 680 whatever its width.
  Text(img, ItemFace, "Vertical sync", 680 - TextWidth(ItemFace, "Vertical sync"), 378);
  Text(img, ItemFace, "Show frame rate", 680 - TextWidth(ItemFace, "Show frame rate"), 412);
  Text(img, TFace{"DejaVu Sans", false, 12}, "Without vertical sync the game cannot be minimised.", 440, 464,
       InkDim);
  SpotPlate(img, {37, 550, 333, 577}, "BACK TO MAIN MENU", Ember);
  return img;
}

TImage BestScoreScreen() {
  TImage img = Space(37, Rgb(200, 140, 40), Rgb(120, 30, 40));
  Planet(img, 130 + Shift, 470, 110, Rgb(120, 160, 200), Rgb(20, 30, 60), 9);
  Heading(img, HeadFace, "BEST SCORE", 400, 60);
  Text(img, BodyFace, "The best score of this ship's captains:", 245, 172, InkDim);
  // A light plate under the score, written at (245, 213) in Verdana 25 by the game.
  TDraft d(300, 58, 0, 2);
  d.Plate(Chamfer(0, 0, 300, 58, 8), Rgb(170, 124, 72), Rgb(90, 60, 34), 2.4f, 2.0f, 0.6f);
  d.R.Plate(d.Map(Chamfer(5, 5, 295, 53, 6)),
            Linear({0, 10}, Rgb(250, 247, 234), {0, 106}, Rgb(236, 230, 208)), 1.2f * 2, 1.2f * 2, 0.2f);
  // These are the same Finish arguments as the HUD score plate, which light the plate brighter
  // than the text boxes.
  Blit(img, d.Finish(1, 0.74f, 0.42f, 0.5f), 230 + Shift, 204);
  SpotPlate(img, {230, 265, 505, 300}, "SEND TO THE ONLINE TABLE", Ember);
  Text(img, TFace{"DejaVu Sans", false, 12}, "Sending closes the game and starts the score uploader.", 230,
       308, InkDim);
  SpotPlate(img, {20, 547, 309, 571}, "BACK TO MAIN MENU", Ember);
  return img;
}

TImage InfoScreen() {
  TImage img = Space(41, Rgb(60, 130, 200), Rgb(180, 60, 40));
  Heading(img, HeadFace, "CAPTAIN'S BRIEFING", 400, 22);
  Backing(img, 24, 78, 432, 530);
  Text(img, BodyBold, "THE STORY", 44, 90, Gold);
  const std::string story =
      "You are a captain of a one ship from the vorkhan fleet. Your house guiled the federation and other "
      "vorkhans. "
      "You are the only survival from squadron, which was sended to ambush the federation fleet. Now you "
      "must face "
      "against superiority of federation ships. Cardassians, whose are in this area, have promised us to "
      "help you "
      "with resupply, so do not shoot on them! Use your shields for protection, cloak for sneak attack and "
      "weapons "
      "to destroy as much enemy ships as is possible, the victory of your house depends on you...\n"
      "Win or die with honor!!!";
  int y = 116;
  // Wrapped to 368 pixels with 19-pixel lines. y keeps running, so the SUPPLIES block always
  // starts 8 pixels below the story, however many lines it takes.
  for (const std::string& line : WrapWords(BodyFace, story, 368)) {
    Text(img, BodyFace, line, 44, y);
    y += 19;
  }
  y += 8;
  Text(img, BodyBold, "SUPPLIES", 44, y, Gold);
  y += 24;
  const std::string supply =
      "Press R when the Cardassian supply ship waits near the top of the screen and type the distance to it "
      "in "
      "squares of the grid (40 pixels). A close estimate brings new hull, shields and torpedoes.";
  for (const std::string& line : WrapWords(BodyFace, supply, 368)) {
    Text(img, BodyFace, line, 44, y);
    y += 19;
  }
  Backing(img, 452, 78, 786, 360);
  Text(img, BodyBold, "CONTROLS", 472, 90, Gold);
  const std::pair<const char*, const char*> keys[] = {{"Move ship", "arrows (A, S, D, W)"},
                                                      {"Fire phaser", "left mouse button"},
                                                      {"Photon torpedo", "T, type the angle"},
                                                      {"Cloak", "C"},
                                                      {"Shields", "right mouse (H)"},
                                                      {"Transport", "R"},
                                                      {"Game menu", "Esc (M)"},
                                                      {"Warp", "the WARP button"}};
  // The key names sit at x 472 and the keys at x 608, with rows 27 pixels apart starting at 120.
  y = 120;
  for (const auto& [what, key] : keys) {
    Text(img, BodyFace, what, 472, y, InkDim);
    Text(img, BodyBold, key, 608, y);
    y += 27;
  }
  Backing(img, 452, 376, 786, 530);
  Text(img, BodyBold, "TORPEDO ANGLES", 472, 388, Gold);
  const char* angles[] = {"0 fires to the left", "90 fires straight ahead", "180 fires to the right",
                          "270 fires back"};
  y = 414;
  for (const char* a : angles) {
    Text(img, BodyFace, a, 472, y);
    y += 25;
  }
  SpotPlate(img, {30, 554, 322, 578}, "BACK TO MAIN MENU", Ember);
  return img;
}

TImage NewGameScreen() {
  TImage img = Space(53, Rgb(170, 50, 40), Rgb(90, 60, 160));
  Heading(img, HeadFace, "CHOOSE YOUR WARSHIP", 400, 28);
  // Heavy ship beside its box at (365, 142); light ship beside its box at (608, 296).
  const TImage heavy = ShowcaseShip(true, 2), light = ShowcaseShip(false, 2);
  Backing(img, 24, 92, 772, 274);
  Blit(img, heavy, 120 + Shift, 96);
  Text(img, TFace{"DejaVu Sans", true, 20}, "HEAVY WARSHIP", 408, 144, Gold);
  Text(img, BodyFace, "Armour for the long fight: twice the hull of the", 408, 178);
  Text(img, BodyFace, "light ship, thirty torpedoes and twin phasers on", 408, 197);
  Text(img, BodyFace, "the wing tips. Slow, but hard to stop.", 408, 216);
  Text(img, BodyBold, "Hull 2040   Speed 25   Torpedoes 30", 408, 244, InkDim);
  Backing(img, 24, 284, 772, 478);
  Blit(img, light, 640 + Shift, 300);
  // Right-aligned to x 598 so the light ship's text lines up toward its picture on the right.
  Text(img, TFace{"DejaVu Sans", true, 20}, "LIGHT WARSHIP",
       598 - TextWidth(TFace{"DejaVu Sans", true, 20}, "LIGHT WARSHIP"), 298, Gold);
  const char* lines[] = {"A fast raider: one phaser from the bow,", "fifteen torpedoes and the speed to slip",
                         "between the enemy's shots."};
  int y = 332;
  for (const char* l : lines) {
    Text(img, BodyFace, l, 598 - TextWidth(BodyFace, l), y);
    y += 19;
  }
  const std::string stats = "Hull 1020   Speed 40   Torpedoes 15";
  Text(img, BodyBold, stats, 598 - TextWidth(BodyBold, stats), 398, InkDim);
  SpotPlate(img, {30, 535, 322, 561}, "BACK TO MAIN MENU", Ember);
  SpotPlate(img, {550, 535, 738, 561}, "START THE GAME", Rgb(255, 200, 90));
  return img;
}

// A highlight: three glowing chevrons pointing toward the item (keyed).
TImage Highlight(bool pointsLeft) {
  // Each chevron first adds a blurred glow of itself into s, then gets a sharp gradient fill on
  // top. k0 dims them from 1 through 0.75 to 0.5, from the first to the third.
  TImage s(84, 24);
  for (int k = 0; k < 3; ++k) {
    const float bx = pointsLeft ? 10.0f + k * 24 : 74.0f - k * 24;
    const float dir = pointsLeft ? 1.0f : -1.0f;
    const TPoly chevron = {{bx, 12},           {bx + dir * 13, 2.5f},  {bx + dir * 19, 2.5f},
                           {bx + dir * 6, 12}, {bx + dir * 19, 21.5f}, {bx + dir * 13, 21.5f}};
    const float k0 = 1.0f - k * 0.25f;
    TImage glow(84, 24);
    FillPolygon(glow, chevron, Solid(Rgb(255, 80, 30)));
    // The lambda returns a new image built from s plus the blur. Colour is added without a cap,
    // and only alpha is limited to 1.
    s = [&] {
      TImage o = s;
      const TImage b = Blur(glow, 2.0f);
      for (size_t i = 0; i < o.P.size(); ++i) {
        const TRgba& g = b.P[i];
        o.P[i] = {o.P[i].R + g.R * 0.9f * k0, o.P[i].G + g.G * 0.9f * k0, o.P[i].B + g.B * 0.9f * k0,
                  std::min(1.0f, o.P[i].A + g.A * 0.9f * k0)};
      }
      return o;
    }();
    FillPolygon(s, chevron,
                Linear({0, 3}, Fade(Rgb(255, 244, 210), k0), {0, 21}, Fade(Rgb(255, 110, 40), k0)));
  }
  return s;
}

TImage CheckBox(bool on) {
  // The box is a bronze frame with a dark well. The on state adds a tick plate and a red lamp glow
  // at its middle.
  TDraft d(33, 29, 0, 3);
  d.Plate(Chamfer(0, 0, 33, 29, 5), Rgb(160, 116, 66), Rgb(70, 48, 28), 2.0f, 1.6f, 0.7f);
  d.Plate(Chamfer(4, 4, 29, 25, 3), Rgb(14, 12, 16), Rgb(30, 26, 30), -1.5f, 1.2f, 0.3f);
  if (on) {
    d.Plate({{8, 14}, {12, 10.5f}, {15, 14}, {23, 5.5f}, {27, 9}, {15, 22}}, Rgb(255, 140, 80),
            Rgb(220, 40, 20), 2.0f, 1.2f, 0.9f);
    d.Lamp({16, 14}, 7, Rgb(255, 70, 30), 0.35f);
  }
  return d.Finish();
}

}  // namespace

std::vector<TBuilt> MenuPictures() {
  // menu::Count fixes the number of slots; every index below is placed with Put.
  TCatalogued<TBuilt> out("MGraphics.dxg", menu::Count);
  out.Put(menu::HighlightNewGame, StoreKeyed("HighlightNewGame", Highlight(true)));
  out.Put(menu::HighlightBestScore, StoreKeyed("HighlightBestScore", Highlight(false)));
  out.Put(menu::HighlightOptions, StoreKeyed("HighlightOptions", Highlight(true)));
  out.Put(menu::HighlightQuit, StoreKeyed("HighlightQuit", Highlight(true)));
  out.Put(menu::HighlightInfo, StoreKeyed("HighlightInfo", Highlight(false)));
  out.Put(menu::CheckOff, StoreKeyed("CheckOff", CheckBox(false)));
  out.Put(menu::CheckOn, StoreKeyed("CheckOn", CheckBox(true)));
  // The backgrounds are independent of each other: drawn side by side.
  auto screen = [&out](int32_t index, const char* name, TImage (*draw)()) {
    return std::async(std::launch::async,
                      [&out, index, name, draw] { out.Put(index, StoreJpeg(name, draw())); });
  };
  std::future<void> screens[] = {
      screen(menu::MainScreen, "MainScreen", MainScreen),
      screen(menu::OptionsScreen, "OptionsScreen", OptionsScreen),
      screen(menu::BestScoreScreen, "BestScoreScreen", BestScoreScreen),
      screen(menu::InfoScreen, "InfoScreen", InfoScreen),
      screen(menu::NewGameScreen, "NewGameScreen", NewGameScreen),
  };
  // get waits for each task and rethrows any exception thrown while drawing or storing. If one
  // throws, the remaining futures still block in their destructors until their threads finish.
  for (auto& s : screens) s.get();
  return out.Take();
}

}  // namespace art
