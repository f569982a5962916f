#pragma once
// A game folder with small synthetic archives in a temporary directory, the headless backend and a
// fresh main form, for driving the shell's real handlers frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/backend/Headless.h"

namespace shell {

// The colour that picture `index` of a synthetic archive is filled with (`salt` tells archives apart).
[[nodiscard]] TColor PictureColor(int32_t index, int32_t salt);
// A picture archive whose item i is a solid picture of sizes[i] in PictureColor(i, salt).
[[nodiscard]] std::vector<uint8_t> PictureArchive(const std::vector<TPoint>& sizes, int32_t salt);
// A wave archive of `count` short silent waves (the first looped when `looped`).
[[nodiscard]] std::vector<uint8_t> WaveArchive(int32_t count, bool looped);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
[[nodiscard]] std::vector<uint8_t> ReadBytes(const std::string& path);
[[nodiscard]] bool FileExists(const std::string& path);

// The pointer pictures: item 0 normal, item 1 hot, 26 by 25 each.
inline constexpr int32_t PointerSalt = 3;
inline constexpr TPoint PointerSize{26, 25};
// The menu pictures ("Data\MGraphics.dxg"): 12 items.
inline constexpr int32_t MenuSalt = 1;
// The play pictures ("Data\GGraphics.dxg").
inline constexpr int32_t PlaySalt = 2;
// Sizes of the play pictures the shell uses: 29 OK, 30 Cancel, 31 the small box.
inline constexpr TPoint OkSize{60, 25};
inline constexpr TPoint CancelSize{70, 25};
inline constexpr TPoint SmallBoxSize{300, 160};
// Play picture 33: a plain 100 by 40 picture for button tests.
inline constexpr TPoint ButtonSize{100, 40};

// Makes a fresh folder /tmp/<prefix>-XXXXXX with its Data folder and enters it, keeping the
// directory it left in `oldDir`; returns the folder, or an empty string when it cannot be made.
[[nodiscard]] std::string EnterGameFolder(const std::string& prefix, std::string& oldDir);
// Goes back to `oldDir` and removes the game folder `dir`.
void LeaveGameFolder(const std::string& dir, const std::string& oldDir);
// Writes the effects ("Data\Sound.dxw", 9 waves) and the music ("Data\Music.dxw", one looped wave).
void WriteWaveArchives();

// Resets every variable of the units Main and Menu to its program-start value.
void ResetShellState();

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main form (with the synthetic pointer pictures, or none) and runs its create event.
  void StartProgram(bool withPointerPictures = true);
  // Advances the clock by `ms`, then dispatches the pending events and runs one idle tick.
  void Frame(uint32_t ms = 20);
  // Ends every playing voice, so that EffectsPlaying shows what plays from now on.
  void QuietSounds();
  // Indexes of the effects of DXWaveList1 with a copy playing, ascending.
  [[nodiscard]] std::vector<int32_t> EffectsPlaying() const;
  // The pixel of the last presented screen at (x, y), as a colour.
  [[nodiscard]] TColor ScreenAt(int32_t x, int32_t y) const;
  // The colour picture `index` of an archive shows on the RGB565 surface.
  [[nodiscard]] static TColor Shown(int32_t index, int32_t salt);

  THeadlessBackend* B = nullptr;
  std::string Dir;  // the temporary game folder (the current directory during a test)

 private:
  std::string FOldDir;
};

// A started program whose DXImageList1 holds the play pictures.
class PlayPicturesTest : public ShellTest {
 protected:
  void SetUp() override;
};

}  // namespace shell
