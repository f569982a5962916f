#pragma once
// A started program on the headless backend with synthetic archives whose play pictures have the
// sizes and pattern counts the game relies on, a 60-frames-per-second manual clock, and the
// effect indexes of the sounds played.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/backend/Headless.h"

namespace gamefix {

// Pattern sizes of the synthetic play pictures that tests reason about.
inline constexpr TPoint LightShipSize{40, 40};
inline constexpr TPoint HeavyShipSize{60, 60};
inline constexpr TPoint SupplyShipSize{60, 40};
inline constexpr TPoint SmallBoxSize{400, 250};
inline constexpr TPoint LargeBoxSize{600, 560};

// Resets every variable of the unit Game to its program-start value.
void ResetGameState();

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main form on the headless backend and runs its create event (main menu).
  void StartProgram();
  // One frame at 60 frames per second (16 or 17 ms): pending events, then one timer tick.
  void Frame();
  void Frames(int32_t n);
  // Runs frames until pred holds or `limit` frames have passed; true when it held.
  template <class P>
  bool RunUntil(P pred, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  // The new-game screen from the main menu, then its start spot.
  void StartGameFromMenu();
  // Starts a game and runs frames until the ship has flown in.
  void StartAndFlyIn();
  // Marks all nine texts as shown, so that no box opens.
  static void NoTexts();
  // A typed character, a press and a release of a mouse button, a pointer move (dispatched at the next
  // frame).
  void Type(const std::string& text);
  void Click(int32_t x, int32_t y, TMouseButton button = TMouseButton::mbLeft);
  void Press(int32_t x, int32_t y, TMouseButton button = TMouseButton::mbLeft);
  void Release(int32_t x, int32_t y, TMouseButton button = TMouseButton::mbLeft);
  void Move(int32_t x, int32_t y);
  // Effect indexes of the sounds started since the last ClearRecords, in order (-1: the music).
  [[nodiscard]] std::vector<int32_t> PlayedEffects() const;
  // The texts written since the last ClearRecords, in order.
  [[nodiscard]] std::vector<std::string> TextsWritten() const;

  THeadlessBackend* B = nullptr;
  std::string Dir;  // the temporary game folder, the current directory during a test
  // Writes the play pictures with `count` items (fewer makes a broken archive).
  void WritePlayPictures(int32_t count = 54);

 private:
  std::string FOldDir;
  std::vector<TSoundId> FEffectSounds;  // the backend's sound of effect i
  TSoundId FMusicSound = -1;
  int32_t FFrame = 0;
};

// A started program with a game begun by NewGame (still below the screen) and no texts to come.
class StartedGameTest : public GameTest {
 protected:
  void SetUp() override;
};

// A game started from the menu whose ship has flown in, with no texts to come and the panel drawn once.
class FlyingGameTest : public GameTest {
 protected:
  void SetUp() override;
};

}  // namespace gamefix
