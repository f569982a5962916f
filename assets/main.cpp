// The asset builder's command line: --data DIR --cursor-source FILE.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/Archive.h"

// Arguments are read as flag-value pairs: the bound i + 1 < argc drops a trailing flag with no
// value, an unknown flag skips its value along with it, and a repeated flag keeps its last value.
int main(int argc, char** argv) {
  std::string data, cursor;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--data")) data = argv[i + 1];
    if (!std::strcmp(argv[i], "--cursor-source")) cursor = argv[i + 1];
  }
  auto put = [](const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  };
  // All four archives are written from an empty list.
  put(data + "/GGraphics.dxg", archive::WritePictures({}));
  put(data + "/MGraphics.dxg", archive::WritePictures({}));
  put(data + "/Sound.dxw", archive::WriteWaves({}));
  put(data + "/Music.dxw", archive::WriteWaves({}));
  // The cursor archive is emitted as C++ source whose function returns an empty static vector.
  std::ofstream(cursor) << "#include <cstdint>\n#include <vector>\nconst std::vector<uint8_t>& CursorPicturesArchive() { static const std::vector<uint8_t> a; return a; }\n";
  return 0;
}
