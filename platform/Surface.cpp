#include "platform/Surface.h"

#include <algorithm>
#include <atomic>

namespace {
// Record numbers are unique across all surfaces, so that a presenter never takes one surface's
// record for another's. 0 is never given.
uint64_t NextRecord() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

TSurface::TSurface(const TSurface& other)
    : FWidth(other.FWidth),
      FHeight(other.FHeight),
      FPixels(other.FPixels),
      FChanged(other.FChanged),
      FInk(other.FInk),
      FAnyChanged(other.FAnyChanged),
      FFilled(other.FFilled),
      FFillPixel(other.FFillPixel),
      FRecord(NextRecord()) {}

TSurface& TSurface::operator=(const TSurface& other) {
  if (this == &other) return *this;
  // Into the buffers already held: a surface copied every frame allocates nothing.
  FWidth = other.FWidth;
  FHeight = other.FHeight;
  FPixels = other.FPixels;
  FChanged = other.FChanged;
  FInk = other.FInk;
  FAnyChanged = other.FAnyChanged;
  FFilled = other.FFilled;
  FFillPixel = other.FFillPixel;
  FRecord = NextRecord();
  FPreviousRecord = 0;
  return *this;
}

void TSurface::SetSize(int32_t width, int32_t height) {
  FWidth = std::max(0, width);
  FHeight = std::max(0, height);
  FPixels.assign(size_t(FWidth) * size_t(FHeight), 0);
  FInk.assign(size_t(FHeight), kNothing);
  FFilled = true;
  FFillPixel = 0;
  MarkAllChanged();
  FRecord = NextRecord();
  FPreviousRecord = 0;
}

void TSurface::MarkAllChanged() {
  FChanged.assign(size_t(FHeight), TSpan{0, FWidth});
  FAnyChanged = FHeight > 0 && FWidth > 0;
}

void TSurface::ForgetChanges() {
  if (FAnyChanged) std::fill(FChanged.begin(), FChanged.end(), kNothing);
  FAnyChanged = false;
  FPreviousRecord = FRecord;
  FRecord = NextRecord();
}

void TSurface::Fill(TColor color) {
  const TPixel p = ColorToPixel(color);
  if (FFilled && p == FFillPixel) {
    // Filled with this colour before: only what was written since needs it again.
    for (int32_t y = 0; y < FHeight; ++y) {
      TSpan& ink = FInk[size_t(y)];
      if (ink.Empty()) continue;
      Widen(FChanged[size_t(y)], ink.Left, ink.Right);
      FAnyChanged = true;
      std::fill(RowPixels(y) + ink.Left, RowPixels(y) + ink.Right, p);
      ink = kNothing;
    }
    return;
  }
  std::fill(FPixels.begin(), FPixels.end(), p);
  std::fill(FInk.begin(), FInk.end(), kNothing);
  FFilled = true;
  FFillPixel = p;
  MarkAllChanged();
}

void TSurface::FillRect(TRect r, TColor color) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, FWidth);
  r.Bottom = std::min(r.Bottom, FHeight);
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const TPixel p = ColorToPixel(color);
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    std::fill(WriteRow(y, r.Left, r.Right) + r.Left, RowPixels(y) + r.Right, p);
}
