#pragma once
// The drawing kit of the asset builder: float RGBA images with premultiplied alpha, anti-aliased
// polygon fills, a relief (height field) that is lit into shaded metal, glows, noise and filters.

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

// One premultiplied RGBA colour, channels 0..1.
struct TRgba {
  float R = 0, G = 0, B = 0, A = 0;
};

// A straight (not premultiplied) colour from 0..255 channels and an opacity.
[[nodiscard]] TRgba Rgb(int r, int g, int b, float a = 1.0f);
// A straight colour from a 0xRRGGBB value.
[[nodiscard]] TRgba Hex(uint32_t rgb, float a = 1.0f);
// Linear blend of two premultiplied colours.
[[nodiscard]] TRgba Mix(const TRgba& a, const TRgba& b, float t);
// The colour scaled in brightness (alpha kept).
[[nodiscard]] TRgba Shade(const TRgba& c, float k);
// The colour with its opacity multiplied by k.
[[nodiscard]] TRgba Fade(const TRgba& c, float k);

// A point in picture pixels (pixel centres at +0.5).
struct TVec {
  float X = 0, Y = 0;
};
using TPoly = std::vector<TVec>;

// Where a paint gives the colour of a covered pixel.
using TPaint = std::function<TRgba(float x, float y)>;
// A paint of one colour.
[[nodiscard]] TPaint Solid(TRgba c);
// A paint that runs from c0 at p0 to c1 at p1 (clamped beyond).
[[nodiscard]] TPaint Linear(TVec p0, TRgba c0, TVec p1, TRgba c1);

// A float RGBA picture, premultiplied, transparent at creation.
class TImage {
 public:
  TImage() = default;
  TImage(int w, int h) : W(w), H(h), P(size_t(w) * size_t(h)) {}
  int W = 0;
  int H = 0;
  std::vector<TRgba> P;
  [[nodiscard]] TRgba& At(int x, int y) { return P[size_t(y) * size_t(W) + size_t(x)]; }
  [[nodiscard]] const TRgba& At(int x, int y) const { return P[size_t(y) * size_t(W) + size_t(x)]; }
  [[nodiscard]] bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  // Composites c (premultiplied) over the pixel with the given coverage.
  void Over(int x, int y, const TRgba& c, float coverage = 1.0f);
  // Adds c times k to the pixel (light).
  void Add(int x, int y, const TRgba& c, float k = 1.0f);
};

// Calls fn(x, y, coverage) for every pixel that the polygon (even-odd rule) covers, anti-aliased.
void Rasterize(int w, int h, const TPoly& poly, const std::function<void(int, int, float)>& fn);
// Paints a polygon over the image.
void FillPolygon(TImage& img, const TPoly& poly, const TPaint& paint);
// A polygon approximating an ellipse.
[[nodiscard]] TPoly Ellipse(float cx, float cy, float rx, float ry, int segments = 72);
// A rectangle as a polygon.
[[nodiscard]] TPoly RectPoly(float x0, float y0, float x1, float y1);
// A rectangle with cut (chamfered) corners.
[[nodiscard]] TPoly Chamfer(float x0, float y0, float x1, float y1, float cut);
// A quad covering the segment a-b with the given width.
[[nodiscard]] TPoly Segment(TVec a, TVec b, float width);
// The polygon mirrored about the vertical line x = axis (order reversed to keep the winding).
[[nodiscard]] TPoly MirrorX(const TPoly& poly, float axis);
// Scales and moves a polygon: p * k + offset.
[[nodiscard]] TPoly Transform(const TPoly& poly, float k, TVec offset);
// A polygon from points drawn on the right half, mirrored to make a symmetric outline.
[[nodiscard]] TPoly Symmetric(const TPoly& rightHalf, float axis);

// Additive soft light: a gaussian spot of radius rx, ry (1/e at the radius).
void Glow(TImage& img, float cx, float cy, float rx, float ry, TRgba c, float k = 1.0f);
// Additive soft line of light from a to b.
void GlowLine(TImage& img, TVec a, TVec b, float radius, TRgba c, float k = 1.0f);

// Box-filters the image down by an integer factor.
[[nodiscard]] TImage Downsample(const TImage& img, int factor);
// Composites src over dst with src's top-left corner at (x, y).
void Blit(TImage& dst, const TImage& src, int x, int y);
// A gaussian blur of the image (separable), used for halos and soft shadows.
[[nodiscard]] TImage Blur(const TImage& img, float radius);

// Smooth value noise in 0..1, repeatable for a given seed.
[[nodiscard]] float Noise(float x, float y, uint32_t seed);
// Fractal sum of octaves of Noise, about 0..1.
[[nodiscard]] float Fbm(float x, float y, uint32_t seed, int octaves);
// A repeatable hash of integers to 0..1.
[[nodiscard]] float Hash01(uint32_t a, uint32_t b, uint32_t seed);

// Clamp to 0..1.
[[nodiscard]] inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Hermite step between e0 and e1.
[[nodiscard]] inline float Smooth(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// A picture in the making: colour and coverage, a height field and a gloss map, lit at the end.
class TRelief {
 public:
  TRelief(int w, int h);
  int W, H;
  TImage Albedo;              // base colour, premultiplied by coverage
  std::vector<float> Height;  // pixels of height above the ground
  std::vector<float> Gloss;   // 0 matte .. 1 polished metal
  TImage Emit;                // light added after shading (lamps, glows)

  // Paints a raised shape: colour by paint, height rising by `height` over `bevel` pixels from the edge.
  void Plate(const TPoly& poly, const TPaint& paint, float height, float bevel, float gloss);
  // Darkens and sinks a thin line: a panel seam.
  void Groove(TVec a, TVec b, float width, float depth, float darken = 0.55f);
  // Multiplies the colour under the polygon by k (weathering, soot).
  void Tint(const TPoly& poly, const TRgba& tint, float k);
  // Shades the relief with a light from the upper left and adds Emit.
  [[nodiscard]] TImage Light(float ambient = 0.38f, float diffuse = 0.85f, float specular = 0.9f) const;
};

}  // namespace art
