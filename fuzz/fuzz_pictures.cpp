// Fuzzes picture decoding and the draws. The first byte picks BMP, JPEG or a whole picture archive;
// the last bytes give draw parameters; the rest is the file. Every decoded picture is then drawn
// with all four draws onto a small surface, so bad sizes, offsets and angles meet the sanitizers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "platform/Images.h"

namespace {

constexpr size_t ParameterBytes = 48;

void DrawAll(const TPictureCollectionItem& item, FuzzedDataProvider& p) {
  TSurface dest(64, 48);
  for (int round = 0; round < 2; ++round) {
    const int32_t x = p.ConsumeIntegralInRange<int32_t>(-100, 100);
    const int32_t y = p.ConsumeIntegralInRange<int32_t>(-100, 100);
    const int32_t w = p.ConsumeIntegralInRange<int32_t>(-10, 200);
    const int32_t h = p.ConsumeIntegralInRange<int32_t>(-10, 200);
    const int32_t pattern = p.ConsumeIntegralInRange<int32_t>(-1, 4);
    const bool wild = p.ConsumeBool();
    const double cx = wild ? p.ConsumeFloatingPoint<double>() : p.ConsumeFloatingPointInRange(-2.0, 3.0);
    const double cy = wild ? p.ConsumeFloatingPoint<double>() : p.ConsumeFloatingPointInRange(-2.0, 3.0);
    const int32_t angle = p.ConsumeIntegral<int32_t>();
    const int32_t alpha = p.ConsumeIntegralInRange<int32_t>(-10, 300);
    item.Draw(dest, x, y, pattern);
    item.StretchDraw(dest, Rect(x, y, x + w, y + h), pattern);
    item.DrawRotate(dest, x, y, w, h, pattern, cx, cy, angle);
    item.DrawRotateAdd(dest, x, y, w, h, pattern, cx, cy, angle, alpha);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + ParameterBytes) return 0;
  const uint8_t kind = data[0] % 3;
  FuzzedDataProvider params(data + size - ParameterBytes, ParameterBytes);
  const uint8_t* file = data + 1;
  const size_t fileSize = size - 1 - ParameterBytes;
  try {
    if (kind == 2) {
      TDXImageList list;
      list.LoadFromMemory(std::vector<uint8_t>(file, file + fileSize), "fuzz");
      for (int32_t i = 0; i < list.Count() && i < 3; ++i) DrawAll(list[i], params);
      return 0;
    }
    TSurface picture = kind == 0 ? DecodeBmp(file, fileSize, "fuzz") : DecodeJpeg(file, fileSize, "fuzz");
    const int32_t pw = params.ConsumeIntegralInRange<int32_t>(0, 40);
    const int32_t ph = params.ConsumeIntegralInRange<int32_t>(0, 40);
    const bool transparent = params.ConsumeBool();
    const TColor key = params.ConsumeIntegral<uint32_t>() & 0xFFFFFF;
    const TPictureCollectionItem item("fuzz", std::move(picture), pw, ph, transparent, key);
    DrawAll(item, params);
  } catch (const EArchiveError&) {
  }
  return 0;
}
