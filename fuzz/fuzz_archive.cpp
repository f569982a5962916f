// Fuzzes the picture and wave archive readers: any input either parses or raises EArchiveError, and
// whatever parses writes back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Archive.h"
#include "platform/Types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    if (archive::WritePictures(archive::ParsePictures(bytes, "fuzz")) != bytes) std::abort();
  } catch (const EArchiveError&) {
  }
  try {
    if (archive::WriteWaves(archive::ParseWaves(bytes, "fuzz")) != bytes) std::abort();
  } catch (const EArchiveError&) {
  }
  return 0;
}
