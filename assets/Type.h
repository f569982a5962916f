#pragma once
// Text for the pictures: lines rendered through SDL_ttf from fonts found by fontconfig, as coverage
// masks that the pictures paint, emboss or outline.

#include <string>
#include <vector>

#include "assets/Raster.h"

namespace art {

// The coverage of one rendered line of text.
struct TMask {
  int W = 0;
  int H = 0;
  std::vector<float> A;  // 0..1 per pixel
  [[nodiscard]] float At(int x, int y) const {
    return x < 0 || y < 0 || x >= W || y >= H ? 0.0f : A[size_t(y) * size_t(W) + size_t(x)];
  }
};

// A font: family name as fontconfig knows it, bold, size in pixels.
struct TFace {
  std::string Family;
  bool Bold = false;
  int Px = 12;
};

// Renders one line; raises std::runtime_error when the font cannot be found or opened.
[[nodiscard]] TMask RenderText(const TFace& face, const std::string& text);
// Width in pixels of a line in that face.
[[nodiscard]] int TextWidth(const TFace& face, const std::string& text);
// The mask grown by r pixels (an outline) and softened.
[[nodiscard]] TMask Spread(const TMask& m, float r);
// Paints a mask over the image with its top-left corner at (x, y).
void PaintMask(TImage& img, const TMask& m, int x, int y, const TPaint& paint, float opacity = 1.0f);
// Draws a text with a dark outline and a soft shadow: the menu's legible lettering.
void Lettering(TImage& img, const TFace& face, const std::string& text, int x, int y, const TPaint& fill,
               TRgba outline, float outlineRadius = 1.2f);
// Breaks text into lines that fit the width (by words); "\n" forces a break.
[[nodiscard]] std::vector<std::string> WrapWords(const TFace& face, const std::string& text, int width);
// Closes the open fonts.
void CloseFonts();

}  // namespace art
