// Picture items (pattern grid, transparency, opaque runs) and the picture list with its loading.
#include <algorithm>

#include "platform/Archive.h"
#include "platform/Images.h"
#include "platform/ImagesSpans.h"

namespace {

// "Data\GGraphics.dxg" names the file Data/GGraphics.dxg beside the program.
std::string PosixName(const std::string& windowsName) {
  std::string s = windowsName;
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

TPictureCollectionItem::TPictureCollectionItem(std::string name, TSurface picture, int32_t patternWidth,
                                               int32_t patternHeight, bool transparent, TColor transparentColor)
    : FName(std::move(name)),
      FPicture(std::move(picture)),
      FPatternWidth(patternWidth),
      FPatternHeight(patternHeight),
      FTransparent(transparent),
      FTransparentColor(transparentColor),
      FKey(ColorToPixel(transparentColor)),
      FSpans(std::make_unique<TSpans>()) {
  if (!FTransparent) return;
  const int32_t count = PatternCount(), pw = Width(), ph = Height();
  FSpans->RowStart.reserve(size_t(count) * size_t(ph) + 1);
  for (int32_t p = 0; p < count; ++p) {
    const TRect r = PatternRect(p);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      FSpans->RowStart.push_back(uint32_t(FSpans->Runs.size()));
      const TPixel* row = FPicture.Row(y) + r.Left;
      int32_t x = 0;
      while (x < pw) {
        while (x < pw && row[x] == FKey) ++x;
        const int32_t start = x;
        while (x < pw && row[x] != FKey) ++x;
        if (x > start) FSpans->Runs.push_back({uint32_t(start), uint32_t(x - start)});
      }
    }
  }
  FSpans->RowStart.push_back(uint32_t(FSpans->Runs.size()));
}

TPictureCollectionItem::~TPictureCollectionItem() = default;

int32_t TPictureCollectionItem::Width() const { return FPatternWidth > 0 ? FPatternWidth : FPicture.Width(); }

int32_t TPictureCollectionItem::Height() const { return FPatternHeight > 0 ? FPatternHeight : FPicture.Height(); }

int32_t TPictureCollectionItem::PatternCount() const {
  const int32_t pw = Width(), ph = Height();
  if (pw <= 0 || ph <= 0) return 0;
  return (FPicture.Width() / pw) * (FPicture.Height() / ph);
}

TRect TPictureCollectionItem::PatternRect(int32_t pattern) const {
  if (pattern < 0 || pattern >= PatternCount()) return {};
  const int32_t pw = Width(), ph = Height(), columns = FPicture.Width() / pw;
  const int32_t left = (pattern % columns) * pw, top = (pattern / columns) * ph;
  return Rect(left, top, left + pw, top + ph);
}

void TDXImageList::Clear() { FItems.clear(); }

void TDXImageList::LoadFromMemory(const std::vector<uint8_t>& bytes, const std::string& what) {
  FItems.clear();
  std::vector<std::unique_ptr<TPictureCollectionItem>> items;
  auto records = archive::ParsePictures(bytes, what);
  items.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    auto& rec = records[i];
    const std::string shown = what + "\" item " + std::to_string(i) + " \"" + rec.Name;
    TSurface picture = rec.Encoding == archive::TEncoding::Jpeg
                           ? DecodeJpeg(rec.Data.data(), rec.Data.size(), shown)
                           : DecodeBmp(rec.Data.data(), rec.Data.size(), shown);
    std::vector<uint8_t>().swap(rec.Data);
    items.push_back(std::make_unique<TPictureCollectionItem>(std::move(rec.Name), std::move(picture),
                                                             rec.PatternWidth, rec.PatternHeight,
                                                             rec.Transparent, rec.TransparentColor));
  }
  FItems = std::move(items);
}

void TDXImageList::LoadFromFile(const std::string& fileName) {
  FItems.clear();
  try {
    LoadFromMemory(archive::ReadWholeFile(PosixName(fileName), fileName), fileName);
  } catch (const EArchiveError& e) {
    throw EArchiveError("Cannot load \"" + fileName + "\": " + e.what());
  }
}

TPictureCollectionItem& TDXImageList::Items(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *FItems[size_t(index)];
}
