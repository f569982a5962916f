/*
 * Gives the asset tests the built data files and colour measures. Bytes reads each file from the
 * data folder once and keeps it for the rest of the run. Play and Menu build their image lists
 * from those bytes on first use. Contrast and WorstContrast compare relative luminances.
 */
#include "tests/assets/Built.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace built {

const TLargeBytes& Bytes(const std::string& file) {
  // References handed out stay valid, because map entries do not move when others are added.
  static std::map<std::string, TLargeBytes> cache;
  auto it = cache.find(file);
  if (it == cache.end())
    it = cache.emplace(file, archive::ReadWholeFile(std::string(STARFRAY_DATA_DIR) + "/" + file, file)).first;
  return it->second;
}

TDXImageList& Play() {
  static TDXImageList list = [] {
    TDXImageList l;
    l.LoadFromMemory(Bytes("GGraphics.dxg"), "GGraphics.dxg");
    return l;
  }();
  return list;
}

TDXImageList& Menu() {
  static TDXImageList list = [] {
    TDXImageList l;
    l.LoadFromMemory(Bytes("MGraphics.dxg"), "MGraphics.dxg");
    return l;
  }();
  return list;
}

namespace {

double Luminance(TColor c) {
  auto lin = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
}

}  // namespace

double Contrast(TColor a, TColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The ratio runs from 1 for equal colours up to 21 for black on white: (1 + 0.05) / (0 + 0.05).
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double WorstContrast(const TSurface& s, const TRect& r, TColor text) {
  // A rectangle that is empty or lies off the surface checks no pixel and gives 1e9.
  double worst = 1e9;
  for (int32_t y = std::max(0, r.Top); y < std::min(s.Height(), r.Bottom); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min(s.Width(), r.Right); ++x)
      worst = std::min(worst, Contrast(PixelToColor(s.At(x, y)), text));
  return worst;
}

}  // namespace built
