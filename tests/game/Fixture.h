#pragma once
// The shared fixture of the game's tests: a headless backend, the main form Form1 (created, not
// started), an 800 by 600 back surface, stand-in play pictures in DXImageList1 and stand-in
// effects in DXWaveList1, with sound and stereo on. Nothing runs by itself: tests drive the sprite
// engine's passes, the frame time, the keys and the mouse through the helpers below.
//
// Stand-in play pictures (index: pattern size x patterns), opaque, one flat colour per pattern
// (PictureColor): heavy ship 0-2 60x70x3, light ship 3-5 44x52x3, shuttle 6 30x30x3, Defiant 7
// 50x60x3, Akira 8 60x70x3, Interpid 9 70x80x3, supply ship 10 60x50x3, beams 11 and 12 4x16,
// torpedoes 13 and 14 8x8, star 15 2x2x3, explosion 16 32x32x9, buttons 17-28 60x24, box
// buttons 29 and 30 60x24, boxes 31 300x150 and 32 500x400, panel pieces 33-43 and 53, in-game
// menu 44 400x300, menu buttons 45-52 120x30.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/Main.h"
#include "platform/Sprites.h"
#include "platform/backend/Headless.h"

// One effect played through the effect list: its index in DXWaveList1 and its pan.
struct TPlayedEffect {
  int32_t Index = -1;
  int32_t Pan = 0;
  friend bool operator==(const TPlayedEffect&, const TPlayedEffect&) = default;
};

class GameFixture : public ::testing::Test {
 public:
  // The stand-in play-picture archive (the same bytes every time).
  [[nodiscard]] static const std::vector<uint8_t>& PlayPictureArchive();
  // The flat colour of one pattern of a stand-in play picture.
  [[nodiscard]] static TColor PictureColor(int32_t index, int32_t pattern);
  // The same colour as it lands on the RGB565 surface.
  [[nodiscard]] static TPixel PicturePixel(int32_t index, int32_t pattern);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets FrameTime, the seconds of the frame the sprites move by.
  static void SetFrameTime(float seconds);
  // The engine's root sprite, the parent of every game sprite.
  [[nodiscard]] static TSpriteEngine& Engine();
  // The back surface.
  [[nodiscard]] static TSurface& Surface();
  // One move pass, one dead pass, one draw pass, or the three in the game frame's order.
  static void MovePass(int32_t ms = 16);
  static void DeadPass();
  static void DrawPass();
  static void Passes(int32_t ms = 16);
  // Holds exactly these keys (virtual key codes) and refreshes DXInput1's states.
  void HoldKeys(const std::vector<uint16_t>& keys);
  // Presses or releases the first mouse button at (x, y), as the backend sees it.
  void MouseDown(int32_t x, int32_t y);
  void MouseUp(int32_t x, int32_t y);
  // The effects played since the last call (or since SetUp), in order.
  [[nodiscard]] std::vector<TPlayedEffect> TakePlayed();
  // Pixels of the surface that are not black.
  [[nodiscard]] static int32_t LitPixels();
  // Sprites of the engine of class T (or derived), in creation order.
  template <class T>
  [[nodiscard]] static std::vector<T*> SpritesOf() {
    std::vector<T*> found;
    for (int32_t i = 0; i < Engine().Count(); ++i)
      if (auto* s = dynamic_cast<T*>(Engine().Items(i))) found.push_back(s);
    return found;
  }

  THeadlessBackend* Headless = nullptr;

 private:
  void DrainEvents();
  std::vector<int32_t> FSoundIndex;  // backend sound id -> effect index
  std::vector<uint16_t> FHeld;
  size_t FSeenSounds = 0;
};
