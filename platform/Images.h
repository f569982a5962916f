#pragma once
// Picture lists: items decoded from a picture archive, with patterns, transparency and the four draws.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "platform/Types.h"

struct TRowRuns;

// Decodes a BMP (8-bit palette or 24-bit) into RGB565; raises EArchiveError naming `what`.
[[nodiscard]] TSurface DecodeBmp(const uint8_t* data, size_t size, const std::string& what);
// Decodes a JPEG with libjpeg into RGB565; raises EArchiveError naming `what`; never ends the process.
[[nodiscard]] TSurface DecodeJpeg(const uint8_t* data, size_t size, const std::string& what);

// One picture of a list: a grid of equal patterns, left to right, then top to bottom.
class TPictureCollectionItem {
 public:
  TPictureCollectionItem(std::string name, TSurface picture, int32_t patternWidth, int32_t patternHeight,
                         bool transparent, TColor transparentColor);
  ~TPictureCollectionItem();
  TPictureCollectionItem(const TPictureCollectionItem&) = delete;
  TPictureCollectionItem& operator=(const TPictureCollectionItem&) = delete;

  [[nodiscard]] const std::string& Name() const { return FName; }
  // One pattern's size: the pattern size where set (above 0), else the whole picture's.
  [[nodiscard]] int32_t Width() const { return FPatternWidth > 0 ? FPatternWidth : FPicture.Width(); }
  [[nodiscard]] int32_t Height() const { return FPatternHeight > 0 ? FPatternHeight : FPicture.Height(); }
  [[nodiscard]] int32_t PatternCount() const { return FPatternCount; }
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  [[nodiscard]] TColor TransparentColor() const { return FTransparentColor; }
  [[nodiscard]] const TSurface& Picture() const { return FPicture; }
  // The source rectangle of a pattern within the picture (empty when out of range).
  [[nodiscard]] TRect PatternRect(int32_t pattern) const {
    if (pattern < 0 || pattern >= FPatternCount) return {};
    const int32_t pw = Width(), ph = Height();
    // Most pictures are one row of patterns: no division for those.
    const int32_t column = pattern < FColumns ? pattern : pattern % FColumns;
    const int32_t left = column * pw, top = pattern < FColumns ? 0 : (pattern / FColumns) * ph;
    return Rect(left, top, left + pw, top + ph);
  }

  // Plain draw with the top-left corner at (x, y), clipped to dest; nothing for a pattern out of range.
  void Draw(TSurface& dest, int32_t x, int32_t y, int32_t pattern) const;
  // Scales the pattern to fill r (clipped); nothing for an empty r or a pattern out of range.
  void StretchDraw(TSurface& dest, const TRect& r, int32_t pattern) const;
  // Scales the pattern to (w, h), puts its point (cx*w, cy*h) on (x, y) and turns it clockwise by
  // angle/256 of a turn (modulo 256; 64 points the top right). Transparent where the item says so.
  void DrawRotate(TSurface& dest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pattern, double cx,
                  double cy, int32_t angle) const;
  // As DrawRotate, but adds the picture to the surface per channel, saturating, with strength
  // alpha/256 (alpha 255 or more: full addition; 0 or less: nothing).
  void DrawRotateAdd(TSurface& dest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pattern, double cx,
                     double cy, int32_t angle, int32_t alpha) const;

 private:
  // The plain draw, within dest's clip.
  void DrawPattern(TSurface& dest, int32_t x, int32_t y, int32_t pattern) const;

  std::string FName;
  TSurface FPicture;
  uint64_t FSerial;  // no other item of the process has it: the identity of its pixels in drawing keys
  int32_t FPatternWidth;
  int32_t FPatternHeight;
  // Patterns per row and in all, fixed with the picture: the plain draw runs hundreds of times a frame.
  int32_t FColumns = 0;
  int32_t FPatternCount = 0;
  bool FTransparent;
  TColor FTransparentColor;
  TPixel FKey;
  std::unique_ptr<TRowRuns>
      FSpans;  // opaque runs per pattern row (pattern by pattern), for the keyed plain draw
};

// The pictures of a picture archive, in its order.
using TPictureItems = std::vector<std::unique_ptr<TPictureCollectionItem>>;

// Decodes every picture of a picture archive's bytes; raises EArchiveError naming `what`, the item
// and the fault (the first in the archive's order).
[[nodiscard]] TPictureItems DecodePictureArchive(std::span<const uint8_t> bytes, const std::string& what);

// Starts reading and decoding the picture archive at `fileName` (a "Data\..." name) ahead, for a
// list's LoadFromFile to take; nothing when it is under way already.
void PreloadPictures(const std::string& fileName);

// An ordered list of pictures, loaded from a picture archive and addressed by index.
class TDXImageList {
 public:
  // Removes every item.
  void Clear();
  // Replaces all items with those of the archive at `fileName` (a "Data\..." name, mapped to POSIX);
  // raises EArchiveError naming the file and the fault; on failure the list is left empty.
  void LoadFromFile(const std::string& fileName);
  // Replaces all items with pictures decoded from archive bytes (used by tests and built-in pictures).
  void LoadFromMemory(std::span<const uint8_t> bytes, const std::string& what);
  [[nodiscard]] int32_t Count() const { return int32_t(FItems.size()); }
  // Item by index; raises EListError for an index outside 0..Count-1.
  [[nodiscard]] TPictureCollectionItem& Items(int32_t index) const;
  [[nodiscard]] TPictureCollectionItem& operator[](int32_t index) const { return Items(index); }

 private:
  std::vector<std::unique_ptr<TPictureCollectionItem>> FItems;
};
