#pragma once
// Canvas text on a surface: a font by name, size in points at 96 dpi, bold or none, colour, clear brush.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Surface.h"
#include "platform/Types.h"

enum class TBrushStyle { bsSolid, bsClear };

// The font of a canvas. Names ("Verdana", "Courier New", "MS Sans Serif") resolve to installed fonts
// through the glyph rasteriser (platform/Glyphs.h).
struct TFont {
  std::string Name = "MS Sans Serif";
  int32_t Size = 8;  // points at 96 dpi
  bool Bold = false;
  TColor Color = 0;
};

struct TBrush {
  TBrushStyle Style = TBrushStyle::bsSolid;
  TColor Color = 0xFFFFFF;
};

// One text written on a canvas, as the headless backend records it.
struct TTextRecord {
  std::string Text;
  std::string FontName;
  int32_t Size = 0;
  bool Bold = false;
  TColor Color = 0;
  int32_t X = 0;
  int32_t Y = 0;
};

// The canvas of a surface: set brush and font, write text with its top-left corner at (x, y), release.
// Rendered texts are cached, so writing the same text again costs one blend of the cached mask.
class TCanvas {
 public:
  explicit TCanvas(TSurface& surface) : FSurface(&surface) {}
  TBrush Brush;
  TFont Font;
  // Writes text with its top-left corner at (x, y); with a solid brush the text's box is filled first.
  void TextOut(int32_t x, int32_t y, const std::string& text);
  // Width and height in pixels that TextOut would cover.
  [[nodiscard]] TPoint TextExtent(const std::string& text);
  // Ends a use of the canvas; the font and brush go back to their defaults.
  void Release();
  void SetSurface(TSurface& surface) { FSurface = &surface; }

 private:
  TSurface* FSurface;
};

// Resolves a font name to a font file through the glyph rasteriser; empty when no font or no
// rasteriser is installed.
[[nodiscard]] std::string ResolveFontFile(const std::string& name, bool bold);

// Called for every TextOut (the headless backend records them); empty by default.
void SetTextObserver(std::function<void(const TTextRecord&)> observer);

// Drops every cached rendering and open font (tests; shut-down).
void ClearTextCache();

// Renderings held in the cache now (bounded, whatever the game writes).
[[nodiscard]] size_t CachedTextCount();
