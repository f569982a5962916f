/*
 * Implements the drawing kit: colours are premultiplied floats, combined by TImage::Over
 * (source-over) and TImage::Add (unclamped light). Every filled shape goes through Rasterize,
 * which turns a polygon into per-pixel coverage for a callback; FillPolygon and the TRelief
 * painters supply that callback. TRelief gathers colour, height and gloss through Plate, Groove
 * and Tint, and Light reads them with Emit in one pass, so it comes after all painting. Hash01,
 * Noise and Fbm give repeatable values for textures.
 */
#include "assets/Raster.h"

#include <algorithm>
#include <cmath>

namespace art {

// Each channel is multiplied by a, so the result is premultiplied: Rgb(255, 0, 0, 0.5) gives {0.5,
// 0, 0, 0.5}.
TRgba Rgb(int r, int g, int b, float a) { return {r / 255.0f * a, g / 255.0f * a, b / 255.0f * a, a}; }

TRgba Hex(uint32_t rgb, float a) {
  return Rgb(int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255), a);
}

TRgba Mix(const TRgba& a, const TRgba& b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

TRgba Shade(const TRgba& c, float k) { return {c.R * k, c.G * k, c.B * k, c.A}; }

// Scaling all four channels is how a premultiplied colour becomes more transparent; Shade keeps
// alpha and changes only brightness.
TRgba Fade(const TRgba& c, float k) { return {c.R * k, c.G * k, c.B * k, c.A * k}; }

TPaint Solid(TRgba c) {
  return [c](float, float) { return c; };
}

TPaint Linear(TVec p0, TRgba c0, TVec p1, TRgba c1) {
  const float dx = p1.X - p0.X, dy = p1.Y - p0.Y;
  const float len2 = std::max(1e-6f, dx * dx + dy * dy);
  // t is the projection on p0→p1 over the squared length, clamped: with p0 (0, 0) and p1 (10, 0),
  // x = 2.5 gives t = 0.25. If p0 equals p1 the floor on len2 avoids dividing by zero and every
  // point gets c0.
  return [=](float x, float y) { return Mix(c0, c1, Clamp01(((x - p0.X) * dx + (y - p0.Y) * dy) / len2)); };
}

void TImage::Over(int x, int y, const TRgba& c, float coverage) {
  if (!Inside(x, y)) return;
  TRgba& d = At(x, y);
  // The pixel keeps 1 - alpha × coverage of itself, so an opaque colour at coverage 0.5 gives an
  // even blend.
  const float k = 1 - c.A * coverage;
  d.R = c.R * coverage + d.R * k;
  d.G = c.G * coverage + d.G * k;
  d.B = c.B * coverage + d.B * k;
  d.A = c.A * coverage + d.A * k;
}

void TImage::Add(int x, int y, const TRgba& c, float k) {
  if (!Inside(x, y)) return;
  TRgba& d = At(x, y);
  d.R += c.R * k;
  d.G += c.G * k;
  d.B += c.B * k;
  // Colour channels may exceed 1 here; only alpha is capped.
  d.A = std::min(1.0f, d.A + c.A * k);
}

void Rasterize(int w, int h, const TPoly& poly, const std::function<void(int, int, float)>& fn) {
  if (poly.size() < 3) return;
  float minY = poly[0].Y, maxY = poly[0].Y, minX = poly[0].X, maxX = poly[0].X;
  for (const TVec& p : poly) {
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
  }
  const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(h - 1, int(std::ceil(maxY)));
  const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(w - 1, int(std::ceil(maxX)));
  if (x0 > x1 || y0 > y1) return;
  // Each row is sampled on Sub lines at y + 0.1, 0.3 … 0.9; each line adds its exact horizontal
  // coverage divided by Sub.
  constexpr int Sub = 5;
  std::vector<float> acc(size_t(x1 - x0 + 2));
  std::vector<float> xs;
  for (int y = y0; y <= y1; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    bool any = false;
    for (int s = 0; s < Sub; ++s) {
      const float sy = float(y) + (float(s) + 0.5f) / Sub;
      xs.clear();
      for (size_t i = 0; i < poly.size(); ++i) {
        const TVec& a = poly[i];
        const TVec& b = poly[(i + 1) % poly.size()];
        // The half-open test counts a shared vertex once and skips horizontal edges, so the
        // division never sees b.Y equal to a.Y.
        if ((a.Y <= sy && sy < b.Y) || (b.Y <= sy && sy < a.Y))
          xs.push_back(a.X + (sy - a.Y) * (b.X - a.X) / (b.Y - a.Y));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings pair up into inside spans under the even-odd rule.
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const float l = std::max(xs[i], float(x0)), r = std::min(xs[i + 1], float(x1 + 1));
        if (r <= l) continue;
        any = true;
        const int pl = int(std::floor(l)), pr = int(std::floor(r));
        for (int px = pl; px <= pr && px <= x1; ++px) {
          // A span from 2.25 to 4.5 gives pixels 2, 3 and 4 coverages of 0.75, 1 and 0.5, each
          // divided by Sub.
          const float cover = std::min(r, float(px + 1)) - std::max(l, float(px));
          if (cover > 0) acc[size_t(px - x0)] += cover / Sub;
        }
      }
    }
    if (!any) continue;
    for (int x = x0; x <= x1; ++x) {
      const float c = acc[size_t(x - x0)];
      // Negligible sums are skipped and coverage is capped at 1.
      if (c > 0.0005f) fn(x, y, std::min(1.0f, c));
    }
  }
}

void FillPolygon(TImage& img, const TPoly& poly, const TPaint& paint) {
  Rasterize(img.W, img.H, poly, [&](int x, int y, float c) { img.Over(x, y, paint(x + 0.5f, y + 0.5f), c); });
}

TPoly Ellipse(float cx, float cy, float rx, float ry, int segments) {
  TPoly p;
  for (int i = 0; i < segments; ++i) {
    const double a = 2 * M_PI * i / segments;
    p.push_back({cx + rx * float(std::cos(a)), cy + ry * float(std::sin(a))});
  }
  return p;
}

TPoly RectPoly(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TPoly Chamfer(float x0, float y0, float x1, float y1, float cut) {
  return {{x0 + cut, y0}, {x1 - cut, y0}, {x1, y0 + cut}, {x1, y1 - cut},
          {x1 - cut, y1}, {x0 + cut, y1}, {x0, y1 - cut}, {x0, y0 + cut}};
}

TPoly Segment(TVec a, TVec b, float width) {
  float dx = b.X - a.X, dy = b.Y - a.Y;
  // If a equals b, the floor on len avoids dividing by zero and all four points collapse onto a,
  // covering nothing.
  const float len = std::max(1e-4f, std::sqrt(dx * dx + dy * dy));
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  return {{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}};
}

TPoly MirrorX(const TPoly& poly, float axis) {
  TPoly out;
  for (auto it = poly.rbegin(); it != poly.rend(); ++it) out.push_back({2 * axis - it->X, it->Y});
  return out;
}

TPoly Transform(const TPoly& poly, float k, TVec offset) {
  TPoly out;
  for (const TVec& p : poly) out.push_back({p.X * k + offset.X, p.Y * k + offset.Y});
  return out;
}

TPoly Symmetric(const TPoly& rightHalf, float axis) {
  TPoly out = rightHalf;
  // The mirrored points are appended in reverse, so the outline runs down the right and back up
  // the left: {(16, 0), (20, 10)} about 16 gives {(16, 0), (20, 10), (12, 10), (16, 0)}; an axis
  // point repeats as a zero-length edge.
  for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it) out.push_back({2 * axis - it->X, it->Y});
  return out;
}

void Glow(TImage& img, float cx, float cy, float rx, float ry, TRgba c, float k) {
  // Only three radii out are visited; there the falloff is exp(-9), below the 0.002 cutoff.
  const int x0 = std::max(0, int(cx - 3 * rx)), x1 = std::min(img.W - 1, int(cx + 3 * rx) + 1);
  const int y0 = std::max(0, int(cy - 3 * ry)), y1 = std::min(img.H - 1, int(cy + 3 * ry) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      const float g = std::exp(-(dx * dx + dy * dy));
      if (g > 0.002f) img.Add(x, y, c, g * k);
    }
}

void GlowLine(TImage& img, TVec a, TVec b, float radius, TRgba c, float k) {
  const float dx = b.X - a.X, dy = b.Y - a.Y;
  const float len2 = std::max(1e-6f, dx * dx + dy * dy);
  const int x0 = std::max(0, int(std::min(a.X, b.X) - 3 * radius));
  const int x1 = std::min(img.W - 1, int(std::max(a.X, b.X) + 3 * radius) + 1);
  const int y0 = std::max(0, int(std::min(a.Y, b.Y) - 3 * radius));
  const int y1 = std::min(img.H - 1, int(std::max(a.Y, b.Y) + 3 * radius) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // t is clamped, so (ex, ey) runs to the nearest point of the segment and the ends come out
      // rounded.
      const float t = Clamp01(((px - a.X) * dx + (py - a.Y) * dy) / len2);
      const float ex = px - (a.X + t * dx), ey = py - (a.Y + t * dy);
      const float g = std::exp(-(ex * ex + ey * ey) / (radius * radius));
      if (g > 0.002f) img.Add(x, y, c, g * k);
    }
}

TImage Downsample(const TImage& img, int f) {
  // Integer division drops leftover rows and columns: 10×10 with f = 3 gives 3×3 from the top-left
  // 9×9.
  TImage out(img.W / f, img.H / f);
  const float k = 1.0f / float(f * f);
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x) {
      TRgba s;
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          const TRgba& p = img.At(x * f + i, y * f + j);
          s.R += p.R;
          s.G += p.G;
          s.B += p.B;
          s.A += p.A;
        }
      out.At(x, y) = {s.R * k, s.G * k, s.B * k, s.A * k};
    }
  return out;
}

void Blit(TImage& dst, const TImage& src, int x, int y) {
  for (int j = 0; j < src.H; ++j)
    for (int i = 0; i < src.W; ++i) {
      const TRgba& s = src.At(i, j);
      // All-zero pixels would leave dst unchanged, so they are skipped; Over clips pixels outside
      // dst.
      if (s.A > 0 || s.R > 0 || s.G > 0 || s.B > 0) dst.Over(x + i, y + j, s, 1.0f);
    }
}

namespace {

// One pass of a separable blur along x or along y, clamped at the edges.
TImage BlurPass(const TImage& img, const std::vector<float>& kern, bool alongX) {
  const int r = int(kern.size() / 2);
  TImage out(img.W, img.H);
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      TRgba s;
      for (int i = -r; i <= r; ++i) {
        const TRgba& p =
            alongX ? img.At(std::clamp(x + i, 0, img.W - 1), y) : img.At(x, std::clamp(y + i, 0, img.H - 1));
        const float k = kern[size_t(i + r)];
        s = {s.R + p.R * k, s.G + p.G * k, s.B + p.B * k, s.A + p.A * k};
      }
      out.At(x, y) = s;
    }
  return out;
}

}  // namespace

TImage Blur(const TImage& img, float radius) {
  // The kernel reaches 2.5 radii each side: radius 2 gives r = 5 and eleven taps, normalised to
  // sum 1 so brightness is kept.
  const int r = std::max(1, int(std::ceil(radius * 2.5f)));
  std::vector<float> kern(size_t(2 * r + 1));
  float sum = 0;
  for (int i = -r; i <= r; ++i) sum += kern[size_t(i + r)] = std::exp(-float(i * i) / (2 * radius * radius));
  for (float& k : kern) k /= sum;
  return BlurPass(BlurPass(img, kern, true), kern, false);
}

float Hash01(uint32_t a, uint32_t b, uint32_t seed) {
  // Unsigned arithmetic wraps, so any inputs are defined; the low 24 bits convert to float exactly
  // and divide to 0..1 inclusive.
  uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  h *= 0x27d4eb2du;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

float Noise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  // Quintic fade: no visible creases along the lattice.
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  auto h = [&](int i, int j) { return Hash01(uint32_t(ix + i), uint32_t(iy + j), seed); };
  const float a = h(0, 0) + (h(1, 0) - h(0, 0)) * tx;
  const float b = h(0, 1) + (h(1, 1) - h(0, 1)) * tx;
  // Faded weights stay within 0..1, so the blend of the four hashed corners stays within 0..1.
  return a + (b - a) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Octave i uses seed + 101 × i at half the previous amplitude; dividing by the summed
    // amplitudes keeps 0..1, and at least one octave is needed or norm stays 0.
    sum += Noise(x, y, seed + uint32_t(i) * 101u) * amp;
    norm += amp;
    amp *= 0.5f;
    // Each octave turned by about 37 degrees so that the lattices do not line up.
    const float nx = (x * 0.8f - y * 0.6f) * 2.03f + 17.1f;
    const float ny = (x * 0.6f + y * 0.8f) * 2.03f + 5.3f;
    x = nx;
    y = ny;
  }
  return sum / norm;
}

TRelief::TRelief(int w, int h)
    : W(w), H(h), Albedo(w, h), Height(size_t(w) * size_t(h)), Gloss(size_t(w) * size_t(h)), Emit(w, h) {}

namespace {

// Distance from (x, y) to the nearest edge of the polygon.
float EdgeDistance(const TPoly& poly, float x, float y) {
  float best = 1e9f;
  for (size_t i = 0; i < poly.size(); ++i) {
    const TVec& a = poly[i];
    const TVec& b = poly[(i + 1) % poly.size()];
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float t = Clamp01(((x - a.X) * dx + (y - a.Y) * dy) / std::max(1e-6f, dx * dx + dy * dy));
    const float ex = x - (a.X + t * dx), ey = y - (a.Y + t * dy);
    // Squared distances over every edge, the closing one included, with one root at the end;
    // inside and outside are not told apart.
    best = std::min(best, ex * ex + ey * ey);
  }
  return std::sqrt(best);
}

}  // namespace

void TRelief::Plate(const TPoly& poly, const TPaint& paint, float height, float bevel, float gloss) {
  Rasterize(W, H, poly, [&](int x, int y, float c) {
    const float px = x + 0.5f, py = y + 0.5f;
    Albedo.Over(x, y, paint(px, py), c);
    const size_t i = size_t(y) * size_t(W) + size_t(x);
    // With bevel 4, a pixel 2 in gets Smooth of 0.5, which is 0.5; bevel 0 gives a flat top. Each
    // pixel scans every edge.
    const float profile = bevel > 0 ? Smooth(0, 1, EdgeDistance(poly, px, py) / bevel) : 1.0f;
    // A plate laid on top: its own height over what lies below its rim.
    Height[i] = Height[i] * (1 - c) + (Height[i] + height * profile) * c;
    Gloss[i] = Gloss[i] * (1 - c) + gloss * c;
  });
}

void TRelief::Groove(TVec a, TVec b, float width, float depth, float darken) {
  Rasterize(W, H, Segment(a, b, width), [&](int x, int y, float c) {
    Height[size_t(y) * size_t(W) + size_t(x)] -= depth * c;
    TRgba& p = Albedo.At(x, y);
    // darken 0.55 at coverage 0.5 gives k = 0.775; alpha is untouched.
    const float k = 1 - (1 - darken) * c;
    p.R *= k;
    p.G *= k;
    p.B *= k;
  });
}

void TRelief::Tint(const TPoly& poly, const TRgba& tint, float k) {
  Rasterize(W, H, poly, [&](int x, int y, float c) {
    TRgba& p = Albedo.At(x, y);
    const float a = p.A;
    if (a <= 0) return;
    // tint.A is ignored and the target takes the pixel's alpha, while transparent pixels return
    // early, so Tint blends by k × coverage and never adds coverage.
    const TRgba target{tint.R * a, tint.G * a, tint.B * a, a};
    p = Mix(p, target, k * c);
  });
}

TImage TRelief::Light(float ambient, float diffuse, float specular) const {
  TImage out(W, H);
  float lx = -0.52f, ly = -0.62f, lz = 0.59f;
  const float ln = std::sqrt(lx * lx + ly * ly + lz * lz);
  lx /= ln;
  ly /= ln;
  lz /= ln;
  // The light points up-left and toward the viewer; h is its half vector with a viewer on +z, used
  // for the highlight.
  float hx = lx, hy = ly, hz = lz + 1;
  const float hn = std::sqrt(hx * hx + hy * hy + hz * hz);
  hx /= hn;
  hy /= hn;
  hz /= hn;
  auto h = [&](int x, int y) {
    return Height[size_t(std::clamp(y, 0, H - 1)) * size_t(W) + size_t(std::clamp(x, 0, W - 1))];
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const TRgba& a = Albedo.At(x, y);
      TRgba o{0, 0, 0, a.A};
      if (a.A > 0) {
        const float gx = (h(x + 1, y) - h(x - 1, y)) * 0.5f, gy = (h(x, y + 1) - h(x, y - 1)) * 0.5f;
        float nx = -gx, ny = -gy, nz = 1;
        const float nn = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= nn;
        ny /= nn;
        nz /= nn;
        const float d = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        const float g = Gloss[size_t(y) * size_t(W) + size_t(x)];
        // Gloss sets both the exponent (18 at 0, 68 at 1) and the strength, so matte pixels get no
        // highlight.
        const float s = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), 18 + 50 * g) * g * specular;
        const float k = ambient + diffuse * d;
        // Polished metal reflects its own hue, brightened toward white.
        const float inv = 1.0f / a.A;
        // v × inv is the straight channel, so the highlight adds 0.45 of white plus 0.55 of the
        // surface's hue, times alpha to stay premultiplied.
        auto ch = [&](float v) { return v * k + s * a.A * (0.45f + 0.55f * v * inv); };
        o.R = ch(a.R);
        o.G = ch(a.G);
        o.B = ch(a.B);
      }
      const TRgba& e = Emit.At(x, y);
      o.R += e.R;
      o.G += e.G;
      o.B += e.B;
      // Emit is added unshaded; alpha becomes the larger of the two, capped at 1.
      o.A = std::min(1.0f, std::max(o.A, e.A));
      out.At(x, y) = o;
    }
  return out;
}

}  // namespace art
