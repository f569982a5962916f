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

// A list through the surfaces themselves, with nothing to destroy: a picture may go after the
// thread's own objects at the end.
thread_local TSurface::TKeeping* TSurface::FRetained = nullptr;

uint64_t NewSourceSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

TSurface::TSurface(const TSurface& other)
    : FKeep(other.FKeep),
      FWidth(other.FWidth),
      FHeight(other.FHeight),
      FPixels(other.FPixels),
      FClip(other.FClip),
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
  FKeep = other.FKeep;
  // Into the buffers already held: a surface copied every frame allocates nothing.
  FWidth = other.FWidth;
  FHeight = other.FHeight;
  FPixels = other.FPixels;
  FClip = other.FClip;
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
  DropKept();
  FWidth = std::max(0, width);
  FHeight = std::max(0, height);
  FClip = ClientRect();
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
  FBeforeRecord = 0;
  const TBlocks all = BlocksOf(0, FWidth);
  FChanged.assign(size_t(FHeight), all);
  FAnyChanged = FHeight > 0 && all != 0;
}

void TSurface::ForgetChanges() {
  Resolve();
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
  FSettled = false;
  FBeforeRecord = 0;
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
  // The drawings last shown by key, in an open table; a key shown twice matches nothing. A slot is
  // taken only when stamped by this Settle, so the table is never cleared.
  constexpr int32_t kFree = -1, kTwice = -2;
  size_t size = 16;
  while (size < 2 * FShownDrawn.size()) size *= 2;
  if (FTable.size() < size || ++FTableStamp == 0) {
    FTable.assign(std::max(size, FTable.size()), TSlot{});
    FTableStamp = 1;
  }
  const uint32_t stamp = FTableStamp;
  const size_t mask = FTable.size() - 1;
  const auto slot = [&](uint64_t key) -> TSlot& {
    size_t i = size_t(key) & mask;
    while (FTable[i].Stamp == stamp && FTable[i].Key != key) i = (i + 1) & mask;
    return FTable[i];
  };
  for (size_t n = 0; n < FShownDrawn.size(); ++n) {
    TSlot& e = slot(FShownDrawn[n].Key);
    e.Index = e.Stamp == stamp ? kTwice : int32_t(n);
    e.Key = FShownDrawn[n].Key;
    e.Stamp = stamp;
  }
  // Each drawing now takes the same one shown, if that comes after the one the drawing before took;
  // so the drawings that find theirs keep their order, and each block that only such drawings
  // wrote, now and then, went through the same drawings in the same order from the same fill.
  FShownMatched.assign(FShownDrawn.size(), 0);
  int32_t last = -1;
  for (const TDrawing::TPrint& p : FDrawn) {
    const TSlot& e = slot(p.Key);
    const int32_t n = e.Stamp == stamp ? e.Index : kFree;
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
  FBeforeRecord = 0;
  // What was kept since the last fill is void.
  DropKept();
  if (FKeep.Owner && FFilled && p == FFillPixel && FShownKnown && !FShownOverflow && !FAnyChanged) {
    // Still as it was shown: the draw calls to come are kept, and carried out only where the
    // drawings differ from those shown.
    StartDrawings();
    FKeep.Active = true;
    return;
  }
  if (FFilled && p == FFillPixel) {
    // Filled with this colour before: only what was written since needs it again.
    if (!std::any_of(FInk.begin(), FInk.end(), [](TBlocks b) { return b != 0; })) {
      StartDrawings();
      return;
    }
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
  r = IntersectRect(r, ClientRect());
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const TPixel p = ColorToPixel(color);
  Perform(DrawingKey(TDrawingKind::FillRect, r.Left, r.Top, r.Right, r.Bottom, p), r, [r, p](TSurface& s) {
    const TRect c = IntersectRect(r, s.Clip());
    if (c.Left >= c.Right) return;
    for (int32_t y = c.Top; y < c.Bottom; ++y)
      FillPixels(s.WriteRow(y, c.Left, c.Right) + c.Left, size_t(c.Right - c.Left), p);
  });
}

void TSurface::CopyChanged(const TSurface& from, uint64_t shown) {
  from.Resolve();
  Resolve();
  if (!from.FAnyChanged) return;
  const TDifferingRows differing = from.DifferingRows(shown);
  from.ForEachStretch(differing, [&](size_t begin, size_t end) {
    std::copy(from.FPixels.begin() + ptrdiff_t(begin), from.FPixels.begin() + ptrdiff_t(end),
              FPixels.begin() + ptrdiff_t(begin));
  });
  for (int32_t y = 0; y < FHeight; ++y) MarkBlocks(y, differing(y));
}

void TSurface::SetRetained(bool retained) {
  if (retained == (FKeep.Owner != nullptr)) return;
  if (retained) {
    FKeep.Owner = this;
    FKeep.Next = FRetained;
    FRetained = &FKeep;
    return;
  }
  Resolve();
  FKeep.Unlink();
}

void TSurface::ResolveKept() {
  FKeep.Active = false;
  Settle();
  // All differ only when no fill as shown came before the kept calls; then nothing is left as it was.
  if (FAllDiffer) FDirty.assign(size_t(FHeight), ~TBlocks(0));
  const auto stale = [&](int32_t y) { return FDirty[size_t(y)]; };
  FReplaying = true;
  // Drawing as usual again afterwards, also when a call fails. Then the calls after it never ran
  // where their blocks were cleared: the frame counts as differing everywhere, so that neither
  // the presenter nor the next frame takes those blocks for what was drawn.
  struct TDone {
    TSurface& S;
    bool Finished = false;
    ~TDone() {
      S.FClip = S.ClientRect();
      S.FReplaying = false;
      S.FReplays.clear();
      if (Finished) return;
      S.FOverflow = true;
      S.FBeforeRecord = 0;
      S.FDrawn.clear();
      S.FSettled = false;
    }
  } done{*this};
  // What differs goes back to the fill colour, where it holds anything else; what it held before is
  // noted first, unless that is everything.
  const bool noteBefore = !FAllDiffer;
  FBeforeRecord = noteBefore ? FRecord : 0;
  if (noteBefore) FBefore.clear();
  for (int32_t y = 0; y < FHeight; ++y) {
    if (noteBefore && stale(y) != 0) {
      const TPixel* row = RowPixels(y);
      ForEachRun(stale(y),
                 [&](int32_t x0, int32_t x1) { FBefore.insert(FBefore.end(), row + x0, row + x1); });
    }
    const TBlocks cleared = stale(y) & FInk[size_t(y)];
    if (cleared == 0) continue;
    TPixel* row = RowPixels(y);
    ForEachRun(cleared, [&](int32_t x0, int32_t x1) { FillPixels(row + x0, size_t(x1 - x0), FFillPixel); });
    FChanged[size_t(y)] |= cleared;
    FInk[size_t(y)] &= ~cleared;
    FAnyChanged = true;
  }
  // Each kept call, in order, in each band of rows where it meets the same blocks that differ.
  for (size_t i = 0; i < FDrawn.size(); ++i) {
    const TDrawing::TPrint& p = FDrawn[i];
    for (int32_t y = p.Top; y < p.Bottom;) {
      const TBlocks here = stale(y), blocks = here & p.Blocks;
      // A band ends at the first row that differs from this one in the call's blocks; rows go four
      // at a time while none does, as bands run long.
      int32_t end = y + 1;
      while (end + 4 <= p.Bottom && (((stale(end) ^ here) | (stale(end + 1) ^ here) |
                                      (stale(end + 2) ^ here) | (stale(end + 3) ^ here)) &
                                     p.Blocks) == 0)
        end += 4;
      while (end < p.Bottom && ((stale(end) ^ here) & p.Blocks) == 0) ++end;
      ForEachRun(blocks, [&](int32_t x0, int32_t x1) {
        FClip = Rect(x0, y, x1, end);
        FReplays[i](*this);
      });
      y = end;
    }
  }
  done.Finished = true;
}

void TSurface::DropKept() {
  FReplays.clear();
  FKeep.Active = false;
}

TSurface::TKeeping::TKeeping(const TKeeping& other) {
  if (other.Active) other.Owner->ResolveKept();
}

TSurface::TKeeping::TKeeping(TKeeping&& other) noexcept : TKeeping(std::as_const(other)) {}

TSurface::TKeeping& TSurface::TKeeping::operator=(const TKeeping& other) {
  if (other.Active) other.Owner->ResolveKept();
  if (Active) Owner->DropKept();
  return *this;
}

TSurface::TKeeping& TSurface::TKeeping::operator=(TKeeping&& other) noexcept {
  return *this = std::as_const(other);
}

TSurface::TKeeping::~TKeeping() { Unlink(); }

void TSurface::TKeeping::Unlink() {
  if (!Owner) return;
  for (TKeeping** link = &FRetained; *link; link = &(*link)->Next)
    if (*link == this) {
      *link = Next;
      break;
    }
  Owner = nullptr;
  Next = nullptr;
}

void ResolveKeptDrawings() {
  for (TSurface::TKeeping* k = TSurface::FRetained; k; k = k->Next) k->Owner->Resolve();
}
