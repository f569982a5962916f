#include "platform/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Files.h"
#include "platform/Types.h"

namespace archive {
namespace {

// Bounds-checked little-endian reader over a byte buffer.
class TReader {
 public:
  // FWhat is kept by reference, so the name passed in must outlive the reader; each parser uses it
  // only within the call.
  TReader(std::span<const uint8_t> bytes, const std::string& what) : FBytes(bytes), FWhat(what) {}

  void Need(size_t n, const char* field) {
    // Compares against the bytes remaining rather than FPos + n, so a huge n read from the file,
    // such as a data length of 0xFFFFFFFF, cannot wrap the sum; FPos never passes the size, so the
    // subtraction cannot underflow.
    if (n > FBytes.size() - FPos) Fail(std::string("truncated at ") + field);
  }
  uint8_t U8(const char* field) {
    Need(1, field);
    return FBytes[FPos++];
  }
  uint16_t U16(const char* field) {
    Need(2, field);
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    uint16_t v = uint16_t(FBytes[FPos] | (FBytes[FPos + 1] << 8));
    FPos += 2;
    return v;
  }
  uint32_t U32(const char* field) {
    Need(4, field);
    uint32_t v = uint32_t(FBytes[FPos]) | (uint32_t(FBytes[FPos + 1]) << 8) |
                 (uint32_t(FBytes[FPos + 2]) << 16) | (uint32_t(FBytes[FPos + 3]) << 24);
    FPos += 4;
    return v;
  }
  int32_t I32(const char* field) { return static_cast<int32_t>(U32(field)); }
  std::span<const uint8_t> Bytes(size_t n, const char* field) {
    Need(n, field);
    FPos += n;
    // The span points into the caller's bytes; nothing is copied.
    return FBytes.subspan(FPos - n, n);
  }
  // Steps over n bytes, returning where they start.
  size_t Skip(size_t n, const char* field) {
    Need(n, field);
    FPos += n;
    return FPos - n;
  }
  std::string Text(size_t n, const char* field) {
    Need(n, field);
    std::string s(reinterpret_cast<const char*>(FBytes.data() + FPos), n);
    FPos += n;
    return s;
  }
  void Magic(const char (&magic)[8], const char* kind) {
    if (FBytes.size() < 8 || std::memcmp(FBytes.data(), magic, 8) != 0) Fail(std::string("not a ") + kind);
    // The fields start right after the 8-byte magic.
    FPos = 8;
  }
  uint32_t Count() {
    uint32_t n = U32("item count");
    // Checked before any item is read, so a count above MaxItems fails even when the bytes could
    // hold that many items.
    if (n > MaxItems) Fail("too many items (" + std::to_string(n) + ")");
    return n;
  }
  void ExpectEnd() {
    if (FPos != FBytes.size()) Fail("unexpected bytes after the last item");
  }
  // A count that the remaining bytes can hold at least, so a forged count reserves no memory.
  [[nodiscard]] size_t Plausible(uint32_t count, size_t minItemSize) const {
    // Example: count 4096 with 100 bytes left and a 20-byte minimum item reserves only 5 slots.
    return std::min<size_t>(count, (FBytes.size() - FPos) / minItemSize);
  }
  [[noreturn]] void Fail(const std::string& why) const {
    // Every message names the archive, e.g. Archive "x.dxg": truncated at name.
    throw EArchiveError("Archive \"" + FWhat + "\": " + why);
  }

 private:
  std::span<const uint8_t> FBytes;
  const std::string& FWhat;
  size_t FPos = 0;
};

class TWriter {
 public:
  void U8(uint8_t v) { FOut.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
  }
  void Raw(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    FOut.insert(FOut.end(), b, b + n);
  }
  void Name(const std::string& s) {
    // The same 255-byte limit that ReadName enforces, so any archive this writes can be read
    // again.
    if (s.size() > 255) throw EArchiveError("item name longer than 255 bytes: " + s.substr(0, 40));
    U16(uint16_t(s.size()));
    Raw(s.data(), s.size());
  }
  void Data(std::span<const uint8_t> d) {
    U32(uint32_t(d.size()));
    Raw(d.data(), d.size());
  }
  std::vector<uint8_t> Take() { return std::move(FOut); }

 private:
  std::vector<uint8_t> FOut;
};

std::string ReadName(TReader& r, uint32_t item) {
  const uint16_t n = r.U16("name length");
  // Only the low 255 of the 65535 lengths two bytes allow are accepted.
  if (n > 255) r.Fail("item " + std::to_string(item) + " has a name longer than 255 bytes");
  return r.Text(n, "name");
}

}  // namespace

std::vector<TPictureView> ParsePictureViews(std::span<const uint8_t> bytes, const std::string& what) {
  TReader r(bytes, what);
  r.Magic(PictureMagic, "picture archive");
  const uint32_t count = r.Count();
  std::vector<TPictureView> items;
  // 20 bytes is the smallest picture item: an empty name's length, both sizes, the flag, the
  // colour, the encoding and the data length.
  items.reserve(r.Plausible(count, 2 + 4 + 4 + 1 + 4 + 1 + 4));
  for (uint32_t i = 0; i < count; ++i) {
    TPictureView view;
    TPictureRecord& item = view.Header;
    item.Name = ReadName(r, i);
    item.PatternWidth = r.I32("pattern width");
    item.PatternHeight = r.I32("pattern height");
    // Each pattern side must lie in 0 to MaxPictureSide inclusive.
    if (item.PatternWidth < 0 || item.PatternWidth > MaxPictureSide || item.PatternHeight < 0 ||
        item.PatternHeight > MaxPictureSide)
      r.Fail("item " + std::to_string(i) + " has a bad pattern size");
    const uint8_t transparent = r.U8("transparency flag");
    if (transparent > 1) r.Fail("item " + std::to_string(i) + " has a bad transparency flag");
    item.Transparent = transparent != 0;
    item.TransparentColor = r.U32("transparent colour");
    const uint8_t enc = r.U8("encoding");
    if (enc != uint8_t(TEncoding::Bmp) && enc != uint8_t(TEncoding::Jpeg))
      r.Fail("item " + std::to_string(i) + " has an unknown picture encoding");
    item.Encoding = TEncoding(enc);
    view.Size = r.U32("data length");
    // Skip returns the offset where the data begins, so the view points into `bytes`, which must
    // outlive every view.
    view.Data = bytes.data() + r.Skip(view.Size, "picture data");
    items.push_back(std::move(view));
  }
  // Bytes left after the counted items fail, so a count smaller than the items stored is caught.
  r.ExpectEnd();
  return items;
}

std::vector<TPictureRecord> ParsePictures(std::span<const uint8_t> bytes, const std::string& what) {
  std::vector<TPictureRecord> items;
  // Each picture's bytes are copied into its header, which is then moved out.
  for (TPictureView& view : ParsePictureViews(bytes, what)) {
    view.Header.Data.assign(view.Data, view.Data + view.Size);
    items.push_back(std::move(view.Header));
  }
  return items;
}

std::vector<TWaveRecord> ParseWaves(TLargeBytes bytes, const std::string& what) {
  TReader r(bytes, what);
  r.Magic(WaveMagic, "wave archive");
  const uint32_t count = r.Count();
  std::vector<TWaveRecord> items;
  // 15 bytes is the smallest wave item, with an empty name.
  items.reserve(r.Plausible(count, 2 + 1 + 4 + 4 + 4));
  size_t lastAt = 0, lastLength = 0;
  for (uint32_t i = 0; i < count; ++i) {
    TWaveRecord item;
    item.Name = ReadName(r, i);
    const uint8_t looped = r.U8("looped flag");
    if (looped > 1) r.Fail("item " + std::to_string(i) + " has a bad looped flag");
    item.Looped = looped != 0;
    item.Volume = r.I32("volume");
    item.MaxPlayingCount = r.I32("copy limit");
    if (item.MaxPlayingCount < 0 || item.MaxPlayingCount > 256)
      r.Fail("item " + std::to_string(i) + " has a bad copy limit");
    const uint32_t length = r.U32("data length");
    // The last item's bytes stay where they are, in the file's own buffer: a sound archive's last
    // item is often its music, and a copy of it would touch megabytes more memory.
    if (i + 1 == count) {
      // Only the offset and length are kept here; the bytes are cut out of the buffer after every
      // item has parsed.
      lastAt = r.Skip(length, "wave data");
      lastLength = length;
    } else {
      const std::span<const uint8_t> data = r.Bytes(length, "wave data");
      item.Data.assign(data.begin(), data.end());
    }
    items.push_back(std::move(item));
  }
  r.ExpectEnd();
  if (!items.empty()) {
    // Example: a last item at offset 100 with length 50 erases the first 100 bytes and then trims
    // to 50, leaving exactly its data, which is moved in without a copy. With no items the buffer
    // is simply dropped.
    bytes.erase(bytes.begin(), bytes.begin() + long(lastAt));
    bytes.resize(lastLength);
    items.back().Data = std::move(bytes);
  }
  return items;
}

std::vector<TWaveRecord> ParseWaves(std::span<const uint8_t> bytes, const std::string& what) {
  // Copies the span into a TLargeBytes so the other overload can take ownership of it.
  return ParseWaves(TLargeBytes(bytes.begin(), bytes.end()), what);
}

std::vector<uint8_t> WritePictures(const std::vector<TPictureRecord>& items) {
  TWriter w;
  // Writes the fields in the order ParsePictureViews reads them.
  w.Raw(PictureMagic, 8);
  w.U32(uint32_t(items.size()));
  for (const auto& it : items) {
    w.Name(it.Name);
    w.U32(uint32_t(it.PatternWidth));
    w.U32(uint32_t(it.PatternHeight));
    w.U8(it.Transparent ? 1 : 0);
    w.U32(it.TransparentColor);
    w.U8(uint8_t(it.Encoding));
    w.Data(it.Data);
  }
  return w.Take();
}

std::vector<uint8_t> WriteWaves(const std::vector<TWaveRecord>& items) {
  TWriter w;
  w.Raw(WaveMagic, 8);
  w.U32(uint32_t(items.size()));
  for (const auto& it : items) {
    w.Name(it.Name);
    w.U8(it.Looped ? 1 : 0);
    w.U32(uint32_t(it.Volume));
    w.U32(uint32_t(it.MaxPlayingCount));
    w.Data(it.Data);
  }
  return w.Take();
}

TLargeBytes ReadWholeFile(const std::string& path, const std::string& shownName, size_t maxBytes) {
  // A pipe or a device under the name would hold the open or the read, and the start, for ever: the
  // open does not wait, and only a plain file is read.
  const auto cannotOpen = [&](const std::string& why) {
    return EArchiveError("Cannot open \"" + shownName + "\": " + why);
  };
  const int fd = OpenPlainFile(path, O_RDONLY);
  // EINVAL is reported as a file that is not a plain file; any other error is reported with its
  // system text.
  if (fd < 0) throw cannotOpen(errno == EINVAL ? "not a plain file" : std::strerror(errno));
  // The FILE takes over the descriptor, so fclose closes both.
  std::unique_ptr<FILE, int (*)(FILE*)> f(::fdopen(fd, "rb"), &std::fclose);
  if (!f) {
    // errno is saved before close, which may change it; when fdopen fails, the descriptor is still
    // open and must be closed by hand.
    const int err = errno;
    ::close(fd);
    throw cannotOpen(std::strerror(err));
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) throw cannotOpen(std::strerror(errno));
  // Read at its size in one piece: growing a buffer as it fills would touch about twice the memory.
  TLargeBytes out;
  if (st.st_size > 0) {
    // Checked before the resize, so an oversized file allocates nothing.
    if (uint64_t(st.st_size) > maxBytes) throw EArchiveError("\"" + shownName + "\" is too large");
    out.resize(size_t(st.st_size));
    // fread may return fewer bytes if the file shrank after fstat; the buffer is cut to what was
    // actually read.
    out.resize(std::fread(out.data(), 1, out.size(), f.get()));
  }
  // Whatever follows (a file still growing, or one of unknown size) in pieces.
  uint8_t buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // The limit applies to the running total, including the first read.
    if (out.size() + n > maxBytes) throw EArchiveError("\"" + shownName + "\" is too large");
    out.insert(out.end(), buf, buf + n);
  }
  // ferror tells a read failure apart from the end of file, which also ends the loop.
  if (std::ferror(f.get())) throw EArchiveError("Cannot read \"" + shownName + "\": read error");
  return out;
}

}  // namespace archive
