// Picture items (pattern grid, transparency, opaque runs) and the picture list with its loading.
#include "platform/Images.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/App.h"
#include "platform/Archive.h"
#include "platform/Preload.h"
#include "platform/RowRuns.h"

namespace {
constexpr const char* PicturesKind = "pictures";
// A picture stored in fewer bytes decodes in less time than a thread takes to start.
constexpr size_t kWorthAThread = size_t(64) << 10;
}  // namespace

TPictureCollectionItem::TPictureCollectionItem(std::string name, TSurface picture, int32_t patternWidth,
                                               int32_t patternHeight, bool transparent,
                                               TColor transparentColor)
    : FName(std::move(name)),
      FPicture(std::move(picture)),
      FSerial(NewSourceSerial()),
      FPatternWidth(patternWidth),
      FPatternHeight(patternHeight),
      FTransparent(transparent),
      FTransparentColor(transparentColor),
      FKey(ColorToPixel(transparentColor)),
      FSpans(std::make_unique<TRowRuns>()) {
  if (Width() > 0 && Height() > 0) {
    FColumns = FPicture.Width() / Width();
    FPatternCount = FColumns * (FPicture.Height() / Height());
  }
  if (!FTransparent) return;
  const int32_t count = PatternCount(), pw = Width(), ph = Height();
  FSpans->RowStart.reserve(size_t(count) * size_t(ph) + 1);
  for (int32_t p = 0; p < count; ++p) {
    const TRect r = PatternRect(p);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      const TPixel* row = FPicture.Row(y) + r.Left;
      FSpans->AddRow(pw, [&](int32_t x) { return row[x] != FKey; });
    }
  }
  FSpans->Finish();
}

// A retained surface may still keep a draw of this picture.
TPictureCollectionItem::~TPictureCollectionItem() { ResolveKeptDrawings(); }

void TDXImageList::Clear() { FItems.clear(); }

TPictureItems DecodePictureArchive(std::span<const uint8_t> bytes, const std::string& what) {
  const std::vector<archive::TPictureView> views = archive::ParsePictureViews(bytes, what);
  std::vector<std::unique_ptr<TPictureCollectionItem>> items(views.size());
  std::vector<std::exception_ptr> faults(views.size());
  std::atomic<size_t> next{0};
  const auto decode = [&] {
    for (size_t i; (i = next++) < views.size();) {
      try {
        const archive::TPictureView& v = views[i];
        const archive::TPictureRecord& h = v.Header;
        const std::string shown = what + "\" item " + std::to_string(i) + " \"" + h.Name;
        TSurface picture = h.Encoding == archive::TEncoding::Jpeg ? DecodeJpeg(v.Data, v.Size, shown)
                                                                  : DecodeBmp(v.Data, v.Size, shown);
        items[i] = std::make_unique<TPictureCollectionItem>(
            h.Name, std::move(picture), h.PatternWidth, h.PatternHeight, h.Transparent, h.TransparentColor);
      } catch (...) {
        faults[i] = std::current_exception();
      }
    }
  };
  // The pictures are independent of each other and decoding them is most of a list's loading
  // time, so every core takes a share: as many as there are large pictures, as the small ones
  // cost less to decode than a thread to start.
  std::vector<std::thread> helpers;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const auto large = size_t(std::count_if(
      views.begin(), views.end(), [](const archive::TPictureView& v) { return v.Size >= kWorthAThread; }));
  for (size_t n = 1; n < std::min(cores, large); ++n) {
    try {
      helpers.emplace_back(decode);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer hands
    }
  }
  decode();
  for (std::thread& t : helpers) t.join();
  // The first fault in the archive's order, as a single decoder would have met it.
  for (const std::exception_ptr& fault : faults)
    if (fault) std::rethrow_exception(fault);
  return items;
}

void PreloadPictures(const std::string& fileName) {
  StartReadAhead(PicturesKind, fileName, [](const std::string& path, const std::string& name) {
    return std::make_shared<TPictureItems>(DecodePictureArchive(archive::ReadWholeFile(path, name), name));
  });
}

void TDXImageList::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& what) {
  FItems.clear();
  FItems = DecodePictureArchive(bytes, what);
}

void TDXImageList::LoadFromFile(const std::string& fileName) {
  FItems.clear();
  if (auto ahead = std::static_pointer_cast<TPictureItems>(TakeReadAhead(PicturesKind, fileName))) {
    FItems = std::move(*ahead);
    return;
  }
  // Every fault names the file already (it cannot be opened or read, or which item of it is bad).
  LoadFromMemory(archive::ReadWholeFile(MapPath(fileName), fileName), fileName);
}

TPictureCollectionItem& TDXImageList::Items(int32_t index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *FItems[size_t(index)];
}
