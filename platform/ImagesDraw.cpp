// The four draws of a picture item: plain (keyed by opaque runs), stretched, rotated and rotated-additive.
//
// Stretched and rotated draws map each destination pixel centre back into the scaled picture and
// take the source pixel that contains it. Quarter turns are separable and done with exact integer
// steps, so they match the stretched draw pixel for pixel; other angles visit per row only the span
// that the turned rectangle covers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Images.h"
#include "platform/RowRuns.h"

namespace {

// Plain copy of a source pixel.
struct TCopy {
  void operator()(TPixel& d, TPixel s) const { d = s; }
  void Fill(TPixel* d, int32_t n, TPixel s) const { FillPixels(d, size_t(n), s); }
};

// Copy that leaves the transparent colour out.
struct TKeyedCopy {
  TPixel Key;
  void operator()(TPixel& d, TPixel s) const {
    if (s != Key) d = s;
  }
  void Fill(TPixel* d, int32_t n, TPixel s) const {
    if (s != Key) FillPixels(d, size_t(n), s);
  }
};

// Per-channel saturating addition of s * Weight / 256, in RGB565 channel units.
struct TAdd {
  int32_t Weight;
  void operator()(TPixel& d, TPixel s) const {
    const int32_t r = std::min(31, (d >> 11) + (((s >> 11) * Weight) >> 8));
    const int32_t g = std::min(63, ((d >> 5) & 63) + ((((s >> 5) & 63) * Weight) >> 8));
    const int32_t b = std::min(31, (d & 31) + (((s & 31) * Weight) >> 8));
    d = TPixel((r << 11) | (g << 5) | b);
  }
  void Fill(TPixel* d, int32_t n, TPixel s) const {
    for (int32_t k = 0; k < n; ++k) (*this)(d[k], s);
  }
};

// Addition where the transparent colour adds nothing.
struct TKeyedAdd {
  TPixel Key;
  TAdd Add;
  void operator()(TPixel& d, TPixel s) const {
    if (s != Key) Add(d, s);
  }
  void Fill(TPixel* d, int32_t n, TPixel s) const {
    if (s != Key) Add.Fill(d, n, s);
  }
};

// Ceiling without a library call (this runs per row); far values and NaN pin to -2^50 or 2^50.
double Ceil(double v) {
  if (!(v > -0x1p50)) return -0x1p50;
  if (v > 0x1p50) return 0x1p50;
  const double t = double(int64_t(v));
  return t < v ? t + 1 : t;
}

// A source position in 32.32 fixed point, pinned far outside any picture when out of range.
int64_t Fixed(double v) {
  v *= 4294967296.0;
  if (!(v > -0x1p62)) return int64_t(-0x1p62);
  if (v > 0x1p62) return int64_t(0x1p62);
  return int64_t(v);
}

// Copies n pixels with wide unaligned moves; opaque runs are short, so a library call would dominate.
inline void CopyPixels(TPixel* d, const TPixel* s, size_t n) {
  auto* db = reinterpret_cast<uint8_t*>(d);
  auto* sb = reinterpret_cast<const uint8_t*>(s);
  size_t bytes = n * sizeof(TPixel);
  if (bytes >= 32) {
    // 32-byte blocks, the last one overlapping the end.
    const uint8_t* last = sb + bytes - 32;
    uint8_t* lastD = db + bytes - 32;
    for (; sb < last; sb += 32, db += 32) __builtin_memcpy(db, sb, 32);
    __builtin_memcpy(lastD, last, 32);
    return;
  }
  if (bytes >= 16) {
    uint8_t a[16], b[16];
    __builtin_memcpy(a, sb, 16);
    __builtin_memcpy(b, sb + bytes - 16, 16);
    __builtin_memcpy(db, a, 16);
    __builtin_memcpy(db + bytes - 16, b, 16);
    return;
  }
  if (bytes >= 8) {
    uint64_t a, b;
    __builtin_memcpy(&a, sb, 8);
    __builtin_memcpy(&b, sb + bytes - 8, 8);
    __builtin_memcpy(db, &a, 8);
    __builtin_memcpy(db + bytes - 8, &b, 8);
  } else if (bytes >= 4) {
    uint32_t a, b;
    __builtin_memcpy(&a, sb, 4);
    __builtin_memcpy(&b, sb + bytes - 4, 4);
    __builtin_memcpy(db, &a, 4);
    __builtin_memcpy(db + bytes - 4, &b, 4);
  } else if (bytes == 2) {
    *d = *s;
  }
}

// Integral bounds [first, last) cut to [0, limit); false when empty (also for NaN).
bool ClipRange(double first, double last, int32_t limit, int32_t& p0, int32_t& p1) {
  if (!(first < last) || !(last > 0) || !(first < double(limit))) return false;
  p0 = first > 0 ? int32_t(first) : 0;
  p1 = last < double(limit) ? int32_t(last) : limit;
  return p0 < p1;
}

// One destination axis of a quarter-turn draw: along it, t = Sign * (p + 0.5 - Base) + Offset runs
// over the scaled picture's length Length, and source index floor(t * Source / Length) is wanted.
struct TAxis {
  int32_t Base;
  int32_t Sign;
  double Offset;
  int64_t Length;
  int32_t Source;

  // The destination pixels whose centre falls in 0 <= t < Length, cut to [0, limit).
  bool Range(int32_t limit, int32_t& p0, int32_t& p1) const {
    const double b = double(Base) - 0.5;
    if (Sign > 0)
      return ClipRange(std::ceil(b - Offset), std::ceil(b - Offset + double(Length)), limit, p0, p1);
    return ClipRange(std::floor(b + Offset - double(Length)) + 1, std::floor(b + Offset) + 1, limit, p0, p1);
  }

  // Source index times scale for the pixels p0 + k, k in [from, to), into out[k - from]: as if
  // mapped from p0 on, so that a draw cut to a clip samples each pixel as the whole one does.
  void Map(int32_t p0, int32_t from, int32_t to, int32_t scale, int32_t* out) const {
    const double t0 = Sign * (double(p0) + 0.5 - double(Base)) + Offset;
    const double t2 = 2 * t0;
    const int32_t last = Source - 1;
    if (t2 == std::floor(t2) && std::fabs(t2) * double(Source) < 0x1p62) {
      // Exact: index = floor(T * Source / (2 * Length)) with T = 2t stepping by 2 * Sign.
      const int64_t den = 2 * Length, step = 2 * int64_t(Source);
      const __int128 num = (__int128(int64_t(t2)) + __int128(2 * Sign) * from) * Source;
      int64_t q = int64_t(num / den), r = int64_t(num % den);
      if (r < 0) r += den, --q;
      const int64_t qs = step / den, rs = step % den;
      for (int32_t k = from; k < to; ++k) {
        out[k - from] = int32_t(std::clamp<int64_t>(q, 0, last)) * scale;
        if (Sign > 0) {
          q += qs, r += rs;
          if (r >= den) r -= den, ++q;
        } else {
          q -= qs, r -= rs;
          if (r < 0) r += den, --q;
        }
      }
      return;
    }
    for (int32_t k = from; k < to; ++k) {
      const double idx = std::floor((t0 + Sign * double(k)) * double(Source) / double(Length));
      out[k - from] = int32_t(std::clamp(idx, 0.0, double(last))) * scale;
    }
  }
};

// Room for one draw's table of n entries: on the stack for a surface's width or height, else on
// the heap. Per call, since a kept draw may run while the program ends, after the thread's own
// objects are gone.
template <class T>
class TScratch {
 public:
  explicit TScratch(size_t n) {
    if (n > FLocal.size()) FHeap.resize(n);
    FData = n > FLocal.size() ? FHeap.data() : FLocal.data();
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  [[nodiscard]] T* Data() { return FData; }
  T& operator[](size_t i) { return FData[i]; }

 private:
  std::array<T, 1024> FLocal;
  std::vector<T> FHeap;
  T* FData;
};

// Columns that take the same source pixel, for pictures stretched wider than they are.
struct TColumnRun {
  int32_t Start;
  int32_t Length;
  int32_t Offset;
};

// A draw turned by `quarter` quarter turns clockwise: the picture of size (w, h), whose point
// (ox, oy) lies on (x, y), sampled from `src` (a pattern of `picture`) at each covered pixel.
template <class TOp>
void DrawQuarter(TSurface& dest, const TSurface& picture, const TRect& src, int32_t x, int32_t y, int64_t w,
                 int64_t h, double ox, double oy, int32_t quarter, TOp op) {
  const int32_t pw = src.Width(), ph = src.Height(), pitch = picture.Width();
  const bool even = quarter % 2 == 0;
  // Columns run along the picture's x for 0 and 2 quarter turns, along its y for 1 and 3.
  const TAxis col =
      even ? TAxis{x, quarter == 0 ? 1 : -1, ox, w, pw} : TAxis{x, quarter == 1 ? -1 : 1, oy, h, ph};
  const TAxis row =
      even ? TAxis{y, quarter == 0 ? 1 : -1, oy, h, ph} : TAxis{y, quarter == 1 ? 1 : -1, ox, w, pw};
  int32_t x0, x1, y0, y1;
  if (!col.Range(dest.Width(), x0, x1) || !row.Range(dest.Height(), y0, y1)) return;
  // Mapped over all the surface shows of it and then cut to the clip, so that a draw cut in parts
  // samples each pixel as the whole one does.
  const TRect shown = IntersectRect(Rect(x0, y0, x1, y1), dest.Clip());
  const int32_t cx0 = shown.Left, cx1 = shown.Right, cy0 = shown.Top, cy1 = shown.Bottom;
  if (cx0 >= cx1 || cy0 >= cy1) return;
  // Source offsets of the columns and rows in the clip, counted from the first ones shown.
  const int32_t k0 = cx0 - x0, k1 = cx1 - x0;
  TScratch<int32_t> columns{size_t(k1 - k0)}, rows{size_t(cy1 - cy0)};
  col.Map(x0, k0, k1, even ? 1 : pitch, columns.Data());
  row.Map(y0, cy0 - y0, cy1 - y0, even ? pitch : 1, rows.Data());
  const TPixel* base = picture.Row(src.Top) + src.Left;
  const int32_t* cols = columns.Data();

  // Stretched at least twice as wide: fill runs of equal columns instead of sampling each pixel.
  if (col.Length >= 2 * int64_t(col.Source)) {
    TScratch<TColumnRun> runs{size_t(k1 - k0)};
    size_t count = 0;
    for (int32_t k = k0; k < k1;) {
      int32_t e = k + 1;
      while (e < k1 && cols[e - k0] == cols[k - k0]) ++e;
      runs[count++] = {k, e - k, cols[k - k0]};
      k = e;
    }
    for (int32_t py = cy0; py < cy1; ++py) {
      const TPixel* s = base + rows[size_t(py - cy0)];
      TPixel* d = dest.WriteRow(py, cx0, cx1) + x0;
      for (size_t i = 0; i < count; ++i) op.Fill(d + runs[i].Start, runs[i].Length, s[runs[i].Offset]);
    }
    return;
  }
  for (int32_t py = cy0; py < cy1; ++py) {
    const TPixel* s = base + rows[size_t(py - cy0)];
    TPixel* d = dest.WriteRow(py, cx0, cx1) + x0;
    for (int32_t k = k0; k < k1; ++k) op(d[k], s[cols[k - k0]]);
  }
}

// Sine and cosine of angle/256 of a turn, exact at the quarter turns.
struct TTurnTable {
  std::array<double, 256> Sin{}, Cos{};
  TTurnTable() {
    for (int i = 0; i < 256; ++i) {
      Sin[i] = std::sin(i * (2 * M_PI / 256));
      Cos[i] = std::cos(i * (2 * M_PI / 256));
    }
    for (int q = 0; q < 4; ++q) {
      const double s[4] = {0, 1, 0, -1}, c[4] = {1, 0, -1, 0};
      Sin[q * 64] = s[q];
      Cos[q * 64] = c[q];
    }
  }
};
const TTurnTable GTurn;

// Turned draw at any angle. A destination pixel centre at (u, v) from the pivot maps to the scaled
// picture's point a = c*u + s*v + ox, b = -s*u + c*v + oy; it is drawn when 0 <= a < w and 0 <= b < h.
template <class TOp>
void DrawTurned(TSurface& dest, const TSurface& picture, const TRect& src, int32_t x, int32_t y, int64_t w,
                int64_t h, double ox, double oy, int32_t angle, TOp op) {
  const double c = GTurn.Cos[size_t(angle)], s = GTurn.Sin[size_t(angle)];
  const double W = double(w), H = double(h);
  // Rows that the turned rectangle reaches: its corners' screen y.
  double top = 1e300, bottom = -1e300;
  for (double da : {-ox, W - ox})
    for (double db : {-oy, H - oy}) {
      const double sy = s * da + c * db;
      top = std::min(top, sy);
      bottom = std::max(bottom, sy);
    }
  int32_t y0, y1;
  const double yb = double(y) - 0.5;
  if (!ClipRange(std::ceil(yb + top), std::floor(yb + bottom) + 1, dest.Height(), y0, y1)) return;

  const int32_t pw = src.Width(), ph = src.Height(), pitch = picture.Width();
  const double kx = double(pw) / W, ky = double(ph) / H;
  // Source position along a row, in 32.32 fixed point.
  const int64_t dsx = Fixed(c * kx), dsy = Fixed(-s * ky);
  const int64_t maxX = int64_t(pw) - 1, maxY = int64_t(ph) - 1;
  const TPixel* base = picture.Row(src.Top) + src.Left;
  // For row v, a = c*u + a0 and b = -s*u + b0 with a0 = s*v + ox, b0 = c*v + oy. Solving 0 <= a < W
  // and 0 <= b < H for u gives four bounds, each linear in v, so they step by a constant per row.
  const double ic = 1 / c, is = 1 / s;
  const double v0 = double(y0) + 0.5 - double(y), xb = double(x) - 0.5;
  double a0 = s * v0 + ox, b0 = c * v0 + oy;
  double ua = -a0 * ic, ua2 = (W - a0) * ic, ub = b0 * is, ub2 = (b0 - H) * is;
  double dua = -s * ic, dub = c * is;
  if (ic < 0) std::swap(ua, ua2);
  if (is > 0) std::swap(ub, ub2);
  // Every row is stepped through from the first, and each row's span from its start, so that a draw
  // cut to a clip samples each pixel as the whole one does.
  const TRect& clip = dest.Clip();
  for (int32_t py = y0; py < y1; ++py, ua += dua, ua2 += dua, ub += dub, ub2 += dub, a0 += s, b0 += c) {
    int32_t x0, x1;
    if (py < clip.Top || py >= clip.Bottom ||
        !ClipRange(Ceil(std::max(ua, ub) + xb), Ceil(std::min(ua2, ub2) + xb), dest.Width(), x0, x1))
      continue;
    const double u0 = double(x0) - xb;
    int64_t fx = Fixed((c * u0 + a0) * kx), fy = Fixed((-s * u0 + b0) * ky);
    const int32_t cx0 = std::max(x0, clip.Left), cx1 = std::min(x1, clip.Right);
    if (cx0 >= cx1) continue;
    // The steps over the columns cut off, taken as the whole draw takes them (wrapping alike).
    fx = int64_t(uint64_t(fx) + uint64_t(cx0 - x0) * uint64_t(dsx));
    fy = int64_t(uint64_t(fy) + uint64_t(cx0 - x0) * uint64_t(dsy));
    TPixel* d = dest.WriteRow(py, cx0, cx1);
    for (int32_t px = cx0; px < cx1; ++px, fx += dsx, fy += dsy) {
      const int64_t sx = std::clamp<int64_t>(fx >> 32, 0, maxX), sy = std::clamp<int64_t>(fy >> 32, 0, maxY);
      op(d[px], base[sy * pitch + sx]);
    }
  }
}

// A rectangle that holds every pixel a draw with DrawAnyAngle's arguments can write, cut to the
// surface: the turned rectangle's corners and a pixel more on each side (all of the surface where
// the values are too far out to say).
TRect TurnedBounds(const TSurface& dest, int32_t x, int32_t y, int64_t w, int64_t h, double ox, double oy,
                   int32_t angle) {
  const double c = GTurn.Cos[size_t(angle)], s = GTurn.Sin[size_t(angle)];
  double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
  for (double da : {-ox, double(w) - ox})
    for (double db : {-oy, double(h) - oy}) {
      const double sx = c * da - s * db, sy = s * da + c * db;
      left = std::min(left, sx);
      right = std::max(right, sx);
      top = std::min(top, sy);
      bottom = std::max(bottom, sy);
    }
  if (!(std::fabs(left) + std::fabs(right) + std::fabs(top) + std::fabs(bottom) < 0x1p40))
    return dest.ClientRect();
  const auto edge = [](double v, int32_t limit) { return int32_t(std::clamp(v, 0.0, double(limit))); };
  return Rect(edge(std::floor(x + left) - 1, dest.Width()), edge(std::floor(y + top) - 1, dest.Height()),
              edge(std::ceil(x + right) + 1, dest.Width()), edge(std::ceil(y + bottom) + 1, dest.Height()));
}

template <class TOp>
void DrawAnyAngle(TSurface& dest, const TSurface& picture, const TRect& src, int32_t x, int32_t y, int64_t w,
                  int64_t h, double ox, double oy, int32_t angle, TOp op) {
  if (angle % 64 == 0)
    DrawQuarter(dest, picture, src, x, y, w, h, ox, oy, angle / 64, op);
  else
    DrawTurned(dest, picture, src, x, y, w, h, ox, oy, angle, op);
}

}  // namespace

void TPictureCollectionItem::Draw(TSurface& dest, int32_t x, int32_t y, int32_t pattern) const {
  const TRect src = PatternRect(pattern);
  if (src.Width() <= 0 || src.Height() <= 0) return;
  const TRect bounds = ClipBox(dest.ClientRect(), x, y, src.Width(), src.Height());
  if (bounds.Left >= bounds.Right) return;
  dest.Perform(DrawingKey(TDrawingKind::Draw, FSerial, pattern, x, y), bounds,
               [this, x, y, pattern](TSurface& d) { DrawPattern(d, x, y, pattern); });
}

void TPictureCollectionItem::DrawPattern(TSurface& dest, int32_t x, int32_t y, int32_t pattern) const {
  const TRect src = PatternRect(pattern);
  const TRect place = ClipBox(dest.Clip(), x, y, src.Width(), src.Height());
  const int64_t x0 = place.Left, x1 = place.Right, y0 = place.Top, y1 = place.Bottom;
  if (x0 >= x1) return;
  // Visible source columns [cl, cr) of the pattern.
  const uint32_t cl = uint32_t(x0 - x), cr = uint32_t(x1 - x);
  const int32_t r0 = int32_t(y0 - y), rows = int32_t(y1 - y0);
  const TPixel* s = FPicture.Row(src.Top + r0) + src.Left;
  const size_t pitch = size_t(FPicture.Width()), destPitch = size_t(dest.Width());
  // Every path below steps from row to row with one pointer.
  TPixel* const first = dest.WriteRows(int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1));
  if (!FTransparent) {
    TPixel* d = first + x0;
    for (int32_t r = 0; r < rows; ++r, s += pitch, d += destPitch)
      std::memcpy(d, s + cl, size_t(cr - cl) * sizeof(TPixel));
    return;
  }
  const uint32_t* rowStart = FSpans->RowStart.data() + size_t(pattern) * size_t(src.Height()) + size_t(r0);
  const TRowRuns::TRun* runs = FSpans->Runs.data();
  if (cl == 0 && cr == uint32_t(src.Width())) {
    // Whole rows visible: each opaque run goes over as it is.
    TPixel* d = first + x;
    for (int32_t r = 0; r < rows; ++r, s += pitch, d += destPitch, ++rowStart)
      for (uint32_t i = rowStart[0]; i < rowStart[1]; ++i)
        CopyPixels(d + runs[i].X, s + runs[i].X, runs[i].Len);
    return;
  }
  TPixel* d = first;
  for (int32_t r = 0; r < rows; ++r, s += pitch, d += destPitch, ++rowStart)
    for (uint32_t i = rowStart[0]; i < rowStart[1]; ++i) {
      const uint32_t a = std::max(runs[i].X, cl), b = std::min(runs[i].X + runs[i].Len, cr);
      if (a < b) CopyPixels(d + (x + int64_t(a)), s + a, size_t(b - a));
    }
}

void TPictureCollectionItem::StretchDraw(TSurface& dest, const TRect& r, int32_t pattern) const {
  const TRect src = PatternRect(pattern);
  const int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
  if (src.Width() <= 0 || src.Height() <= 0 || w <= 0 || h <= 0) return;
  dest.Perform(DrawingKey(TDrawingKind::StretchDraw, FSerial, pattern, r.Left, r.Top, r.Right, r.Bottom),
               IntersectRect(r, dest.ClientRect()), [this, src, r, w, h](TSurface& d) {
                 if (FTransparent)
                   DrawQuarter(d, FPicture, src, r.Left, r.Top, w, h, 0, 0, 0, TKeyedCopy{FKey});
                 else
                   DrawQuarter(d, FPicture, src, r.Left, r.Top, w, h, 0, 0, 0, TCopy{});
               });
}

void TPictureCollectionItem::DrawRotate(TSurface& dest, int32_t x, int32_t y, int32_t w, int32_t h,
                                        int32_t pattern, double cx, double cy, int32_t angle) const {
  const TRect src = PatternRect(pattern);
  if (src.Width() <= 0 || src.Height() <= 0 || w <= 0 || h <= 0) return;
  const double ox = cx * w, oy = cy * h;
  const int32_t turn = angle & 255;
  dest.Perform(DrawingKey(TDrawingKind::DrawRotate, FSerial, pattern, x, y, w, h, cx, cy, turn),
               TurnedBounds(dest, x, y, w, h, ox, oy, turn),
               [this, src, x, y, w, h, ox, oy, turn](TSurface& d) {
                 if (FTransparent)
                   DrawAnyAngle(d, FPicture, src, x, y, w, h, ox, oy, turn, TKeyedCopy{FKey});
                 else
                   DrawAnyAngle(d, FPicture, src, x, y, w, h, ox, oy, turn, TCopy{});
               });
}

void TPictureCollectionItem::DrawRotateAdd(TSurface& dest, int32_t x, int32_t y, int32_t w, int32_t h,
                                           int32_t pattern, double cx, double cy, int32_t angle,
                                           int32_t alpha) const {
  const TRect src = PatternRect(pattern);
  if (src.Width() <= 0 || src.Height() <= 0 || w <= 0 || h <= 0 || alpha <= 0) return;
  const TAdd add{alpha >= 255 ? 256 : alpha};
  const double ox = cx * w, oy = cy * h;
  const int32_t turn = angle & 255;
  dest.Perform(
      DrawingKey(TDrawingKind::DrawRotateAdd, FSerial, pattern, x, y, w, h, cx, cy, turn, add.Weight),
      TurnedBounds(dest, x, y, w, h, ox, oy, turn), [this, src, x, y, w, h, ox, oy, turn, add](TSurface& d) {
        if (FTransparent)
          DrawAnyAngle(d, FPicture, src, x, y, w, h, ox, oy, turn, TKeyedAdd{FKey, add});
        else
          DrawAnyAngle(d, FPicture, src, x, y, w, h, ox, oy, turn, add);
      });
}
