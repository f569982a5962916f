#pragma once
// Glyph rasterising, the one part of canvas text that needs a font library: a font name resolved to
// a font file, a face opened at a size, a line of text rendered as coverage. The core platform knows
// only this interface; a program installs an implementation (platform/backend/TtfGlyphs.h) before it
// draws text. Without one, texts are still recorded (SetTextObserver) but nothing is drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

// The font file a font name resolves to, and whether bold must be synthesised because the family
// has no bold file.
struct TFontFace {
  std::string File;  // empty when no font is installed at all
  bool SyntheticBold = false;
};

// A line of text rendered in white: W by H coverage bytes (0 none, 255 full), row by row.
struct TCoverage {
  int32_t W = 0;
  int32_t H = 0;
  std::vector<uint8_t> Alpha;
};

// A font file opened at one size and weight.
class TGlyphFace {
 public:
  virtual ~TGlyphFace() = default;
  // Renders a line of text; false when it cannot be rendered.
  virtual bool Render(const std::string& text, TCoverage& coverage) = 0;
  // The box that Render would give the text; false when it cannot be measured.
  virtual bool Measure(const std::string& text, TPoint& size) = 0;
};

class TGlyphRasteriser {
 public:
  virtual ~TGlyphRasteriser() = default;
  // The installed font for a name the game uses ("Verdana", "Courier New", "MS Sans Serif") or any
  // other family name, falling back to any font there is.
  [[nodiscard]] virtual TFontFace ResolveFace(const std::string& name, bool bold) = 0;
  // Opens a resolved face at a size in points at 96 dpi; null when it cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<TGlyphFace> OpenFace(const TFontFace& face, int32_t size) = 0;
};

// Installs the rasteriser that canvas text uses, replacing any previous one together with every
// face and rendering it made; null leaves texts undrawn. Implemented with the text cache (Text.cpp).
void SetGlyphRasteriser(std::unique_ptr<TGlyphRasteriser> rasteriser);
// The installed rasteriser; null when none is.
[[nodiscard]] TGlyphRasteriser* GlyphRasteriser();
