/*
 * Sets the default key bindings and, once per frame, turns keys that are down into input states
 * and reads the mouse buttons; Update clears States, copies ActiveOnly to the mouse, then reads
 * the keys before calling Mouse.Update.
 */
#include "platform/Input.h"

TDXInput::TDXInput() {
  auto& k = Keyboard.KeyAssigns;
  k[isUp] = {'W', VK_UP, VK_NUMPAD8};
  k[isDown] = {'S', VK_DOWN, VK_NUMPAD2};
  k[isLeft] = {'A', VK_LEFT, VK_NUMPAD4};
  k[isRight] = {'D', VK_RIGHT, VK_NUMPAD6};
  k[isButton1] = {'Z', VK_SPACE, 0};
  k[isButton2] = {'X', VK_RETURN, 0};
  k[isButton9] = {VK_F2, 0, 0};
}

void TDXInput::Update() {
  States.Clear();
  Mouse.ActiveOnly = ActiveOnly;
  const TBackend& backend = Backend();
  // With ActiveOnly set and the application inactive, no key is read, so States stays empty.
  const bool readable = !ActiveOnly || backend.ApplicationActive();
  if (readable && Keyboard.Enabled && Keyboard.BindInputStates) {
    // Zero slots are skipped; the first key found down sets the state.
    for (size_t s = 0; s < Keyboard.KeyAssigns.size(); ++s)
      for (uint16_t key : Keyboard.KeyAssigns[s])
        if (key != 0 && backend.KeyDown(key)) {
          States.Include(TDXInputState(s));
          break;
        }
  }
  Mouse.Update();
}

void TDXInput::TMouse::Update() {
  Buttons = {};
  const TBackend& backend = Backend();
  // An inactive window reports no buttons, so a click elsewhere never reaches the game.
  if (!Enabled || (ActiveOnly && !backend.ApplicationActive())) return;
  Buttons[0] = backend.MouseButtonDown(TMouseButton::mbLeft);
  Buttons[1] = backend.MouseButtonDown(TMouseButton::mbRight);
  Buttons[2] = backend.MouseButtonDown(TMouseButton::mbMiddle);
}
