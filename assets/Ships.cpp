// The ships: the player's two Vorkhan warships in their three states, the four Federation ships and
// the Cardassian supply ship, each with three banking patterns.
#include <cmath>

#include "assets/Draft.h"
#include "assets/Pictures.h"

namespace art {
namespace {

// Vorkhan palette: dark bronze plating, gunmetal, blood-red accents and red-hot lamps.
const TRgba BronzeHi = Rgb(156, 112, 64);
const TRgba Bronze = Rgb(116, 80, 46);
const TRgba BronzeDark = Rgb(66, 46, 30);
const TRgba Gunmetal = Rgb(70, 66, 68);
const TRgba Blood = Rgb(150, 20, 18);
const TRgba Ember = Rgb(255, 70, 30);
const TRgba Fire = Rgb(255, 150, 70);

// Federation palette: pale grey hulls, blue lamps.
const TRgba Pale = Rgb(206, 210, 216);
const TRgba PaleMid = Rgb(170, 176, 186);
const TRgba PaleDark = Rgb(112, 118, 130);
const TRgba Glass = Rgb(30, 48, 84);
const TRgba Blue = Rgb(70, 150, 255);
const TRgba Cyan = Rgb(150, 220, 255);

// Cardassian palette: olive and ochre.
const TRgba Olive = Rgb(104, 112, 58);
const TRgba OliveDark = Rgb(64, 70, 38);
const TRgba Ochre = Rgb(184, 144, 64);
const TRgba Amber = Rgb(255, 180, 60);

// The heavy warship on its 80x88 draft, painted back to front so later plates cover earlier ones:
// wings and cannon pods, then the rear nacelles, then the main hull, with bridge glass and lamps
// last; the 40 in each Symmetric call is the draft's middle column.
void HeavyHull(TDraft& d) {
  // Forward-swept wings that carry the two cannon pods.
  d.Pair({{44, 46}, {64, 31}, {73, 26}, {77, 30}, {77, 45}, {70, 51}, {55, 67}, {46, 72}}, Bronze, BronzeDark,
         1.6f, 1.6f, 0.45f);
  d.Paint({{52, 52}, {67, 38}, {70, 41}, {55, 56}}, Blood, 0.85f, true);
  d.Seam({48, 56}, {70, 36});
  d.Seam({50, 66}, {74, 44});
  d.Pair({{49, 69}, {70, 50}, {73, 52}, {52, 72}}, BronzeDark, BronzeDark, 0.8f, 0.6f, 0.4f);
  d.Pair({{71, 22}, {75, 16}, {79, 22}, {79, 47}, {75, 52}, {71, 47}}, Gunmetal, BronzeDark, 3.0f, 1.2f,
         0.7f);
  d.Pair(RectPoly(74, 12.5f, 76, 18), Rgb(40, 38, 40), Gunmetal, 3.6f, 0.6f, 0.8f);
  d.Seam({72, 34}, {78, 34});
  d.Seam({72, 40}, {78, 40});
  // Rear nacelles.
  d.Pair({{44, 60}, {54, 58}, {58, 64}, {58, 82}, {54, 87}, {45, 84}}, BronzeDark, Gunmetal, 2.2f, 1.5f,
         0.5f);
  // Three cross seams on the nacelle at 4-pixel steps.
  for (float y : {68.0f, 72.0f, 76.0f}) d.Seam({47, y}, {56, y}, true, 0.5f, 0.7f);
  d.Pair(Ellipse(49.5f, 84.5f, 3.2f, 1.6f, 20), Rgb(30, 20, 16), Rgb(30, 20, 16), -0.6f, 0.5f, 0.3f);
  // Main hull: a long armoured wedge.
  d.Plate(
      Symmetric({{40, 3}, {44, 6}, {47, 15}, {49, 29}, {50, 44}, {52, 56}, {51, 76}, {46, 85}, {40, 87}}, 40),
      BronzeHi, Bronze, 3.2f, 2.2f, 0.55f);
  d.Plate(Symmetric({{40, 9}, {42, 12}, {44, 27}, {45, 44}, {44, 62}, {40, 67}}, 40), Bronze, BronzeDark,
          1.6f, 1.4f, 0.6f);
  d.Paint(Symmetric({{40, 30}, {43, 32}, {43, 56}, {40, 58}}, 40), Blood, 0.7f);
  for (float y : {22.0f, 36.0f, 50.0f, 64.0f}) d.Seam({35, y}, {45, y}, false);
  d.Seam({47, 44}, {50, 78});
  // Bridge glass and lamps.
  d.Plate(Ellipse(40, 17, 2.6f, 4.5f, 24), Rgb(70, 10, 8), Rgb(40, 6, 6), 1.0f, 1.0f, 1.0f);
  d.Lamp({40, 16}, 1.6f, Ember, 0.8f);
  for (float y : {40.0f, 48.0f}) d.Lamp({43.5f, y}, 0.9f, Ember, 0.9f, true);
  d.Lamp({75, 13.5f}, 1.3f, Ember, 1.0f, true);
  d.Lamp({60, 45}, 0.8f, Fire, 0.6f, true);
}

// Drawn after HeavyHull on the same draft, so the exhaust glow lies over the nacelle's dark outlet
// at (49.5, 84.5); the wide ember lamp goes first and the smaller fire-coloured core over it.
void HeavyEngines(TDraft& d) {
  d.Lamp({49.5f, 85.5f}, 2.6f, Ember, 1.0f, true);
  d.Lamp({49.5f, 85.5f}, 1.2f, Fire, 1.0f, true);
  d.Flame({40, 86}, {40, 88}, 1.8f, Ember, 0.7f);
}

// The light warship on a 56x64 draft; unlike the heavy one, its engine lamps are part of the hull
// drawing, and 28 is its middle column.
void LightHull(TDraft& d) {
  // Swept blades with gunmetal wing tips.
  d.Pair({{31, 24}, {48, 42}, {54, 50}, {54, 57}, {46, 56}, {32, 50}}, Bronze, BronzeDark, 1.5f, 1.4f, 0.45f);
  d.Paint({{35, 34}, {48, 46}, {47, 49}, {34, 38}}, Blood, 0.85f, true);
  d.Pair({{50, 38}, {53, 35}, {56, 40}, {56, 58}, {53, 61}, {50, 57}}, Gunmetal, BronzeDark, 2.4f, 1.0f,
         0.7f);
  d.Seam({33, 44}, {49, 52});
  // Twin engines.
  d.Pair({{30, 48}, {35, 48}, {37, 56}, {35, 63}, {30, 62}}, BronzeDark, Gunmetal, 2.0f, 1.2f, 0.5f);
  // Dagger hull.
  d.Plate(Symmetric({{28, 1}, {31, 7}, {33, 19}, {34, 34}, {34, 49}, {32, 59}, {28, 62}}, 28), BronzeHi,
          Bronze, 3.0f, 1.9f, 0.55f);
  d.Plate(Symmetric({{28, 8}, {30, 13}, {31, 30}, {30, 46}, {28, 51}}, 28), Bronze, BronzeDark, 1.4f, 1.2f,
          0.6f);
  d.Paint(Symmetric({{28, 30}, {30, 32}, {30, 44}, {28, 46}}, 28), Blood, 0.7f);
  for (float y : {26.0f, 38.0f, 50.0f}) d.Seam({24.5f, y}, {31.5f, y}, false);
  d.Plate(Ellipse(28, 17, 1.9f, 3.6f, 24), Rgb(70, 10, 8), Rgb(40, 6, 6), 0.9f, 0.8f, 1.0f);
  d.Lamp({28, 16}, 1.3f, Ember, 0.8f);
  d.Lamp({53, 37}, 1.0f, Ember, 1.0f, true);
  d.Lamp({32.5f, 62}, 2.0f, Ember, 1.0f, true);
  d.Lamp({32.5f, 62}, 0.9f, Fire, 1.0f, true);
}

// The cloak: the hull thins to a shimmer, a broken teal rim where the light bends around it.
TImage Cloaked(const TImage& plain) {
  TImage out(plain.W, plain.H);
  for (int y = 0; y < plain.H; ++y)
    for (int x = 0; x < plain.W; ++x) {
      const TRgba& p = plain.At(x, y);
      // Nearly clear pixels stay out of the cloaked picture.
      if (p.A <= 0.05f) continue;
      float edge = 0;
      // edge is the largest drop in alpha from this pixel to any of its eight neighbours, with
      // pixels outside the image counting as clear: an opaque pixel beside a clear one scores 1,
      // an interior one about 0.
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          const int xx = x + i, yy = y + j;
          const float a = plain.Inside(xx, yy) ? plain.At(xx, yy).A : 0;
          edge = std::max(edge, p.A - a);
        }
      const float ripple = Noise(x * 0.45f, y * 0.18f, 77);
      // Only the silhouette (edge over 0.35) and noise ripples over 0.58 are kept; the rest of the
      // hull drops out, which breaks up the outline.
      const bool seen = edge > 0.35f || ripple > 0.58f;
      if (!seen) continue;
      const float lum = (p.R + p.G + p.B) / 3;
      const float k = edge > 0.35f ? 0.8f : 0.42f;
      // Luminance becomes teal, with rim pixels brighter than ripples: a rim pixel of luminance
      // 0.5 gets k 0.8 and colour (0.19, 0.456, 0.512), fully opaque.
      out.At(x, y) = {lum * 0.35f * k + 0.05f, lum * 0.9f * k + 0.12f * k, lum * 1.0f * k + 0.14f * k, 1.0f};
    }
  return out;
}

// The shields: a glowing energy bubble around the ship.
TImage Shielded(const TImage& plain, int w, int h) {
  // The bubble is an ellipse fitted to one w by h pattern; x % w repeats it for each pattern if
  // the image holds several side by side.
  TImage out = plain;
  // The radii are 0.8 pixels short of the half-size so the bright rim stays inside the picture.
  const float cx = w / 2.0f, cy = h / 2.0f, rx = w / 2.0f - 0.8f, ry = h / 2.0f - 0.8f;
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x) {
      const int px = x % w;
      const float dx = (px + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      // r is the distance in ellipse units, 1 on the rim; pixels past 1.04 keep the plain picture.
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r > 1.04f) continue;
      // A narrow band peaking at the rim: r 1 gives 1, r 0.9 gives exp(-2.25), about 0.105, and r
      // 0.8 about 0.0001.
      const float rim = std::exp(-std::pow((1 - r) * 15, 2));
      // A faint honeycomb of force over the bubble, densest toward its rim.
      const float hexes = std::fabs(std::sin(px * 0.75f) * std::sin(y * 0.65f + px * 0.37f));
      const float inner = Smooth(0.55f, 1.0f, r) * (0.05f + 0.1f * hexes);
      // Brighter toward the light, upper left.
      const float lit = 0.55f + 0.45f * Clamp01(-(dx + dy) * 0.7f + 0.2f);
      out.Add(x, y, Rgb(255, 90, 36), (rim * 0.62f + inner) * lit);
      // The squared rim adds a pale core only where the orange rim is strongest, making its centre
      // hotter.
      out.Add(x, y, Rgb(255, 220, 140), rim * rim * 0.35f * lit);
    }
  return out;
}

// Builds one straight or banked pattern; bank, zoom and scale go straight to TDraft and Finish.
TImage PlayerPattern(bool heavy, float bank, int zoom, int scale) {
  if (heavy) {
    TDraft d(80, 88, bank, scale);
    HeavyHull(d);
    HeavyEngines(d);
    return d.Finish(zoom);
  }
  TDraft d(56, 64, bank, scale);
  LightHull(d);
  return d.Finish(zoom);
}

// The shuttle on its 30x36 draft: side pod, hull and glass first, then seams, a blue flame along
// the pod and lamps on top.
void Shuttle(TDraft& d) {
  d.Pair({{21, 13}, {26, 12}, {28, 16}, {28, 32}, {25, 35}, {21, 32}}, PaleMid, PaleDark, 2.0f, 1.2f, 0.6f);
  d.Plate(Symmetric({{15, 2}, {19, 3}, {22, 8}, {23, 24}, {22, 32}, {15, 34}}, 15), Pale, PaleMid, 2.6f, 2.0f,
          0.7f);
  d.Plate(Symmetric({{15, 5}, {18, 7}, {20, 10}, {18, 12}, {15, 12}}, 15), Glass, Glass, 0.6f, 0.8f, 1.0f);
  d.Seam({9.5f, 20}, {20.5f, 20}, false);
  d.Seam({10, 27}, {20, 27}, false);
  d.Lamp({24.5f, 22}, 1.4f, Blue, 0.8f, true);
  d.Flame({24.5f, 16}, {24.5f, 30}, 0.7f, Blue, 0.45f, true);
  d.Lamp({15, 8.5f}, 2.0f, Cyan, 0.35f);
  d.Lamp({24.5f, 34}, 1.6f, Blue, 0.9f, true);
}

void Defiant(TDraft& d) {
  d.Pair({{35, 20}, {43, 24}, {45, 30}, {45, 45}, {40, 49}, {35, 45}}, PaleMid, PaleDark, 2.2f, 1.4f, 0.6f);
  d.Plate(Symmetric({{23, 1}, {30, 5}, {38, 17}, {42, 29}, {42, 40}, {36, 46}, {23, 48}}, 23), Pale, PaleMid,
          3.0f, 2.6f, 0.7f);
  d.Plate(Symmetric({{23, 7}, {28, 11}, {31, 25}, {30, 39}, {23, 42}}, 23), PaleMid, PaleDark, 1.4f, 1.6f,
          0.7f);
  d.Plate(Ellipse(23, 12, 2.4f, 2.0f, 24), Glass, Glass, 0.6f, 0.6f, 1.0f);
  d.Seam({30, 16}, {40, 32});
  d.Seam({17, 30}, {29, 30}, false);
  d.Flame({40, 28}, {40, 44}, 0.9f, Blue, 0.55f, true);
  d.Lamp({40, 47}, 1.8f, Blue, 0.9f, true);
  d.Lamp({23, 3}, 2.0f, Cyan, 0.9f);
  d.Lamp({31, 37}, 0.8f, Rgb(255, 60, 60), 0.6f, true);
}

void Akira(TDraft& d) {
  d.Pair({{49, 26}, {56, 28}, {59, 34}, {59, 54}, {55, 60}, {50, 56}}, PaleMid, PaleDark, 2.2f, 1.4f, 0.6f);
  d.Plate(Symmetric({{32, 30}, {40, 31}, {45, 48}, {41, 58}, {32, 61}}, 32), PaleMid, PaleDark, 2.2f, 1.8f,
          0.6f);
  d.Plate(Ellipse(32, 21, 27, 18, 96), Pale, PaleMid, 2.8f, 3.2f, 0.75f);
  d.Plate(Ellipse(32, 19, 12, 8, 64), Pale, PaleMid, 1.4f, 2.4f, 0.75f);
  d.Plate(RectPoly(24, 34, 40, 45), PaleMid, PaleDark, 3.4f, 1.2f, 0.6f);
  d.Plate(Ellipse(32, 18, 3, 2, 24), Glass, Glass, 0.4f, 0.5f, 1.0f);
  d.Seam({12, 21}, {52, 21}, false);
  d.Seam({32, 4}, {32, 38}, false);
  d.Seam({44, 34}, {54, 30});
  d.Flame({54.5f, 32}, {54.5f, 54}, 1.0f, Blue, 0.5f, true);
  d.Lamp({54.5f, 58}, 1.9f, Blue, 0.9f, true);
  d.Lamp({32, 4}, 2.2f, Cyan, 0.6f);
  for (float x : {16.0f, 24.0f}) d.Lamp({x, 30}, 0.7f, Cyan, 0.7f, true);
}

// Pods and hull go down before the saucer plates, so the saucer covers their front ends; seams,
// flame and lamps come last.
void Interpid(TDraft& d) {
  d.Pair({{29, 44}, {38, 42}, {40, 49}, {31, 54}}, PaleMid, PaleDark, 1.6f, 1.0f, 0.6f);
  d.Pair({{36, 42}, {41, 37}, {45, 40}, {47, 66}, {44, 71}, {40, 67}}, PaleMid, PaleDark, 2.4f, 1.4f, 0.65f);
  d.Plate(Symmetric({{25, 26}, {30, 29}, {31, 55}, {28, 66}, {25, 68}}, 25), PaleMid, PaleDark, 2.4f, 1.8f,
          0.6f);
  d.Plate(Symmetric({{25, 2}, {33, 4}, {41, 11}, {43, 20}, {38, 30}, {25, 34}}, 25), Pale, PaleMid, 2.8f,
          3.0f, 0.75f);
  d.Plate(Ellipse(25, 15, 8, 6, 48), Pale, PaleMid, 1.2f, 2.0f, 0.75f);
  d.Plate(Ellipse(25, 14, 2.4f, 1.8f, 24), Glass, Glass, 0.4f, 0.5f, 1.0f);
  d.Seam({9, 18}, {41, 18}, false);
  d.Seam({28, 40}, {28, 62});
  d.Flame({42.5f, 44}, {43.5f, 66}, 0.8f, Blue, 0.55f, true);
  d.Lamp({41.5f, 40}, 1.5f, Cyan, 0.8f, true);
  d.Lamp({43.5f, 69}, 1.6f, Blue, 0.9f, true);
  d.Lamp({25, 36}, 2.2f, Blue, 0.7f);
}

// blink chooses the lit marker: 1 brightens the pod lamp at (61, 5), 2 the hull lamp at (36, 30),
// and 0 leaves both amber and dim.
void Supply(TDraft& d, int blink) {
  // Two long cargo pods on pylons beside a broad hull.
  d.Pair(RectPoly(48, 14, 55, 20), OliveDark, OliveDark, 1.2f, 0.6f, 0.4f);
  d.Pair(RectPoly(48, 36, 55, 42), OliveDark, OliveDark, 1.2f, 0.6f, 0.4f);
  d.Pair(Chamfer(54, 5, 68, 51, 5), Ochre, Rgb(132, 98, 40), 2.6f, 2.6f, 0.45f);
  for (float y : {17.0f, 28.0f, 39.0f}) d.Seam({55, y}, {67, y}, true, 0.7f, 0.9f);
  d.Paint(RectPoly(59.5f, 7, 62.5f, 49), Olive, 0.7f, true);
  d.Plate(Symmetric({{36, 1}, {42, 2}, {47, 8}, {50, 18}, {50, 40}, {46, 50}, {40, 55}, {36, 55}}, 36), Olive,
          OliveDark, 3.0f, 2.6f, 0.5f);
  d.Plate(Symmetric({{36, 8}, {40, 10}, {43, 20}, {43, 42}, {39, 47}, {36, 48}}, 36), Rgb(136, 138, 74),
          Olive, 1.6f, 1.8f, 0.5f);
  d.Paint(Symmetric({{36, 22}, {41, 23}, {41, 36}, {36, 37}}, 36), Ochre, 0.6f);
  d.Plate(Ellipse(36, 11, 3.4f, 2.4f, 24), Rgb(60, 40, 10), Rgb(40, 28, 8), 0.5f, 0.6f, 1.0f);
  for (float y : {20.0f, 38.0f}) d.Seam({31, y}, {41, y}, false);
  d.Lamp({36, 11}, 1.8f, Amber, 0.7f);
  d.Lamp({40, 53.5f}, 2.2f, Amber, 0.95f, true);
  d.Lamp({61, 52}, 1.6f, Amber, 0.6f, true);
  // Marker lamps on the pods blink from pattern to pattern.
  d.Lamp({61, 5}, 1.1f, blink == 1 ? Rgb(255, 245, 210) : Amber, blink == 1 ? 1.0f : 0.55f, true);
  d.Lamp({36, 30}, 1.0f, blink == 2 ? Rgb(255, 245, 210) : Amber, blink == 2 ? 1.0f : 0.5f);
}

}  // namespace

// state 1 gives the cloaked and 2 the shielded version, any other value the plain one; banks -1, 0
// and 1 become the strip's three patterns in that order, and w and h serve only the shield's
// ellipse.
TImage PlayerShip(bool heavy, int state) {
  const int w = heavy ? 80 : 56, h = heavy ? 88 : 64;
  std::vector<TImage> patterns;
  for (float bank : {-1.0f, 0.0f, 1.0f}) {
    TImage p = PlayerPattern(heavy, bank, 1, 3);
    if (state == 1) p = Cloaked(p);
    if (state == 2) p = Shielded(p, w, h);
    patterns.push_back(p);
  }
  return Strip(patterns);
}

// The straight pattern, with the draft's scale growing with the zoom.
TImage ShowcaseShip(bool heavy, int zoom) { return PlayerPattern(heavy, 0, zoom, 3 * zoom); }

TImage OtherShip(int index) {
  struct TSize {
    int W, H;
  };
  // Indexed from play::Shuttle, so index must be one of the five ships from there on; the widths
  // 30, 46, 64, 50 and 72 are twice the middle columns 15, 23, 32, 25 and 36 that Shuttle,
  // Defiant, Akira, Interpid and Supply pass to Symmetric.
  static const TSize sizes[] = {{30, 36}, {46, 50}, {64, 62}, {50, 72}, {72, 56}};
  const TSize s = sizes[index - play::Shuttle];
  std::vector<TImage> patterns;
  for (int p = 0; p < 3; ++p) {
    // The supply ship always shows its first pattern; its patterns differ only in blinking lamps.
    const float bank = index == play::SupplyShip ? 0.0f : float(p - 1);
    TDraft d(s.W, s.H, bank, 3, true);
    switch (index) {
      case play::Shuttle:
        Shuttle(d);
        break;
      case play::Defiant:
        Defiant(d);
        break;
      case play::Akira:
        Akira(d);
        break;
      case play::Interpid:
        Interpid(d);
        break;
      // Any index not named above, the supply ship included, draws Supply, with the pattern number
      // as its blink state.
      default:
        Supply(d, p);
        break;
    }
    patterns.push_back(d.Finish());
  }
  return Strip(patterns);
}

}  // namespace art
