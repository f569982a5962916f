#pragma once
// A backend without a display for tests: a memory screen, scripted events, a manual clock and
// records of what was shown, played, written as text, boxed and started.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Text.h"

// One thing done with a sound, in the order it happened.
struct TSoundRecord {
  enum class TAction : uint8_t { Play, Stop };
  TAction Action = TAction::Play;
  TSoundId Sound = -1;
  TVoiceId Voice = -1;
  int32_t Pan = 0;
  int32_t Volume = 0;
  bool Loop = false;
};

// A message box that was shown.
struct TMessageBoxRecord {
  std::string Text;
  std::string Caption;
  TBoxIcon Icon = TBoxIcon::None;
};

class THeadlessBackend : public TBackend {
 public:
  THeadlessBackend();
  ~THeadlessBackend() override;

  // --- test controls
  // Queues an event for the next PollEvent.
  void Push(const TEvent& event);
  void PushKeyDown(uint16_t vk);
  void PushKeyUp(uint16_t vk);
  void PushChar(char c);
  void PushMouseDown(int32_t x, int32_t y, TMouseButton button = TMouseButton::mbLeft);
  void PushMouseUp(int32_t x, int32_t y, TMouseButton button = TMouseButton::mbLeft);
  void PushMouseMove(int32_t x, int32_t y);
  void PushActivate(bool active);
  // The manual clock.
  void SetTickCount(uint32_t ms) { FTicks = ms; }
  void AdvanceTicks(uint32_t ms) { FTicks += ms; }
  void SetScreenSize(TPoint size) { FScreen = size; }
  // Refuse the next StartDisplay calls (a display that cannot be had).
  void SetRefuseDisplay(bool refuse) { FRefuseDisplay = refuse; }
  // Pretend there is no audio device.
  void SetNoAudio(bool none) { FNoAudio = none; }
  // Make StartProgram fail (a program that cannot be started).
  void SetRefuseStart(bool refuse) { FRefuseStart = refuse; }
  // Ends every playing voice (as if the sounds had finished).
  void FinishVoices();
  // The pan and volume a playing voice has now (0 when it is not playing).
  [[nodiscard]] int32_t VoicePan(TVoiceId voice) const;
  [[nodiscard]] int32_t VoiceVolume(TVoiceId voice) const;

  // --- records
  std::vector<TSoundRecord> Sounds;
  std::vector<TTextRecord> Texts;  // every TextOut since the last ClearRecords
  std::vector<TMessageBoxRecord> Boxes;
  std::vector<std::string> Started;  // programs started
  std::vector<std::string> Captions;
  int32_t Presents = 0;
  int32_t DisplayStarts = 0;
  TDisplayMode LastMode;
  TSurface Screen;  // the last presented back surface
  bool CursorShown = true;
  bool CursorConfined = false;
  void ClearRecords();

  // --- TBackend
  void StartDisplay(const TDisplayMode& mode) override;
  void StopDisplay() override;
  [[nodiscard]] bool DisplayStarted() const override { return FDisplayStarted; }
  void Present(const TSurface& back) override;
  [[nodiscard]] TPoint ScreenSize() const override;
  void SetCaption(const std::string& caption) override { Captions.push_back(caption); }
  bool PollEvent(TEvent& event) override;
  void WaitEvent(int32_t) override {}
  [[nodiscard]] uint32_t GetTickCount() override { return FTicks; }
  [[nodiscard]] bool ApplicationActive() const override { return FActive; }
  [[nodiscard]] bool KeyDown(uint16_t vk) const override;
  [[nodiscard]] bool MouseButtonDown(TMouseButton button) const override;
  [[nodiscard]] TPoint CursorPos() const override { return FCursor; }
  void ShowSystemCursor(bool show) override { CursorShown = show; }
  void ConfineCursor(bool confine) override { CursorConfined = confine; }
  bool OpenAudio() override;
  [[nodiscard]] bool AudioOpen() const override { return FAudioOpen; }
  TSoundId LoadSound(TLargeBytes wav) override;
  void FreeSound(TSoundId sound) override;
  TVoiceId PlayVoice(TSoundId sound, TVoiceId voice, int32_t pan, int32_t volume, bool loop) override;
  void StopVoice(TVoiceId voice) override;
  [[nodiscard]] bool VoicePlaying(TVoiceId voice) const override;
  [[nodiscard]] TSoundId VoiceSound(TVoiceId voice) const override;
  void SetVoicePan(TVoiceId voice, int32_t pan) override;
  void SetVoiceVolume(TVoiceId voice, int32_t volume) override;
  void MessageBox(const std::string& text, const std::string& caption, TBoxIcon icon) override;
  bool StartProgram(const std::string& path) override;

 private:
  struct TVoice {
    TSoundId Sound = -1;
    bool Playing = false;
    int32_t Pan = 0;
    int32_t Volume = 0;
    bool Loop = false;
  };
  // The back surface's record when it was last copied to Screen, and Screen's own record just
  // after: while both go on, only what may differ is copied.
  uint64_t FPresentedRecord = 0;
  uint64_t FScreenRecord = 0;
  std::deque<TEvent> FQueue;
  uint32_t FTicks = 1000;
  TPoint FScreen{1024, 768};
  TPoint FCursor{400, 300};
  bool FActive = true;
  bool FDisplayStarted = false;
  bool FFullScreenNow = false;
  bool FRefuseDisplay = false;
  bool FNoAudio = false;
  bool FAudioOpen = false;
  bool FRefuseStart = false;
  std::map<uint16_t, bool> FKeys;
  bool FButtons[MouseButtonCount] = {};
  std::vector<TVoice> FVoices;
  int32_t FNextSound = 0;
  std::set<TSoundId> FLoaded;
};

// Installs a fresh headless backend and returns it (tests).
THeadlessBackend& UseHeadlessBackend();
