#pragma once
// Basic value types, errors and number conversions shared by both programs' platform layer.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

// A point on the drawing surface or the screen.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle; Right and Bottom lie outside it.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
  [[nodiscard]] int32_t Width() const { return Right - Left; }
  [[nodiscard]] int32_t Height() const { return Bottom - Top; }
};

// Builds a rectangle from its four edges.
[[nodiscard]] inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }

// The smallest rectangle that holds both.
[[nodiscard]] inline TRect UnionRect(const TRect& a, const TRect& b) {
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// The part both hold; empty (Left >= Right or Top >= Bottom) when they do not meet.
[[nodiscard]] inline TRect IntersectRect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// The part of a w by h box at (x, y) that lies within `clip`; empty where none does. Worked out
// wide, so that no far position or size overflows.
[[nodiscard]] inline TRect ClipBox(const TRect& clip, int32_t x, int32_t y, int64_t w, int64_t h) {
  const int64_t l = std::max<int64_t>(x, clip.Left), t = std::max<int64_t>(y, clip.Top);
  const int64_t r = std::min<int64_t>(x + w, clip.Right), b = std::min<int64_t>(y + h, clip.Bottom);
  if (l >= r || t >= b) return TRect{};
  return TRect{int32_t(l), int32_t(t), int32_t(r), int32_t(b)};
}

// Point-in-rectangle test: left and top edges inside, right and bottom outside.
[[nodiscard]] inline bool PtInRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Colour laid out as 0x00BBGGRR.
using TColor = uint32_t;

[[nodiscard]] constexpr uint8_t GetRValue(TColor c) { return c & 0xFF; }
[[nodiscard]] constexpr uint8_t GetGValue(TColor c) { return (c >> 8) & 0xFF; }
[[nodiscard]] constexpr uint8_t GetBValue(TColor c) { return (c >> 16) & 0xFF; }
[[nodiscard]] constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// Root of the errors the platform raises.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file operation failed (open, read, write, close).
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// An index outside a list or collection.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A picture or wave archive that is missing, truncated or malformed.
class EArchiveError : public Exception {
 public:
  using Exception::Exception;
};

// The drawing surface could not be started.
class EDirectDrawError : public Exception {
 public:
  using Exception::Exception;
};

// Round to the nearest integer, an exact half to the even neighbour (in the default rounding mode).
[[nodiscard]] inline int32_t Round(long double v) { return static_cast<int32_t>(std::nearbyintl(v)); }

// Cut the fraction off toward zero.
[[nodiscard]] inline int32_t Trunc(long double v) { return static_cast<int32_t>(v); }
