// The builder makes the same bytes on every run: no clock, no unseeded randomness, no thread order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/assets/Built.h"

namespace {

TEST(Builder, SameBytesOnEveryRun) {
  // The process id keeps parallel runs of this test from writing into the same directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("assets-again-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Each path is quoted so that spaces in the builder's or temporary directory's path survive the
  // shell.
  const std::string command = std::string("\"") + STARFRAY_ASSET_BUILDER + "\" --data \"" + dir.string() +
                              "\" --cursor-source \"" + (dir / "CursorPictures.cpp").string() + "\"";
  // A failed build stops the test here, before any archive is read.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* file : {"GGraphics.dxg", "MGraphics.dxg", "Sound.dxw", "Music.dxw"}) {
    const auto again = archive::ReadWholeFile((dir / file).string(), file);
    // The fresh bytes are compared against the dist/Data archives that built::Bytes loads.
    EXPECT_TRUE(again == built::Bytes(file)) << file << " differs from the build's";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
