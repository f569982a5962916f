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

uint64_t NewSourceSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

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
      FRecord(NextRecord()),
      FDrawn(other.FDrawn),
      FUnknown(other.FUnknown),
      FAnyUnknown(other.FAnyUnknown),
      FOverflow(other.FOverflow) {}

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
  FDrawn = other.FDrawn;
  FUnknown = other.FUnknown;
  FAnyUnknown = other.FAnyUnknown;
  FOverflow = other.FOverflow;
  FShownKnown = false;
  FSettled = false;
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
  FUnknown.assign(size_t(FHeight), 0);
  FAnyUnknown = false;
  StartDrawings();
  FShownKnown = false;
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
  FShownDrawn = FDrawn;
  if (FAnyUnknown || FShownAnyUnknown) FShownUnknown = FUnknown;
  FShownAnyUnknown = FAnyUnknown;
  FShownOverflow = FOverflow;
  FShownKnown = FFilled;
  FShownFillPixel = FFillPixel;
  FSettled = false;
}

void TSurface::AddDrawn(const TDrawing::TPrint& print) {
  // A surface drawn on for long without a fill stops keeping its drawings: all it wrote differs.
  constexpr size_t kMaxDrawn = 8192;
  FSettled = false;
  if (print.Blocks == 0 || FOverflow) return;
  if (FDrawn.size() >= kMaxDrawn) {
    FOverflow = true;
    FDrawn.clear();
    return;
  }
  FDrawn.push_back(print);
}

void TSurface::Settle() const {
  FSettled = true;
  FAllDiffer = !FShownKnown || !FFilled || FShownFillPixel != FFillPixel || FOverflow || FShownOverflow;
  if (FAllDiffer) return;
  FDirty.assign(size_t(FHeight), 0);
  if (FAnyUnknown || FShownAnyUnknown)
    for (size_t y = 0; y < FDirty.size(); ++y)
      FDirty[y] = FUnknown[y] | (FShownAnyUnknown ? FShownUnknown[y] : 0);
  const auto dirty = [&](const TDrawing::TPrint& p) {
    for (int32_t y = p.Top; y < p.Bottom; ++y) FDirty[size_t(y)] |= p.Blocks;
  };
  // The drawings last shown by key, in an open table; a key shown twice matches nothing.
  constexpr int32_t kFree = -1, kTwice = -2;
  size_t size = 16;
  while (size < 2 * FShownDrawn.size()) size *= 2;
  FTableKeys.assign(size, 0);
  FTableIndex.assign(size, kFree);
  const size_t mask = size - 1;
  const auto slot = [&](uint64_t key) {
    size_t i = size_t(key) & mask;
    while (FTableIndex[i] != kFree && FTableKeys[i] != key) i = (i + 1) & mask;
    return i;
  };
  for (size_t n = 0; n < FShownDrawn.size(); ++n) {
    const size_t i = slot(FShownDrawn[n].Key);
    FTableIndex[i] = FTableIndex[i] == kFree ? int32_t(n) : kTwice;
    FTableKeys[i] = FShownDrawn[n].Key;
  }
  // Each drawing now takes the same one shown, if that comes after the one the drawing before took;
  // so the drawings that find theirs keep their order, and each block that only such drawings
  // wrote, now and then, went through the same drawings in the same order from the same fill.
  FShownMatched.assign(FShownDrawn.size(), 0);
  int32_t last = -1;
  for (const TDrawing::TPrint& p : FDrawn) {
    const int32_t n = FTableIndex[slot(p.Key)];
    if (n > last && FShownDrawn[size_t(n)] == p) {
      FShownMatched[size_t(n)] = 1;
      last = n;
    } else {
      dirty(p);
    }
  }
  for (size_t n = 0; n < FShownDrawn.size(); ++n)
    if (!FShownMatched[n]) dirty(FShownDrawn[n]);
}

void TSurface::Fill(TColor color) {
  const TPixel p = ColorToPixel(color);
  if (FFilled && p == FFillPixel) {
    // Filled with this colour before: only what was written since needs it again.
    if (!std::any_of(FInk.begin(), FInk.end(), [](TBlocks b) { return b != 0; })) return;
    ForEachStretch([&](int32_t y) { return FInk[size_t(y)]; },
                   [&](size_t begin, size_t end) { FillPixels(FPixels.data() + begin, end - begin, p); });
    for (size_t y = 0; y < FInk.size(); ++y) FChanged[y] |= FInk[y];
    std::fill(FInk.begin(), FInk.end(), 0);
    FAnyChanged = true;
  } else {
    FillPixels(FPixels.data(), FPixels.size(), p);
    std::fill(FInk.begin(), FInk.end(), 0);
    FFilled = true;
    FFillPixel = p;
    MarkAllChanged();
  }
  StartDrawings();
}

void TSurface::StartDrawings() {
  FDrawn.clear();
  if (FAnyUnknown) std::fill(FUnknown.begin(), FUnknown.end(), 0);
  FAnyUnknown = false;
  FOverflow = false;
  FSettled = false;
}

void TSurface::FillRect(TRect r, TColor color) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, FWidth);
  r.Bottom = std::min(r.Bottom, FHeight);
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const TPixel p = ColorToPixel(color);
  TDrawing drawing(*this, DrawingKey(TDrawingKind::FillRect, r.Left, r.Top, r.Right, r.Bottom, p));
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    FillPixels(WriteRow(y, r.Left, r.Right) + r.Left, size_t(r.Right - r.Left), p);
}

void TSurface::CopyChanged(const TSurface& from, uint64_t shown) {
  if (!from.FAnyChanged) return;
  const auto differing = [&](int32_t y) { return from.Differing(y, shown); };
  from.ForEachStretch(differing, [&](size_t begin, size_t end) {
    std::copy(from.FPixels.begin() + ptrdiff_t(begin), from.FPixels.begin() + ptrdiff_t(end),
              FPixels.begin() + ptrdiff_t(begin));
  });
  for (int32_t y = 0; y < FHeight; ++y) MarkBlocks(y, differing(y));
}
