// Storing pictures as archive records, and the review sheets.
#include <algorithm>
#include <cmath>

#include "assets/Pictures.h"
#include "assets/Type.h"

namespace art {
namespace {

// Starts an archive record with only the name and pattern size set; the store functions then fill
// in encoding, data and, for keyed pictures, the transparency.
archive::TPictureRecord Record(const std::string& name, int pw, int ph) {
  archive::TPictureRecord r;
  r.Name = name;
  r.PatternWidth = pw;
  r.PatternHeight = ph;
  return r;
}

// What the game shows of a stored colour: each channel cut to its RGB565 bits.
void To565(uint8_t* p) {
  // The low bits are refilled from the top bits so full channels stay full: 0xFF stays 0xFF, 0x80
  // becomes 0x84 and 0 stays 0.
  p[0] = uint8_t((p[0] & 0xF8) | (p[0] >> 5));
  p[1] = uint8_t((p[1] & 0xFC) | (p[1] >> 6));
  p[2] = uint8_t((p[2] & 0xF8) | (p[2] >> 5));
}

}  // namespace

// Flattens the picture against SpriteKey, records that colour as the transparent one and stores
// the pixels as a 24-bit BMP.
TBuilt StoreKeyed(const std::string& name, const TImage& img, int patternW, int patternH) {
  TBuilt b{Record(name, patternW, patternH), Keyed(img, SpriteKey)};
  b.Record.Transparent = true;
  b.Record.TransparentColor = ToColorRef(SpriteKey);
  b.Record.Encoding = archive::TEncoding::Bmp;
  b.Record.Data = EncodeBmp24(b.Pixels);
  return b;
}

TBuilt StoreOpaque(const std::string& name, const TImage& img, int patternW, int patternH) {
  TBuilt b{Record(name, patternW, patternH), Flatten(img, 0x000000, true)};
  b.Record.Encoding = archive::TEncoding::Bmp;
  b.Record.Data = EncodeBmp24(b.Pixels);
  return b;
}

TBuilt StoreJpeg(const std::string& name, const TImage& img) {
  // JPEG pictures carry no pattern size (0 by 0) and are flattened onto black, then encoded at
  // quality 92.
  TBuilt b{Record(name, 0, 0), Flatten(img, 0x000000, false)};
  b.Record.Encoding = archive::TEncoding::Jpeg;
  b.Record.Data = EncodeJpeg(b.Pixels, 92);
  return b;
}

// A first pass sizes the grid, each row as tall as its tallest picture plus the 16-pixel label and
// each column at least 60 pixels wide; a second pass paints each picture under its label, and the
// labels, kept on a separate layer, are blended in white last so they lie over the pictures.
std::vector<uint8_t> ContactSheet(const std::vector<TBuilt>& pictures, int columns, float scale,
                                  int firstIndex) {
  // Cells sized to the largest picture of each row; keyed pixels shown as a dark checker.
  const int pad = 8, labelH = 16;
  std::vector<int> rowH, colW(size_t(columns), 0);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int w = int(pictures[i].Pixels.W * scale), h = int(pictures[i].Pixels.H * scale);
    if (i % size_t(columns) == 0) rowH.push_back(0);
    rowH.back() = std::max(rowH.back(), h + labelH);
    colW[i % size_t(columns)] = std::max(colW[i % size_t(columns)], std::max(w, 60));
  }
  int W = pad, H = pad;
  for (int w : colW) W += w + pad;
  for (int h : rowH) H += h + pad;
  TRgb8 sheet{W, H, std::vector<uint8_t>(size_t(W) * size_t(H) * 3, 48)};
  TImage labels(W, H);
  int y = pad;
  for (size_t r = 0; r < rowH.size(); ++r) {
    int x = pad;
    for (int c = 0; c < columns; ++c) {
      const size_t i = r * size_t(columns) + size_t(c);
      if (i >= pictures.size()) break;
      const TBuilt& b = pictures[i];
      const TFace face{"DejaVu Sans", true, 11};
      PaintMask(labels, RenderText(face, std::to_string(int(i) + firstIndex) + " " + b.Record.Name), x, y,
                Solid(Rgb(255, 255, 255)));
      const int w = int(b.Pixels.W * scale), h = int(b.Pixels.H * scale);
      const uint32_t key = b.Record.TransparentColor;
      for (int j = 0; j < h; ++j)
        for (int k = 0; k < w; ++k) {
          uint8_t p[3];
          // Nearest-pixel scaling: the source pixel is k / scale, held inside the picture by the
          // min.
          std::copy_n(
              b.Pixels.At(std::min(b.Pixels.W - 1, int(k / scale)), std::min(b.Pixels.H - 1, int(j / scale))),
              3, p);
          const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
          // Key pixels are matched as the game sees them, after reduction to RGB565, and shown as
          // a checker of 6-pixel squares in greys 26 and 14.
          if (b.Record.Transparent && SameIn565(rgb, ToColorRef(key))) {
            const uint8_t v = ((k / 6 + j / 6) & 1) ? 26 : 14;
            p[0] = p[1] = p[2] = v;
          } else {
            To565(p);
          }
          std::copy_n(p, 3, sheet.At(x + k, y + labelH + j));
        }
      // Pattern boundaries as thin marks under the picture.
      if (b.Record.PatternWidth > 0)
        for (int px = 0; px < w; ++px)
          if (int(px / scale) % b.Record.PatternWidth == 0 && y + labelH + h < H)
            std::fill_n(sheet.At(x + px, y + labelH + h), 3, 200);
      x += colW[size_t(c)] + pad;
    }
    y += rowH[r] + pad;
  }
  for (int j = 0; j < H; ++j)
    for (int k = 0; k < W; ++k) {
      const TRgba& l = labels.At(k, j);
      if (l.A <= 0) continue;
      uint8_t* p = sheet.At(k, j);
      for (int ch = 0; ch < 3; ++ch) p[ch] = uint8_t(p[ch] * (1 - l.A) + 255 * l.A);
    }
  return EncodePng(sheet);
}

}  // namespace art
