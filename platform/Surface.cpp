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
      FBlockShift(other.FBlockShift),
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
  FBlockShift = other.FBlockShift;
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
  FBlockShift = kNarrowestBlockShift;
  while ((int64_t(kBlockCount) << FBlockShift) < FWidth) ++FBlockShift;
  FInk.assign(size_t(FHeight), 0);
  FFilled = true;
  FFillPixel = 0;
  MarkAllChanged();
  FRecord = NextRecord();
  FPreviousRecord = 0;
}

void TSurface::MarkAllChanged() {
  const TBlocks all = BlocksOf(0, FWidth);
  FChanged.assign(size_t(FHeight), all);
  FAnyChanged = FHeight > 0 && all != 0;
}

void TSurface::ForgetChanges() {
  if (FAnyChanged) std::fill(FChanged.begin(), FChanged.end(), 0);
  FAnyChanged = false;
  FPreviousRecord = FRecord;
  FRecord = NextRecord();
}

void TSurface::Fill(TColor color) {
  const TPixel p = ColorToPixel(color);
  if (FFilled && p == FFillPixel) {
    // Filled with this colour before: only what was written since needs it again.
    if (!std::any_of(FInk.begin(), FInk.end(), [](TBlocks b) { return b != 0; })) return;
    ForEachStretch(FInk, [&](size_t begin, size_t end) {
      std::fill(FPixels.begin() + ptrdiff_t(begin), FPixels.begin() + ptrdiff_t(end), p);
    });
    for (size_t y = 0; y < FInk.size(); ++y) FChanged[y] |= FInk[y];
    std::fill(FInk.begin(), FInk.end(), 0);
    FAnyChanged = true;
    return;
  }
  std::fill(FPixels.begin(), FPixels.end(), p);
  std::fill(FInk.begin(), FInk.end(), 0);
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

void TSurface::CopyChanged(const TSurface& from) {
  if (!from.FAnyChanged) return;
  from.ForEachStretch(from.FChanged, [&](size_t begin, size_t end) {
    std::copy(from.FPixels.begin() + ptrdiff_t(begin), from.FPixels.begin() + ptrdiff_t(end),
              FPixels.begin() + ptrdiff_t(begin));
  });
  for (size_t y = 0; y < FChanged.size(); ++y) {
    FChanged[y] |= from.FChanged[y];
    FInk[y] |= from.FChanged[y];
  }
  FAnyChanged = true;
}
