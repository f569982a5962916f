/*
 * Converts premultiplied float images into 8-bit RGB, either flattened over a background or keyed,
 * where empty pixels take a key colour. It then writes them as 24-bit or palettised BMP, JPEG
 * through libjpeg, or PNG. The PNG is assembled by hand, from stored (uncompressed) deflate
 * blocks, an Adler-32 and a table-driven CRC-32. The optional ordered dither is sized to RGB565
 * steps, and the key colour is kept clear of them. Sound is written as 16-bit mono WAV, and
 * WriteFile saves any of these byte buffers.
 */
#include "assets/Encode.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

namespace art {
namespace {

// 4x4 ordered dither thresholds, 0..15.
constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// One channel to 8 bits; with dither the value is raised by part of one RGB565 step so that the
// decoder's cut to the top bits averages out to the true value.
uint8_t Channel(float v, int x, int y, int step, bool dither) {
  float f = v * 255.0f;
  // Adds a Bayer threshold scaled to one 565 step, minus half a byte. For a step of 8 the offset
  // ranges from -0.25 to +7.25.
  if (dither) f += (float(Bayer[y & 3][x & 3]) + 0.5f) / 16.0f * float(step) - 0.5f;
  return uint8_t(std::clamp(int(std::lround(f)), 0, 255));
}

// A premultiplied pixel composited over a background colour, into three bytes.
void Composite(uint8_t* o, const TRgba& p, const TRgba& bg, int x, int y, bool dither) {
  // Over-compositing with premultiplied colour: the result is p + bg*(1 - A), with A capped at 1.
  const float k = 1 - std::min(1.0f, p.A);
  // The steps are 8 for red and blue and 4 for green, because RGB565 keeps 5, 6 and 5 bits.
  o[0] = Channel(p.R + bg.R * k, x, y, 8, dither);
  o[1] = Channel(p.G + bg.G * k, x, y, 4, dither);
  o[2] = Channel(p.B + bg.B * k, x, y, 8, dither);
}

// Little-endian, as BMP and WAV require.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
// Big-endian, as the PNG lengths, CRCs and Adler-32 require.
void PutBe32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 3; i >= 0; --i) o.push_back(uint8_t(v >> (8 * i)));
}

// The standard reflected CRC-32 used by PNG. Its table is built on the first call. A previous
// result can be passed back as crc to continue over more bytes.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 255] ^ (crc >> 8);
  return ~crc;
}

std::vector<uint8_t> BmpHeader(int w, int h, int bits, int paletteSize, size_t imageBytes) {
  std::vector<uint8_t> o;
  // A 14-byte file header, a 40-byte info header, and four bytes per palette entry.
  const uint32_t offset = 14 + 40 + uint32_t(paletteSize) * 4;
  o.push_back('B');
  o.push_back('M');
  Put32(o, uint32_t(offset + imageBytes));
  Put32(o, 0);
  Put32(o, offset);
  Put32(o, 40);
  Put32(o, uint32_t(w));
  // A positive height means the rows are stored bottom-up, which is why the encoders below run y
  // from H-1 down.
  Put32(o, uint32_t(h));
  Put16(o, 1);
  Put16(o, uint16_t(bits));
  Put32(o, 0);
  Put32(o, uint32_t(imageBytes));
  // The horizontal and vertical resolution fields, in pixels per metre.
  Put32(o, 3780);
  Put32(o, 3780);
  Put32(o, uint32_t(paletteSize));
  Put32(o, 0);
  return o;
}

}  // namespace

TRgb8 Flatten(const TImage& img, uint32_t background, bool dither) {
  const TRgba bg = Hex(background);
  TRgb8 out{img.W, img.H, std::vector<uint8_t>(size_t(img.W) * size_t(img.H) * 3)};
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) Composite(out.At(x, y), img.At(x, y), bg, x, y, dither);
  return out;
}

// Compares the top 5, 6 and 5 bits of red (bits 23..19), green (15..10) and blue (7..3) in
// 0xRRGGBB values.
bool SameIn565(uint32_t a, uint32_t b) {
  return ((a >> 19) & 31) == ((b >> 19) & 31) && ((a >> 10) & 63) == ((b >> 10) & 63) &&
         ((a >> 3) & 31) == ((b >> 3) & 31);
}

// Swaps the red and blue bytes: 0x112233 becomes 0x332211.
uint32_t ToColorRef(uint32_t rgb) { return ((rgb >> 16) & 255) | (rgb & 0xFF00) | ((rgb & 255) << 16); }

TRgb8 Keyed(const TImage& img, uint32_t key, bool dither) {
  const TRgba dark = Hex(SpaceDark);
  TRgb8 out{img.W, img.H, std::vector<uint8_t>(size_t(img.W) * size_t(img.H) * 3)};
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      const TRgba& p = img.At(x, y);
      uint8_t* o = out.At(x, y);
      const float light = std::max({p.R, p.G, p.B});
      // Pixels that are both nearly transparent and nearly black become exactly the key colour.
      if (p.A < 0.3f && light < 0.07f) {
        o[0] = uint8_t(key >> 16);
        o[1] = uint8_t(key >> 8);
        o[2] = uint8_t(key);
        continue;
      }
      Composite(o, p, dark, x, y, dither);
      const uint32_t c = (uint32_t(o[0]) << 16) | (uint32_t(o[1]) << 8) | o[2];
      // A pixel that would equal the key after reduction to 565 has its green moved by 8, which is
      // two green steps. Without this it would turn transparent.
      if (SameIn565(c, key)) o[1] = uint8_t(o[1] < 128 ? o[1] + 8 : o[1] - 8);
    }
  return out;
}

std::vector<uint8_t> EncodeBmp24(const TRgb8& img) {
  // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, stored as 16.
  const size_t row = (size_t(img.W) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> o = BmpHeader(img.W, img.H, 24, 0, row * size_t(img.H));
  for (int y = img.H - 1; y >= 0; --y) {
    for (int x = 0; x < img.W; ++x) {
      const uint8_t* p = img.At(x, y);
      // BMP stores pixels in blue, green, red order.
      o.push_back(p[2]);
      o.push_back(p[1]);
      o.push_back(p[0]);
    }
    for (size_t i = size_t(img.W) * 3; i < row; ++i) o.push_back(0);
  }
  return o;
}

// Palette entries are assigned in the order colours are first met. The 257th distinct colour
// throws. The palette is always written with 256 entries, and unused ones are zero.
std::vector<uint8_t> EncodeBmp8(const TRgb8& img) {
  std::map<uint32_t, uint8_t> index;
  std::vector<uint32_t> palette;
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      const uint8_t* p = img.At(x, y);
      const uint32_t c = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      if (index.count(c)) continue;
      if (palette.size() == 256) throw std::runtime_error("picture has more than 256 colours");
      index[c] = uint8_t(palette.size());
      palette.push_back(c);
    }
  const size_t row = (size_t(img.W) + 3) & ~size_t(3);
  std::vector<uint8_t> o = BmpHeader(img.W, img.H, 8, 256, row * size_t(img.H));
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t c = i < palette.size() ? palette[i] : 0;
    // Palette entries are blue, green, red, then a zero byte.
    o.push_back(uint8_t(c));
    o.push_back(uint8_t(c >> 8));
    o.push_back(uint8_t(c >> 16));
    o.push_back(0);
  }
  for (int y = img.H - 1; y >= 0; --y) {
    for (int x = 0; x < img.W; ++x) {
      const uint8_t* p = img.At(x, y);
      // Every colour was indexed in the first pass, so this lookup always finds an existing entry.
      o.push_back(index[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]]);
    }
    for (size_t i = size_t(img.W); i < row; ++i) o.push_back(0);
  }
  return o;
}

std::vector<uint8_t> EncodeJpeg(const TRgb8& img, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the output buffer. It is copied out and freed after compression.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(img.W);
  cinfo.image_height = JDIMENSION(img.H);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Sampling factors of 1 on every component keep full-resolution colour, with no chroma
  // subsampling.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row pointer type is not const. The row is only read.
    JSAMPROW row = const_cast<JSAMPROW>(img.At(0, int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

std::vector<uint8_t> EncodePng(const TRgb8& img) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < img.H; ++y) {
    // Each PNG scanline begins with filter type 0, meaning no filtering.
    raw.push_back(0);
    raw.insert(raw.end(), img.At(0, y), img.At(0, y) + size_t(img.W) * 3);
  }
  // A zlib header with no preset dictionary. The deflate data that follows uses stored blocks
  // only.
  std::vector<uint8_t> z{0x78, 0x01};
  // Each stored block holds at most 65535 bytes: a final-block flag byte, then LEN, then its ones'
  // complement. When raw is empty, the pos == 0 test still emits one empty final block.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    Put16(z, uint16_t(n));
    Put16(z, uint16_t(~n));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
    if (n == 0) break;
  }
  // The Adler-32 of the uncompressed data, appended big-endian after the blocks as zlib requires.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(z, (b << 16) | a);
  std::vector<uint8_t> o{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A chunk is its length, type, data, then a CRC covering only the type and data. That is why
  // start is taken after the length is written.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    PutBe32(o, uint32_t(data.size()));
    const size_t start = o.size();
    o.insert(o.end(), type, type + 4);
    o.insert(o.end(), data.begin(), data.end());
    PutBe32(o, Crc32(o.data() + start, o.size() - start));
  };
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, uint32_t(img.W));
  PutBe32(ihdr, uint32_t(img.H));
  // Bit depth 8, colour type 2 (RGB), then default compression, filter and no interlace.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  return o;
}

// 16-bit mono PCM behind a 44-byte header. The RIFF size counts everything after its own 8 bytes,
// so it is 36 + dataBytes.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> o{'R', 'I', 'F', 'F'};
  Put32(o, 36 + dataBytes);
  o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(o, 16);
  Put16(o, 1);
  Put16(o, 1);
  Put32(o, uint32_t(rate));
  // Byte rate is rate*2, followed by a block align of 2 and 16 bits per sample.
  Put32(o, uint32_t(rate * 2));
  Put16(o, 2);
  Put16(o, 16);
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  Put32(o, dataBytes);
  // Samples are clamped to ±32767, so -1 and +1 map symmetrically and anything louder clips.
  for (float s : samples) Put16(o, uint16_t(int16_t(std::clamp(std::lround(s * 32767.0f), -32767L, 32767L))));
  return o;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Throws if the file could not be opened or the write failed.
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace art
