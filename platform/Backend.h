#pragma once
// The one seam between the platform layer and a real or simulated machine: display, events, clock,
// pointer, keyboard, audio voices, message boxes and starting programs. The core platform target
// neither includes nor links SDL, SDL_ttf, SDL_mixer or fontconfig: SDL lives behind this seam in
// platform/backend/Sdl* (platform_sdl), font files and glyphs behind platform/Glyphs.h in
// platform/backend/TtfGlyphs.* (platform_glyphs); the headless backend (platform/backend/Headless.*)
// drives tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/LargeMemory.h"
#include "platform/Surface.h"
#include "platform/Types.h"

// Virtual key codes, as the key table names them.
enum TVirtualKey : uint16_t {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD2 = 0x62,
  VK_NUMPAD4 = 0x64,
  VK_NUMPAD6 = 0x66,
  VK_NUMPAD8 = 0x68,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  // Letters and digits use their upper-case ASCII code ('A' = 0x41, '0' = 0x30).
};

// The extra buttons are the side buttons (back and forward) of many mice.
enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };
inline constexpr size_t MouseButtonCount = 5;

// The shift state of a mouse event: modifier keys and the mouse buttons held.
struct TShiftState {
  bool ssShift = false, ssAlt = false, ssCtrl = false;
  bool ssLeft = false, ssRight = false, ssMiddle = false, ssDouble = false;
};

// An input event, already translated from the machine's own events.
struct TEvent {
  enum class TKind : uint8_t {
    KeyDown,     // Key held down (Key)
    KeyUp,       // Key released (Key)
    Char,        // a typed character (Char): letters as typed, Enter 13, Backspace 8, Escape 27
    MouseDown,   // Button, Shift, X, Y in surface pixels
    MouseUp,     // Button, Shift, X, Y
    MouseMove,   // Shift, X, Y
    Activate,    // the application became active
    Deactivate,  // the application lost activation
    Quit,        // the window is being closed by the user or the system
  };
  TKind Kind = TKind::Quit;
  uint16_t Key = 0;
  char Char = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  TShiftState Shift;
  int32_t X = 0;
  int32_t Y = 0;
};

// How the display shows the back surface.
struct TDisplayMode {
  int32_t Width = 800;
  int32_t Height = 600;
  bool FullScreen = true;
  bool WaitVBlank = true;  // flip at the vertical blank; otherwise copy at once
};

// The picture a message box shows beside its text.
enum class TBoxIcon : uint8_t { None, Error, Warning, Information };

// One playing sound, as a backend voice.
using TVoiceId = int32_t;
// A sound loaded into the backend, as a handle.
using TSoundId = int32_t;

class TBackend {
 public:
  virtual ~TBackend() = default;

  // --- display
  // Starts or restarts the display in the given mode; raises EDirectDrawError when refused.
  virtual void StartDisplay(const TDisplayMode& mode) = 0;
  // Stops showing (the window may stay); further Present calls do nothing.
  virtual void StopDisplay() = 0;
  [[nodiscard]] virtual bool DisplayStarted() const = 0;
  // Shows the back surface (flip with vertical sync or copy, as the mode says).
  virtual void Present(const TSurface& back) = 0;
  // The screen size the game measures: the desktop, or the display mode while it is full screen.
  [[nodiscard]] virtual TPoint ScreenSize() const = 0;
  // The window title (the form's caption).
  virtual void SetCaption(const std::string& caption) = 0;

  // --- events and clock
  // Takes the next pending event; false when none is pending.
  virtual bool PollEvent(TEvent& event) = 0;
  // Waits up to timeoutMs for an event to become pending (idle without burning the processor).
  virtual void WaitEvent(int32_t timeoutMs) = 0;
  // Milliseconds since the system started, wrapping at 2^32.
  [[nodiscard]] virtual uint32_t GetTickCount() = 0;
  [[nodiscard]] virtual bool ApplicationActive() const = 0;

  // --- keyboard and pointer
  [[nodiscard]] virtual bool KeyDown(uint16_t virtualKey) const = 0;
  [[nodiscard]] virtual bool MouseButtonDown(TMouseButton button) const = 0;
  // Pointer position in surface pixels.
  [[nodiscard]] virtual TPoint CursorPos() const = 0;
  virtual void ShowSystemCursor(bool show) = 0;
  // Confines the pointer to the drawing surface (true) or releases it (false).
  virtual void ConfineCursor(bool confine) = 0;

  // --- audio (no device: OpenAudio false and every other call does nothing)
  // A backend may open the device after OpenAudio has returned (the SDL one does once its first
  // frame is shown): AudioOpen is true meanwhile, and LoadSound waits for the device. A device
  // that then fails to open is no device.
  virtual bool OpenAudio() = 0;
  [[nodiscard]] virtual bool AudioOpen() const = 0;
  // Loads a RIFF WAVE, taking its bytes; -1 when it cannot be used.
  virtual TSoundId LoadSound(TLargeBytes wav) = 0;
  virtual void FreeSound(TSoundId sound) = 0;
  // Plays a sound from its start on a voice (-1: any free voice); returns the voice or -1.
  // pan and volume in hundredths of a decibel (DirectSound scale).
  virtual TVoiceId PlayVoice(TSoundId sound, TVoiceId voice, int32_t pan, int32_t volume, bool loop) = 0;
  virtual void StopVoice(TVoiceId voice) = 0;
  [[nodiscard]] virtual bool VoicePlaying(TVoiceId voice) const = 0;
  // Which sound a voice plays (-1 when none).
  [[nodiscard]] virtual TSoundId VoiceSound(TVoiceId voice) const = 0;
  virtual void SetVoicePan(TVoiceId voice, int32_t pan) = 0;
  virtual void SetVoiceVolume(TVoiceId voice, int32_t volume) = 0;

  // --- application services
  // A modal message box with an OK button and the icon; returns when it is closed.
  virtual void MessageBox(const std::string& text, const std::string& caption, TBoxIcon icon) = 0;
  // Starts a program without a shell (POSIX path, no arguments); false when it could not start.
  virtual bool StartProgram(const std::string& path) = 0;
};

// The backend that the platform uses; set once by the program's main or a test.
[[nodiscard]] TBackend& Backend();
// Installs a backend (replacing any previous one) and returns it; the program's clock starts here.
TBackend& SetBackend(std::unique_ptr<TBackend> backend);
// Milliseconds since the backend was installed, wrapping at 2^32.
[[nodiscard]] uint32_t TicksSinceStart();
[[nodiscard]] bool HasBackend();
// Shuts the installed backend down (the end of a program's main).
void ReleaseBackend();
