#pragma once
// The input component: a set of input states bound to keys, refreshed once per frame, and the mouse.

#include <array>
#include <cstdint>

#include "platform/Backend.h"

enum TDXInputState : uint8_t {
  isUp,
  isDown,
  isLeft,
  isRight,
  isButton1,
  isButton2,
  isButton3,
  isButton4,
  isButton5,
  isButton6,
  isButton7,
  isButton8,
  isButton9,
  isButton10,
  // buttons 11 to 32 follow
  isButton32 = isButton1 + 31,
  isStateCount
};

// A set of input states.
class TDXInputStates {
 public:
  [[nodiscard]] bool Contains(TDXInputState s) const { return (FBits >> s) & 1; }
  void Include(TDXInputState s) { FBits |= uint64_t(1) << s; }
  void Clear() { FBits = 0; }

 private:
  uint64_t FBits = 0;
};

class TDXInput {
 public:
  // The keyboard's assignment of up to three keys to each state (0: none).
  struct TKeyboard {
    bool Enabled = true;
    bool BindInputStates = true;
    std::array<std::array<uint16_t, 3>, isStateCount> KeyAssigns{};
  };
  // The mouse, read on demand.
  struct TMouse {
    bool Enabled = true;
    bool BindInputStates = false;
    // No buttons while the application is inactive (the input's ActiveOnly, kept in step by Update).
    bool ActiveOnly = true;
    // Reads the buttons now.
    void Update();
    // Buttons[0] is the first (left) button.
    std::array<bool, 3> Buttons{};
  };

  TDXInput();
  // Reads the keyboard and the mouse once; States holds the states whose keys are down.
  void Update();
  TDXInputStates States;
  TKeyboard Keyboard;
  TMouse Mouse;
  bool ActiveOnly = true;
};
