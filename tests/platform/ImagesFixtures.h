#pragma once
// Small builders for picture tests: character grids as surfaces, BMP and JPEG files, picture archives.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Images.h"
#include "tests/support/Synthetic.h"

namespace fixtures {

// The transparent colour of the grid pictures; '#' in a grid stands for it.
inline constexpr TColor Key = 0x00FC02FC;

// The pixel a grid character stands for: '.' is 0, '#' the key, letters distinct colours.
[[nodiscard]] TPixel PixelOf(char c);
// A surface from rows of grid characters.
[[nodiscard]] TSurface Grid(const std::vector<std::string>& rows);
// The surface as grid characters ('?' for a pixel no character stands for).
[[nodiscard]] std::vector<std::string> Show(const TSurface& s);

// A BMP file of 24 or 8 bits, and a picture whose every pixel has one colour.
using synthetic::EncodeBmp;
using synthetic::Flat;
// A baseline JPEG file (RGB, or grayscale from the red channel).
[[nodiscard]] std::vector<uint8_t> EncodeJpeg(const std::vector<std::vector<TColor>>& rows, bool gray,
                                              int quality = 95);
// The colours that libjpeg decodes from a JPEG file, in its plain RGB output.
[[nodiscard]] std::vector<std::vector<TColor>> DecodeJpegRgb(const std::vector<uint8_t>& bytes);

}  // namespace fixtures
