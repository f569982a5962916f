// JPEG decoding through libjpeg, from memory, into RGB565; library errors come back as exceptions.
#include <csetjmp>
#include <cstdio>
#include <vector>

// clang-format off: libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
// clang-format on

#include "platform/Archive.h"
#include "platform/Images.h"

namespace {

// Bounds on what a hostile file can make the library do: working memory and progressive scans.
constexpr long MaxDecoderMemory = 512L << 20;
constexpr int MaxScans = 1000;

struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// The library's default would print and exit(); we keep the text and jump back instead.
void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->Message);
  std::longjmp(err->Jump, 1);
}

// Warnings (corrupt data that the decoder can step over) are not errors for us.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// A file can hold a practically endless run of progressive scans; stop after a sane number.
void Progress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > MaxScans) {
    auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
    std::snprintf(err->Message, sizeof err->Message, "too many JPEG scans");
    std::longjmp(err->Jump, 1);
  }
}

// Colour rows come with a fourth, unused byte a pixel where the library can: the same red, green and
// blue, laid out so that the conversion below takes many pixels at a time, which made it a quarter
// of a picture's decoding in three bytes a pixel.
#ifdef JCS_EXTENSIONS
constexpr J_COLOR_SPACE kColourOutput = JCS_EXT_RGBX;
constexpr int kColourBytes = 4;
#else
constexpr J_COLOR_SPACE kColourOutput = JCS_RGB;
constexpr int kColourBytes = 3;
#endif

void ColourRow(const uint8_t* src, TPixel* __restrict dst, int32_t w) {
  for (int32_t x = 0; x < w; ++x) {
    const uint8_t* p = src + size_t(x) * kColourBytes;
    dst[x] = Rgb565(p[0], p[1], p[2]);
  }
}

// Runs the decoder; returns an empty string on success, else the fault. Only plain data lives in
// this frame between setjmp and the library calls, so the jump back skips no destructor.
std::string Decode(const uint8_t* data, size_t size, TSurface& out, std::vector<uint8_t>& row) {
  jpeg_decompress_struct cinfo{};
  TErrorManager err{};
  jpeg_progress_mgr progress{};
  cinfo.err = jpeg_std_error(&err.Base);
  err.Base.error_exit = ErrorExit;
  err.Base.emit_message = EmitMessage;
  err.Base.output_message = OutputMessage;
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return err.Message[0] ? err.Message : "JPEG error";
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = MaxDecoderMemory;
  progress.progress_monitor = Progress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > unsigned(archive::MaxPictureSide) ||
      cinfo.image_height > unsigned(archive::MaxPictureSide)) {
    std::snprintf(err.Message, sizeof err.Message, "bad JPEG size %ux%u", cinfo.image_width,
                  cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return err.Message;
  }
  const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = gray ? JCS_GRAYSCALE : kColourOutput;
  jpeg_start_decompress(&cinfo);
  const int32_t w = int32_t(cinfo.output_width), h = int32_t(cinfo.output_height);
  const int channels = cinfo.output_components;
  if (w != int32_t(cinfo.image_width) || h != int32_t(cinfo.image_height) ||
      channels != (gray ? 1 : kColourBytes)) {
    jpeg_destroy_decompress(&cinfo);
    return "unexpected JPEG output format";
  }
  out.SetSize(w, h);
  row.resize(size_t(w) * size_t(channels));
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t y = int32_t(cinfo.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
      jpeg_destroy_decompress(&cinfo);
      return "JPEG decoder stopped early";
    }
    TPixel* dst = out.Row(y);
    const uint8_t* src = row.data();
    if (gray) {
      for (int32_t x = 0; x < w; ++x) dst[x] = Rgb565(src[x], src[x], src[x]);
    } else {
      ColourRow(src, dst, w);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return {};
}

}  // namespace

TSurface DecodeJpeg(const uint8_t* data, size_t size, const std::string& what) {
  if (size == 0) throw EArchiveError("Picture \"" + what + "\": empty JPEG data");
  TSurface out;
  std::vector<uint8_t> row;
  const std::string fault = Decode(data, size, out, row);
  if (!fault.empty()) throw EArchiveError("Picture \"" + what + "\": " + fault);
  return out;
}
