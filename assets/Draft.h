#pragma once
// A drawing board for sprites: shapes are given in the picture's own pixels, drawn on a relief three
// times larger (then filtered down), optionally rolled to one side for the banking patterns.

#include "assets/Raster.h"

namespace art {

class TDraft {
 public:
  // A board for a w by h picture; bank -1 rolls left, 0 level, 1 rolls right.
  TDraft(int w, int h, float bank = 0.0f, int scale = 3, bool flipY = false);
  // The point in board pixels (scaled and rolled).
  [[nodiscard]] TVec Map(TVec p) const;
  // A polygon in board pixels.
  [[nodiscard]] TPoly Map(const TPoly& p) const;
  // A raised plate of a colour shading from c0 (top) to c1 (bottom).
  void Plate(const TPoly& p, TRgba c0, TRgba c1, float height, float bevel, float gloss);
  // A plate and its mirror image about the board's vertical centre line.
  void Pair(const TPoly& p, TRgba c0, TRgba c1, float height, float bevel, float gloss);
  // A panel seam from a to b (and its mirror when mirrored is set).
  void Seam(TVec a, TVec b, bool mirrored = true, float width = 0.45f, float depth = 0.8f);
  // Colours part of the surface without changing its height.
  void Paint(const TPoly& p, TRgba c, float k, bool mirrored = false);
  // A lamp: an additive glow of radius r (and its mirror when mirrored is set).
  void Lamp(TVec p, float r, TRgba c, float k = 1.0f, bool mirrored = false);
  // An elongated glow (engine flame) from a to b.
  void Flame(TVec a, TVec b, float r, TRgba c, float k = 1.0f, bool mirrored = false);
  // Lights the relief and filters it down to `zoom` times the picture's size.
  [[nodiscard]] TImage Finish(int zoom = 1, float ambient = 0.36f, float diffuse = 0.9f,
                              float specular = 0.9f) const;

  int W, H, S;
  float Bank;
  bool FlipY;  // drawn bow up, stored bow down (ships that fly down the screen)
  TRelief R;
};

// Places pictures side by side as the patterns of one picture.
[[nodiscard]] TImage Strip(const std::vector<TImage>& patterns);

}  // namespace art
