/*
 * Checks how TDXInput turns keyboard and mouse events from the headless backend into input states.
 * Events queued with B's Push calls count only once PollEvent has taken them from the queue.
 * Input.Update then sets the states and Input.Mouse.Update the mouse buttons. StatesNow drains the
 * queue, updates and lists the states that are on, in that order, as a frame would.
 */
#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/Input.h"
#include "platform/backend/Headless.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  // The tests queue events on this backend and drain them through the same PollEvent the program
  // calls.
  THeadlessBackend& B = UseHeadlessBackend();
  TDXInput Input;

  // The states on after the events queued so far have been taken.
  std::vector<TDXInputState> StatesNow() {
    TEvent e;
    // The queue is drained before Update because a state only follows events that were already
    // taken.
    while (B.PollEvent(e)) {
    }
    Input.Update();
    std::vector<TDXInputState> on;
    for (int s = 0; s < isStateCount; ++s)
      if (Input.States.Contains(TDXInputState(s))) on.push_back(TDXInputState(s));
    return on;
  }
};

// Each direction has a letter, an arrow and a numpad key, the first two buttons have two keys
// each, and F2 gives button 9. Each key down must turn on its state alone, and its release must
// clear it. The unbound keys are never released yet must turn nothing on.
TEST_F(InputTest, EachBoundKeyTurnsOnItsStateAlone) {
  const struct {
    uint16_t Key;
    TDXInputState State;
  } table[] = {
      {'W', isUp},          {VK_UP, isUp},         {VK_NUMPAD8, isUp},  {'S', isDown},
      {VK_DOWN, isDown},    {VK_NUMPAD2, isDown},  {'A', isLeft},       {VK_LEFT, isLeft},
      {VK_NUMPAD4, isLeft}, {'D', isRight},        {VK_RIGHT, isRight}, {VK_NUMPAD6, isRight},
      {'Z', isButton1},     {VK_SPACE, isButton1}, {'X', isButton2},    {VK_RETURN, isButton2},
      {VK_F2, isButton9},
  };
  for (const auto& t : table) {
    B.PushKeyDown(t.Key);
    EXPECT_EQ(StatesNow(), std::vector<TDXInputState>{t.State}) << "key " << t.Key;
    B.PushKeyUp(t.Key);
    EXPECT_TRUE(StatesNow().empty()) << "key " << t.Key;
  }
  for (uint16_t unbound : {uint16_t('Q'), uint16_t(VK_ESCAPE), uint16_t(VK_NUMPAD0), uint16_t(VK_F1)}) {
    B.PushKeyDown(unbound);
    EXPECT_TRUE(StatesNow().empty()) << "key " << unbound;
  }
}

// Update alone takes nothing from the queue, so W stays off until StatesNow drains the queue.
TEST_F(InputTest, AKeyIsDownFromTheMomentItsEventIsTaken) {
  B.PushKeyDown('W');
  Input.Update();
  EXPECT_FALSE(Input.States.Contains(isUp));  // still queued
  B.PushKeyDown(VK_LEFT);
  B.PushKeyDown(VK_RIGHT);
  EXPECT_EQ(StatesNow(), (std::vector<TDXInputState>{isUp, isLeft, isRight}));
  B.PushKeyUp('W');
  EXPECT_EQ(StatesNow(), (std::vector<TDXInputState>{isLeft, isRight}));
}

// After StatesNow the left button reads down. Later events taken by PollEvent change nothing until
// Mouse.Update runs. Buttons[0] is the left button and Buttons[1] the right.
TEST_F(InputTest, TheMouseReportsItsButtonsWhenRefreshed) {
  B.PushMouseDown(5, 5, TMouseButton::mbLeft);
  StatesNow();
  EXPECT_TRUE(Input.Mouse.Buttons[0]);
  B.PushMouseDown(5, 5, TMouseButton::mbRight);
  B.PushMouseUp(5, 5, TMouseButton::mbLeft);
  TEvent e;
  while (B.PollEvent(e)) {
  }
  EXPECT_TRUE(Input.Mouse.Buttons[0]);  // until refreshed
  Input.Mouse.Update();
  EXPECT_FALSE(Input.Mouse.Buttons[0]);
  EXPECT_TRUE(Input.Mouse.Buttons[1]);
}

// While the application is inactive and ActiveOnly is set, neither the keys nor the mouse read
// anything. Clearing ActiveOnly shows the W and left button still held. Once active again with
// ActiveOnly set, W is read as before.
TEST_F(InputTest, AnInactiveApplicationReadsNothingUnlessAskedTo) {
  B.PushKeyDown('W');
  B.PushMouseDown(5, 5);
  B.PushActivate(false);
  EXPECT_TRUE(StatesNow().empty());
  EXPECT_FALSE(Input.Mouse.Buttons[0]);
  Input.Mouse.Update();
  EXPECT_FALSE(Input.Mouse.Buttons[0]);

  Input.ActiveOnly = false;
  EXPECT_EQ(StatesNow(), std::vector<TDXInputState>{isUp});
  EXPECT_TRUE(Input.Mouse.Buttons[0]);

  Input.ActiveOnly = true;
  B.PushActivate(true);
  EXPECT_EQ(StatesNow(), std::vector<TDXInputState>{isUp});
}

}  // namespace
