/*
 * Exercises the headless backend's recordings: sound voices with their play and stop records, and
 * mouse events that update pointer and button state only when polled. It also covers canvas texts,
 * which go to whichever backend UseHeadlessBackend made last, and Present, whose Screen must equal
 * each presented surface. Each test works on the backend the fixture took.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Surface.h"
#include "platform/Text.h"
#include "platform/backend/Headless.h"

namespace {

// The smallest RIFF WAVE header the backend accepts as a sound.
TLargeBytes Wave() {
  const char h[] = "RIFF\x24\0\0\0WAVEfmt ";
  // sizeof h - 1 drops only the literal's final terminator, so the zero bytes inside the header
  // stay in the sound.
  return TLargeBytes(h, h + sizeof h - 1);
}

class HeadlessTest : public ::testing::Test {
 protected:
  THeadlessBackend& B = UseHeadlessBackend();
};

TEST_F(HeadlessTest, VoicesAreReusedWhenFreeAndAddedWhenAllPlay) {
  ASSERT_TRUE(B.OpenAudio());
  const TSoundId a = B.LoadSound(Wave()), b = B.LoadSound(Wave());
  ASSERT_GE(a, 0);
  ASSERT_NE(a, b);
  // A voice of -1 takes the lowest free voice. The arguments after it are pan, volume and looping,
  // as the first record shows.
  EXPECT_EQ(B.PlayVoice(a, -1, 100, -200, false), 0);
  EXPECT_EQ(B.PlayVoice(b, -1, -100, 0, true), 1);
  B.StopVoice(0);
  EXPECT_EQ(B.PlayVoice(b, -1, 0, 0, false), 0);  // the stopped voice is free again
  EXPECT_EQ(B.PlayVoice(a, 5, 0, 0, false), 5);   // a chosen voice
  EXPECT_EQ(B.VoiceSound(1), b);
  B.SetVoicePan(1, 7);
  B.SetVoiceVolume(1, -70);
  EXPECT_EQ(B.VoicePan(1), 7);
  EXPECT_EQ(B.VoiceVolume(1), -70);

  // Five records: four plays and one stop. Setting pan and volume records nothing.
  ASSERT_EQ(B.Sounds.size(), 5u);
  const TSoundRecord& first = B.Sounds[0];
  EXPECT_EQ(first.Action, TSoundRecord::TAction::Play);
  EXPECT_EQ(first.Sound, a);
  EXPECT_EQ(first.Voice, 0);
  EXPECT_EQ(first.Pan, 100);
  EXPECT_EQ(first.Volume, -200);
  EXPECT_TRUE(B.Sounds[1].Loop);
  EXPECT_EQ(B.Sounds[2].Action, TSoundRecord::TAction::Stop);
  EXPECT_EQ(B.Sounds[2].Sound, a);

  // FinishVoices ends voice 1 even though it loops.
  B.FinishVoices();
  EXPECT_FALSE(B.VoicePlaying(1));
  EXPECT_EQ(B.VoiceSound(1), -1);
  B.StopVoice(1);  // already over: nothing to record
  EXPECT_EQ(B.Sounds.size(), 5u);
}

TEST_F(HeadlessTest, FreeingASoundStopsItsVoices) {
  ASSERT_TRUE(B.OpenAudio());
  const TSoundId a = B.LoadSound(Wave());
  B.PlayVoice(a, -1, 0, 0, true);
  B.FreeSound(a);
  EXPECT_FALSE(B.VoicePlaying(0));
  // The freed sound's id no longer plays.
  EXPECT_EQ(B.PlayVoice(a, -1, 0, 0, false), -1);
}

TEST_F(HeadlessTest, WithoutADeviceOrAWaveNothingPlays) {
  EXPECT_EQ(B.LoadSound(Wave()), -1);  // not opened yet
  B.SetNoAudio(true);
  EXPECT_FALSE(B.OpenAudio());
  EXPECT_EQ(B.LoadSound(Wave()), -1);
  EXPECT_EQ(B.PlayVoice(0, -1, 0, 0, false), -1);
  EXPECT_TRUE(B.Sounds.empty());

  // The new backend opens audio where B refused, so the no-audio setting did not carry over. It
  // still rejects a bare RIFF tag and 64 zero bytes as sounds.
  THeadlessBackend& other = UseHeadlessBackend();
  ASSERT_TRUE(other.OpenAudio());
  EXPECT_EQ(other.LoadSound({'R', 'I', 'F', 'F'}), -1);
  EXPECT_EQ(other.LoadSound(TLargeBytes(64, 0)), -1);
}

TEST_F(HeadlessTest, TakenEventsMoveThePointerAndTheButtons) {
  B.PushMouseDown(10, 20, TMouseButton::mbMiddle);
  // Pushed events change nothing until PollEvent takes them.
  EXPECT_FALSE(B.MouseButtonDown(TMouseButton::mbMiddle));
  TEvent e;
  ASSERT_TRUE(B.PollEvent(e));
  EXPECT_TRUE(e.Shift.ssMiddle);
  EXPECT_TRUE(B.MouseButtonDown(TMouseButton::mbMiddle));
  EXPECT_EQ(B.CursorPos(), (TPoint{10, 20}));
  // Each event's Shift holds every button down after that event, not only its own.
  B.PushMouseDown(11, 21, TMouseButton::mbRight);  // a right click while the middle one is held
  ASSERT_TRUE(B.PollEvent(e));
  EXPECT_TRUE(e.Shift.ssRight);
  EXPECT_TRUE(e.Shift.ssMiddle);
  EXPECT_FALSE(e.Shift.ssLeft);
  B.PushMouseUp(30, 40, TMouseButton::mbMiddle);
  ASSERT_TRUE(B.PollEvent(e));
  EXPECT_FALSE(B.MouseButtonDown(TMouseButton::mbMiddle));
  EXPECT_FALSE(e.Shift.ssMiddle);
  EXPECT_TRUE(e.Shift.ssRight);
  EXPECT_EQ(B.CursorPos(), (TPoint{30, 40}));
  B.PushMouseMove(31, 41);
  ASSERT_TRUE(B.PollEvent(e));
  EXPECT_TRUE(e.Shift.ssRight);
  EXPECT_FALSE(B.PollEvent(e));
}

TEST_F(HeadlessTest, CanvasTextsGoToTheNewestBackend) {
  TSurface surface(200, 100);
  TCanvas canvas(surface);
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Name = "Verdana";
  canvas.Font.Size = 12;
  canvas.Font.Bold = true;
  canvas.Font.Color = RGB(255, 255, 0);
  canvas.TextOut(15, 25, "Score: 1000");
  ASSERT_EQ(B.Texts.size(), 1u);
  const TTextRecord& t = B.Texts[0];
  EXPECT_EQ(t.Text, "Score: 1000");
  EXPECT_EQ(t.FontName, "Verdana");
  EXPECT_EQ(t.Size, 12);
  EXPECT_TRUE(t.Bold);
  EXPECT_EQ(t.Color, RGB(255, 255, 0));
  EXPECT_EQ(t.X, 15);
  EXPECT_EQ(t.Y, 25);
  B.ClearRecords();
  EXPECT_TRUE(B.Texts.empty());

  // Replacing the backend keeps the recording with the new one.
  THeadlessBackend& next = UseHeadlessBackend();
  // The canvas stays the same; its record lands on the newest backend.
  canvas.TextOut(0, 0, "again");
  ASSERT_EQ(next.Texts.size(), 1u);
  EXPECT_EQ(next.Texts[0].Text, "again");
}

// Present copies only what changed since the one before, yet Screen always holds the surface just
// presented: also when Screen was written in between, and when another surface comes.
TEST_F(HeadlessTest, ScreenHoldsEveryPresentedFrame) {
  B.StartDisplay(TDisplayMode{});
  const auto shows = [&](const TSurface& s) {
    return B.Screen.Width() == s.Width() && B.Screen.Height() == s.Height() &&
           std::memcmp(std::as_const(B.Screen).Data(), s.Data(),
                       size_t(s.Width()) * size_t(s.Height()) * 2) == 0;
  };
  TSurface back(100, 40), other(100, 40);
  for (int32_t n = 0; n < 6; ++n) {
    back.Fill(RGB(0, 0, 0));
    back.FillRect(Rect(n * 20 - 5, n, n * 20 + 10, n + 3), RGB(255, 255, 255));
    B.Present(back);
    // ForgetChanges resets change tracking, so the next Present has only the moved rectangle to
    // copy. The rectangle starts partly off the left edge and ends partly off the right.
    back.ForgetChanges();
    EXPECT_TRUE(shows(back)) << n;
  }
  // Writing Screen directly is not a change to back, yet the next Present must still restore it.
  B.Screen.At(50, 20) = 0x1234;
  B.Present(back);
  EXPECT_TRUE(shows(back));
  other.At(1, 1) = 7;
  B.Present(other);
  EXPECT_TRUE(shows(other));
  B.Present(back);
  EXPECT_TRUE(shows(back));
}

}  // namespace
