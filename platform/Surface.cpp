#include "platform/Surface.h"

#include <algorithm>

void TSurface::SetSize(int32_t width, int32_t height) {
  FWidth = std::max(0, width);
  FHeight = std::max(0, height);
  FPixels.assign(size_t(FWidth) * size_t(FHeight), 0);
}

void TSurface::Fill(TColor color) { std::fill(FPixels.begin(), FPixels.end(), ColorToPixel(color)); }

void TSurface::FillRect(TRect r, TColor color) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, FWidth);
  r.Bottom = std::min(r.Bottom, FHeight);
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const TPixel p = ColorToPixel(color);
  for (int32_t y = r.Top; y < r.Bottom; ++y) std::fill(Row(y) + r.Left, Row(y) + r.Right, p);
}
