#pragma once
// The SDL backend's class, private to platform/backend/. Its members are defined by concern:
// SdlBackend.cpp its start and shutdown and the programs it starts, SdlDisplay.cpp the window and
// presenting, SdlInput.cpp events, keyboard, pointer and clock, SdlMessageBox.cpp boxes; the audio
// calls go to the TSdlAudio it owns (SdlAudio.cpp).

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/backend/Handles.h"
#include "platform/backend/Scaler.h"
#include "platform/backend/SdlAudio.h"
#include "platform/backend/SdlShmImage.h"

class TSdlBackend : public TBackend {
 public:
  explicit TSdlBackend(const std::string& title);
  ~TSdlBackend() override;

  // --- display (SdlDisplay.cpp)
  void StartDisplay(const TDisplayMode& mode) override;
  void StopDisplay() override;
  [[nodiscard]] bool DisplayStarted() const override { return FDisplayStarted; }
  void Present(const TSurface& back) override;
  [[nodiscard]] TPoint ScreenSize() const override;
  void SetCaption(const std::string& caption) override;

  // --- events and clock (SdlInput.cpp)
  bool PollEvent(TEvent& event) override;
  void WaitEvent(int32_t timeoutMs) override;
  [[nodiscard]] uint32_t GetTickCount() override;
  [[nodiscard]] bool ApplicationActive() const override { return FActive; }

  // --- keyboard and pointer (SdlInput.cpp)
  [[nodiscard]] bool KeyDown(uint16_t vk) const override { return vk < FKeys.size() && FKeys[vk]; }
  [[nodiscard]] bool MouseButtonDown(TMouseButton button) const override { return FButtons[size_t(button)]; }
  [[nodiscard]] TPoint CursorPos() const override { return FCursor; }
  void ShowSystemCursor(bool show) override;
  void ConfineCursor(bool confine) override;

  // --- audio (SdlAudio.cpp)
  bool OpenAudio() override { return FAudio->OpenAudio(); }
  [[nodiscard]] bool AudioOpen() const override { return FAudio->AudioOpen(); }
  TSoundId LoadSound(TLargeBytes wav) override { return FAudio->LoadSound(std::move(wav)); }
  void FreeSound(TSoundId sound) override { FAudio->FreeSound(sound); }
  TVoiceId PlayVoice(TSoundId sound, TVoiceId voice, int32_t pan, int32_t volume, bool loop) override {
    return FAudio->PlayVoice(sound, voice, pan, volume, loop);
  }
  void StopVoice(TVoiceId voice) override { FAudio->StopVoice(voice); }
  [[nodiscard]] bool VoicePlaying(TVoiceId voice) const override { return FAudio->VoicePlaying(voice); }
  [[nodiscard]] TSoundId VoiceSound(TVoiceId voice) const override { return FAudio->VoiceSound(voice); }
  void SetVoicePan(TVoiceId voice, int32_t pan) override { FAudio->SetVoicePan(voice, pan); }
  void SetVoiceVolume(TVoiceId voice, int32_t volume) override { FAudio->SetVoiceVolume(voice, volume); }

  // --- application services (MessageBox in SdlMessageBox.cpp, StartProgram in SdlBackend.cpp)
  void MessageBox(const std::string& text, const std::string& caption, TBoxIcon icon) override;
  bool StartProgram(const std::string& path) override;

 private:
  // The display (SdlDisplay.cpp).
  [[noreturn]] static void RaiseDisplay();
  void CreateWindow(bool fullScreen);
  void SetFullScreen(bool fullScreen);
  [[nodiscard]] int64_t RefreshPeriod() const;
  void Pace();
  void ResetPacing();
  bool AcquireScreen();
  bool UseScreen(const SDL_PixelFormat& pixelFormat, void* pixels, int32_t pitch, int32_t width,
                 int32_t height);
  void PresentThroughSdl(const TSurface& back);

  // The clock, the pointer and the events (SdlInput.cpp).
  [[nodiscard]] static int64_t Now();
  [[nodiscard]] SDL_Rect Viewport() const;
  void ApplyConfinement();
  [[nodiscard]] TPoint ToSurface(int x, int y) const;
  void FetchCursor();
  [[nodiscard]] TShiftState Shift() const;
  void Queue(TEvent::TKind kind);
  void QueueChar(char c);
  void QueueActive(bool active);
  bool PumpWhenDue();
  void Translate(const SDL_Event& e);
  void Take(const TEvent& e);

  // The box (SdlMessageBox.cpp).
  void DropFocusEvents();

  // Gone before SDL_Quit.
  std::optional<TSdlAudio> FAudio;

  std::string FTitle;
  TSdlWindow FWindow;
  // The window's image: our own under X11 (FShm), else SDL's (FScreen, owned by SDL).
  std::unique_ptr<TSdlShmImage> FShm;
  bool FTryShm = true;
  SDL_Surface* FScreen = nullptr;
  TPoint FScreenSize;
  TScaler FScaler;
  std::vector<SDL_Rect> FRects;
  TDisplayMode FMode;
  bool FVSync = false;
  bool FDisplayStarted = false;
  bool FFullScreenNow = false;
  bool FConfine = false;
  bool FGoFullScreen = false;  // full screen is asked for after the first frame
  // Pacing of presents with vertical sync.
  int64_t FPeriod = 1000000000 / 60;
  int64_t FDue = 0;

  std::deque<TEvent> FPending;
  int64_t FLastPump = 0;
  bool FActive = true;
  bool FActiveQueued = true;
  std::array<bool, 256> FKeys{};
  std::array<bool, MouseButtonCount> FButtons{};
  uint32_t FHeld = 0;  // buttons held, as translated
  TPoint FCursor{400, 300};
};
