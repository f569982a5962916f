/*
 * Builds test inputs for picture code: character grids turned into surfaces and back, and JPEG
 * files encoded and decoded in memory with libjpeg. PixelOf is the one mapping that Grid and Show
 * both use, so Show on a surface built by Grid gives back the same rows. The JPEG helpers keep
 * libjpeg's standard error manager, whose fatal errors end the process, so they are only for
 * well-formed pictures the tests make themselves.
 */
#include "tests/platform/ImagesFixtures.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fixtures {

// 0x0841 adds one to each of red, green and blue in 565, and 0x20 adds one more to green. 'A' is
// 0x0861 and 'Z' is 26 × 0x0841 + 0x20 = 0xD6C6; no channel carries (red and blue up to 26, green
// up to 53), so the letters differ from each other and from 0.
TPixel PixelOf(char c) {
  if (c == '.') return 0;
  if (c == '#') return ColorToPixel(Key);
  return TPixel(0x0841 * (c - 'A' + 1) + 0x20);
}

// The width comes from the first row, so every row must be as long as it. No rows give a 0-by-0
// surface.
TSurface Grid(const std::vector<std::string>& rows) {
  TSurface s(rows.empty() ? 0 : int32_t(rows[0].size()), int32_t(rows.size()));
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) s.At(x, y) = PixelOf(rows[size_t(y)][size_t(x)]);
  return s;
}

std::vector<std::string> Show(const TSurface& s) {
  std::map<TPixel, char> names;
  for (char c : std::string(".#ABCDEFGHIJKLMNOPQRSTUVWXYZ")) names[PixelOf(c)] = c;
  std::vector<std::string> out;
  for (int32_t y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < s.Width(); ++x) {
      auto it = names.find(s.At(x, y));
      row += it == names.end() ? '?' : it->second;
    }
    out.push_back(row);
  }
  return out;
}

// rows must not be empty. A grayscale line takes only the red byte of each colour, one component
// per pixel. in_color_space is set before jpeg_set_defaults because the defaults depend on it.
// With TRUE, jpeg_set_quality keeps the tables baseline.
std::vector<uint8_t> EncodeJpeg(const std::vector<std::vector<TColor>>& rows, bool gray, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(rows[0].size());
  cinfo.image_height = JDIMENSION(rows.size());
  cinfo.input_components = gray ? 1 : 3;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> line;
  for (const auto& r : rows) {
    line.clear();
    for (TColor c : r) {
      line.push_back(GetRValue(c));
      if (!gray) {
        line.push_back(GetGValue(c));
        line.push_back(GetBValue(c));
      }
    }
    JSAMPROW p = line.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The buffer jpeg_mem_dest allocated is copied out before the object is destroyed, then released
  // with free.
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

std::vector<std::vector<TColor>> DecodeJpegRgb(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Output parameters can only be changed between jpeg_read_header and jpeg_start_decompress.
  // Asking for RGB expands grayscale files as well, so every row has 3 bytes per pixel.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  std::vector<std::vector<TColor>> rows;
  std::vector<uint8_t> line(size_t(cinfo.output_width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW p = line.data();
    jpeg_read_scanlines(&cinfo, &p, 1);
    auto& row = rows.emplace_back();
    for (size_t x = 0; x < cinfo.output_width; ++x)
      row.push_back(RGB(line[3 * x], line[3 * x + 1], line[3 * x + 2]));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return rows;
}

}  // namespace fixtures
