/*
 * Drawing calls take shapes in picture pixels and pass them through Map, which scales by S, can
 * flip Y and can roll the shape. The mapped shapes go to the relief R: Plate and Seam change its
 * height, Paint tints it, and Lamp and Flame add glow to R.Emit. The mirrored variants reflect the
 * shape about x = W / 2 before mapping, so mirrored work stays symmetric even on a rolled board.
 * Finish lights the relief and filters it down by the integer S / zoom, which is 3 for the
 * defaults. Strip lays finished patterns side by side.
 */
#include "assets/Draft.h"

#include <algorithm>
#include <cmath>

namespace art {

TDraft::TDraft(int w, int h, float bank, int scale, bool flipY)
    : W(w), H(h), S(scale), Bank(bank), FlipY(flipY), R(w * scale, h * scale) {}

// Shifts x to the centre line, scales it and shifts it back. With Bank = 1, a point 10 px right of
// centre dips: 10*0.76 + 0.8 gives 8.4. A point 10 px left rises: -10*0.93 + 0.8 gives -8.5.
TVec TDraft::Map(TVec p) const {
  const float cx = W / 2.0f;
  float x = p.X - cx;
  if (Bank != 0) {
    // Rolled: the side that dips away looks shorter than the one that rises.
    const bool dipping = (Bank < 0) == (x < 0);
    x *= dipping ? 1 - 0.24f * std::fabs(Bank) : 1 - 0.07f * std::fabs(Bank);
    x += Bank * 0.8f;
  }
  // FlipY mirrors y within the H-pixel picture before scaling by S.
  return {(cx + x) * float(S), (FlipY ? float(H) - p.Y : p.Y) * float(S)};
}

TPoly TDraft::Map(const TPoly& p) const {
  TPoly o;
  o.reserve(p.size());
  for (const TVec& v : p) o.push_back(Map(v));
  return o;
}

void TDraft::Plate(const TPoly& p, TRgba c0, TRgba c1, float height, float bevel, float gloss) {
  float top = 1e9f, bottom = -1e9f;
  for (const TVec& v : p) {
    top = std::min(top, v.Y);
    bottom = std::max(bottom, v.Y);
  }
  // The gradient runs from the polygon's top edge to its bottom edge, in board pixels before the
  // roll.
  const TPaint base = Linear({0, top * S}, c0, {0, bottom * S}, c1);
  // Multiplying board coordinates by 0.5/S gives a mottling scale that depends on picture pixels,
  // not on the board scale.
  const float f = 0.5f / float(S);
  // Weathered plating: a faint mottling so that large plates are not flat colour.
  const TPaint paint = [=](float x, float y) {
    return Shade(base(x, y), 1 + (Fbm(x * f, y * f, 5, 3) - 0.5f) * 0.22f);
  };
  R.Plate(Map(p), paint, height * float(S), bevel * float(S), gloss);
}

void TDraft::Pair(const TPoly& p, TRgba c0, TRgba c1, float height, float bevel, float gloss) {
  Plate(p, c0, c1, height, bevel, gloss);
  // The mirror is taken before mapping, so on a rolled board the two halves still get different
  // roll treatment.
  Plate(MirrorX(p, W / 2.0f), c0, c1, height, bevel, gloss);
}

void TDraft::Seam(TVec a, TVec b, bool mirrored, float width, float depth) {
  R.Groove(Map(a), Map(b), width * float(S), depth * float(S));
  if (mirrored)
    R.Groove(Map(TVec{W - a.X, a.Y}), Map(TVec{W - b.X, b.Y}), width * float(S), depth * float(S));
}

void TDraft::Paint(const TPoly& p, TRgba c, float k, bool mirrored) {
  R.Tint(Map(p), c, k);
  if (mirrored) R.Tint(Map(MirrorX(p, W / 2.0f)), c, k);
}

void TDraft::Lamp(TVec p, float r, TRgba c, float k, bool mirrored) {
  const TVec m = Map(p);
  Glow(R.Emit, m.X, m.Y, r * float(S), r * float(S), c, k);
  if (mirrored) Lamp({W - p.X, p.Y}, r, c, k, false);
}

void TDraft::Flame(TVec a, TVec b, float r, TRgba c, float k, bool mirrored) {
  GlowLine(R.Emit, Map(a), Map(b), r * float(S), c, k);
  if (mirrored) Flame({W - a.X, a.Y}, {W - b.X, b.Y}, r, c, k, false);
}

TImage TDraft::Finish(int zoom, float ambient, float diffuse, float specular) const {
  // A level board is lit as drawn.
  if (Bank == 0) return Downsample(R.Light(ambient, diffuse, specular), S / zoom);
  // The rolled hull turns its rising side toward the light.
  TRelief lit = R;
  for (int y = 0; y < lit.H; ++y)
    for (int x = 0; x < lit.W; ++x)
      lit.Height[size_t(y) * size_t(lit.W) + size_t(x)] -=
          Bank * 0.22f * float(x - lit.W / 2) * std::min(1.0f, lit.Albedo.At(x, y).A);
  return Downsample(lit.Light(ambient, diffuse, specular), S / zoom);
}

// Every cell is as wide as the widest pattern. Smaller patterns sit at the top left of their cell.
TImage Strip(const std::vector<TImage>& patterns) {
  int w = 0, h = 0;
  for (const TImage& p : patterns) {
    w = std::max(w, p.W);
    h = std::max(h, p.H);
  }
  TImage out(w * int(patterns.size()), h);
  for (size_t i = 0; i < patterns.size(); ++i) Blit(out, patterns[i], int(i) * w, 0);
  return out;
}

}  // namespace art
