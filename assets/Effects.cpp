// Light and fire: the two beams, the two torpedoes, the star patterns and the explosion.
#include <cmath>

#include "assets/Draft.h"
#include "assets/Pictures.h"

namespace art {
namespace {

// Fire colours by heat: white-hot, yellow, orange, red, then dark smoke.
TRgba Heat(float h) {
  struct TStop {
    float H;
    TRgba C;
  };
  static const TStop stops[] = {{0.0f, Rgb(40, 30, 28, 0.0f)}, {0.12f, Rgb(52, 40, 34, 0.75f)},
                                {0.3f, Rgb(120, 30, 12)},      {0.5f, Rgb(220, 80, 20)},
                                {0.68f, Rgb(255, 160, 50)},    {0.85f, Rgb(255, 230, 140)},
                                {1.0f, Rgb(255, 255, 240)}};
  h = Clamp01(h);
  for (size_t i = 1; i < std::size(stops); ++i)
    if (h <= stops[i].H)
      return Mix(stops[i - 1].C, stops[i].C, (h - stops[i - 1].H) / (stops[i].H - stops[i - 1].H));
  return stops[std::size(stops) - 1].C;
}

// One pattern of the explosion: big enough to swallow the heavy ship when drawn at its own size.
TImage ExplosionFrame(int f) {
  constexpr int N = 96;
  constexpr float Z = N / 64.0f;  // the cloud is designed on a 64-pixel frame
  const float t = f / 8.0f;
  const float c = N / 2.0f;
  const float radius = (7 + 22 * std::sqrt(t)) * Z;
  TImage img(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy) / radius;
      const float turb = Fbm(x * 0.11f / Z + f * 0.37f, y * 0.11f / Z - f * 0.21f, 31, 4);
      const float body = 1 - r + (turb - 0.5f) * 0.9f;
      if (body <= 0) continue;
      // Heat falls as the cloud grows; the core burns longest.
      const float heat = Clamp01(body * 1.5f) * (1.05f - t * 0.95f) + (turb - 0.5f) * 0.25f;
      TRgba col = Heat(heat);
      // Late frames thin out to wisps of smoke.
      const float thin = Clamp01(body * 2.2f) * (1 - Smooth(0.55f, 1.0f, t) * (0.45f + 0.5f * turb)) *
                         (1 - 0.45f * Smooth(0.85f, 1.0f, t));
      col = Fade(col, thin);
      img.Over(x, y, col, 1.0f);
    }
  // A shock ring and flying sparks.
  if (f >= 1 && f <= 3) {
    const float ring = radius * 1.15f;
    const float k = 0.9f * (1 - (f - 1) / 3.5f);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const float dx = x + 0.5f - c, dy = y + 0.5f - c;
        const float d = (std::sqrt(dx * dx + dy * dy) - ring) / Z;
        img.Add(x, y, Rgb(255, 190, 120), k * std::exp(-d * d / 0.9f));
      }
  }
  for (int s = 0; s < 18; ++s) {
    const float a = Hash01(uint32_t(s), 1, 5) * 6.2832f;
    const float speed = 0.55f + 0.6f * Hash01(uint32_t(s), 2, 5);
    const float d = (6 + 26 * t) * speed * 1.1f * Z;
    const float k = (1 - t) * (0.6f + 0.4f * Hash01(uint32_t(s), 3, 5));
    if (k <= 0.02f) continue;
    Glow(img, c + std::cos(a) * d, c + std::sin(a) * d, 1.2f * Z, 1.2f * Z, Rgb(255, 210, 120), k);
  }
  // The flash of the first frame.
  if (f == 0) Glow(img, c, c, 9 * Z, 9 * Z, Rgb(255, 255, 230), 1.0f);
  return img;
}

}  // namespace

TImage Beam(bool player) {
  constexpr int W = 8, H = 64;
  TImage img(W, H);
  const TRgba core = player ? Rgb(255, 230, 210) : Rgb(225, 240, 255);
  const TRgba mid = player ? Rgb(255, 50, 30) : Rgb(60, 140, 255);
  const TRgba outer = player ? Rgb(120, 0, 10) : Rgb(10, 30, 140);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float d = std::fabs(x + 0.5f - W / 2.0f) / (W / 2.0f);
      // Fades in over the last few pixels at the far end so the tip is not cut square.
      const float tip = Smooth(0, 6, float(y) + 0.5f);
      const float ripple = 0.9f + 0.1f * std::sin(y * 0.8f);
      // Squeezed to 4 pixels by the game: a wide white-hot core, a coloured glow, dark edges.
      TRgba c = Mix(core, mid, Smooth(0.2f, 0.6f, d));
      c = Mix(c, outer, Smooth(0.55f, 0.9f, d));
      const float k = (1 - Smooth(0.7f, 1.0f, d)) * tip * ripple;
      img.At(x, y) = {c.R * k, c.G * k, c.B * k, 1.0f};
    }
  return img;
}

TImage Torpedo(bool player) {
  if (player) {
    // A red plasma bolt flying upward with a short glowing tail.
    constexpr int W = 14, H = 22;
    TImage img(W, H);
    GlowLine(img, {7, 6}, {7, 20}, 2.0f, Rgb(200, 30, 20), 0.8f);
    Glow(img, 7, 7, 5.5f, 5.5f, Rgb(255, 40, 20), 0.9f);
    Glow(img, 7, 7, 3.0f, 3.2f, Rgb(255, 170, 90), 1.0f);
    Glow(img, 7, 6.5f, 1.6f, 1.8f, Rgb(255, 255, 230), 1.0f);
    return img;
  }
  constexpr int W = 12, H = 12;
  TImage img(W, H);
  Glow(img, 6, 6, 5.0f, 5.0f, Rgb(40, 100, 255), 0.9f);
  Glow(img, 6, 6, 2.8f, 2.8f, Rgb(140, 200, 255), 1.0f);
  Glow(img, 6, 6, 1.4f, 1.4f, Rgb(255, 255, 255), 1.0f);
  return img;
}

TImage Stars() {
  TImage img(9, 3);
  auto put = [&](int x, int y, int r, int g, int b) { img.At(x, y) = Rgb(r, g, b); };
  put(1, 1, 150, 156, 190);
  put(4, 1, 220, 224, 245);
  put(3, 1, 60, 62, 84);
  put(5, 1, 60, 62, 84);
  put(4, 0, 60, 62, 84);
  put(4, 2, 60, 62, 84);
  put(7, 1, 255, 255, 255);
  for (auto [x, y] : {std::pair{6, 1}, {8, 1}, {7, 0}, {7, 2}}) put(x, y, 150, 176, 236);
  for (auto [x, y] : {std::pair{6, 0}, {8, 0}, {6, 2}, {8, 2}}) put(x, y, 40, 46, 74);
  return img;
}

TImage Explosion() {
  std::vector<TImage> frames;
  for (int f = 0; f < 9; ++f) frames.push_back(ExplosionFrame(f));
  return Strip(frames);
}

}  // namespace art
