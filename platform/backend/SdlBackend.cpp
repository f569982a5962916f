#include <SDL.h>
#include <SDL_mixer.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <optional>
#include <system_error>
#include <type_traits>

#include "platform/backend/Scaler.h"
#include "platform/backend/Sdl.h"
#include "platform/backend/SdlMessageBox.h"

extern char** environ;

namespace {
constexpr char kComposeVariable[] = "XCOMPOSEFILE";
bool gComposeSet = false;  // the variable is ours, not the user's

// The mixer's channels at the start; when every one is busy, a new copy gets more of them.
constexpr int kChannels = 32;
// Sounds longer than this are streamed (about 12 seconds of 22 kHz 16-bit mono), on a voice of
// their own beyond any channel's number.
constexpr size_t kStreamBytes = size_t(512) << 10;
constexpr int kMusicVoice = 1 << 30;
// The rate the sounds are made at, so that the mixer never resamples them.
constexpr int kMixRate = 22050;

[[noreturn]] void RaiseDisplay() {
  throw EDirectDrawError(std::string("Cannot start the display: ") + SDL_GetError());
}

// Our virtual key for an SDL key, or 0 for a key the game has no name for.
uint16_t VirtualKey(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return uint16_t('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return uint16_t('0' + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return uint16_t(VK_F1 + (sym - SDLK_F1));
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return uint16_t(VK_NUMPAD0 + 1 + (sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    default:
      return 0;
  }
}

// The character a key types that the text input does not report (Enter, Backspace, Escape).
char ControlChar(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

std::optional<TMouseButton> Button(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return TMouseButton::mbLeft;
    case SDL_BUTTON_RIGHT:
      return TMouseButton::mbRight;
    case SDL_BUTTON_MIDDLE:
      return TMouseButton::mbMiddle;
    case SDL_BUTTON_X1:
      return TMouseButton::mbExtra1;
    case SDL_BUTTON_X2:
      return TMouseButton::mbExtra2;
    default:
      return std::nullopt;
  }
}

// Mixer gain 0..scale for an attenuation in hundredths of a decibel (0 loudest).
int Gain(int32_t attenuation, int scale) {
  attenuation = std::clamp(attenuation, -10000, 0);
  return int(std::lround(scale * std::pow(10.0, attenuation / 2000.0)));
}

// The mixer's functions. Its library brings some forty libraries of its own (players of formats
// the game never plays), so it is loaded on a thread of its own while the display starts rather
// than before the program can begin.
struct TMixer {
  void* Library = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&Mix_LoadMUSType_RW) LoadMUSType_RW = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
  decltype(&Mix_SetPanning) SetPanning = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
};

// The mixer, or one without a library when it cannot be loaded (then there is no sound).
TMixer LoadMixer() {
  TMixer m;
  m.Library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
  if (!m.Library) return m;
  bool complete = true;
  const auto get = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(m.Library, name));
    complete = complete && function;
  };
  get(m.AllocateChannels, "Mix_AllocateChannels");
  get(m.CloseAudio, "Mix_CloseAudio");
  get(m.FreeChunk, "Mix_FreeChunk");
  get(m.FreeMusic, "Mix_FreeMusic");
  get(m.HaltChannel, "Mix_HaltChannel");
  get(m.HaltMusic, "Mix_HaltMusic");
  get(m.LoadMUSType_RW, "Mix_LoadMUSType_RW");
  get(m.LoadWAV_RW, "Mix_LoadWAV_RW");
  get(m.OpenAudio, "Mix_OpenAudio");
  get(m.PlayChannelTimed, "Mix_PlayChannelTimed");
  get(m.PlayMusic, "Mix_PlayMusic");
  get(m.Playing, "Mix_Playing");
  get(m.PlayingMusic, "Mix_PlayingMusic");
  get(m.SetPanning, "Mix_SetPanning");
  get(m.Volume, "Mix_Volume");
  get(m.VolumeMusic, "Mix_VolumeMusic");
  if (!complete) {
    SDL_UnloadObject(m.Library);
    return TMixer{};
  }
  return m;
}

// A loaded sound: a chunk converted to the mixer's format, or a stream over the sound's bytes.
struct TSound {
  Mix_Chunk* Chunk = nullptr;
  Mix_Music* Music = nullptr;
  std::vector<uint8_t> Bytes;  // what a stream reads from
};

class TSdlBackend : public TBackend {
 public:
  explicit TSdlBackend(const std::string& title) : FTitle(title) {
    try {
      FMixerLoad = std::async(std::launch::async, LoadMixer);
    } catch (const std::system_error&) {
      // No thread to be had: loaded when the sound is opened.
    }
    // SDL's X11 driver gives up when its one XOpenDisplay fails, and reports only "x11 not
    // available". Under load the X server can refuse or drop a connection now and then (its listen
    // queue full, its clients at their limit) while it serves every other client: a few tries, a
    // short wait apart, before the display counts as missing.
    constexpr int kTries = 5;
    for (int attempt = 1; SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0; ++attempt) {
      if (attempt == kTries)
        throw EDirectDrawError(std::string("Cannot start the display: ") + SDL_GetError() + " (" +
                               std::to_string(kTries) + " tries)");
      SDL_Quit();
      SDL_Delay(200);
    }
    // Frames go straight into the window's own image (shared memory under X), scaled and converted
    // by us where they changed. No OpenGL driver is loaded for it: under a virtual display Mesa's
    // software rasteriser alone keeps 60+ MB resident. Where the video driver has no window image
    // of its own, SDL provides one through its renderer. The environment variable still decides.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  ~TSdlBackend() override {
    if (FMixerLoad.valid()) FMixerLoad.wait();
    if (FAudioOpen) {
      FMix.HaltChannel(-1);
      FMix.HaltMusic();
      for (TSound& s : FSounds) {
        if (s.Chunk) FMix.FreeChunk(s.Chunk);
        if (s.Music) FMix.FreeMusic(s.Music);
      }
      FMix.CloseAudio();
    }
    if (FWindow) SDL_DestroyWindow(FWindow);
    SDL_Quit();
  }

  // --- display

  void StartDisplay(const TDisplayMode& mode) override {
    FMode = mode;
    if (!FWindow)
      CreateWindow(mode.FullScreen);
    else
      SetFullScreen(mode.FullScreen);
    FVSync = mode.WaitVBlank;
    ResetPacing();
    FScreen = nullptr;  // laid out again for the mode
    if (!AcquireScreen()) RaiseDisplay();
    FDisplayStarted = true;
    FFullScreenNow = FGoFullScreen || (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    ApplyConfinement();
    FetchCursor();
  }

  void StopDisplay() override {
    FDisplayStarted = false;
    FFullScreenNow = false;
  }

  [[nodiscard]] bool DisplayStarted() const override { return FDisplayStarted; }

  void Present(const TSurface& back) override {
    if (!FDisplayStarted) return;
    // No window image just now (being remade): this frame is skipped, the next one drawn whole.
    if (AcquireScreen()) {
      const bool locked = SDL_MUSTLOCK(FScreen);
      if (!locked || SDL_LockSurface(FScreen) == 0) {
        const std::vector<TRect>& changed = FScaler.Update(back, static_cast<uint8_t*>(FScreen->pixels), FScreen->pitch);
        if (locked) SDL_UnlockSurface(FScreen);
        FRects.clear();
        for (const TRect& r : changed) FRects.push_back(SDL_Rect{r.Left, r.Top, r.Width(), r.Height()});
        if (!FRects.empty() && SDL_UpdateWindowSurfaceRects(FWindow, FRects.data(), int(FRects.size())) != 0)
          FScaler.Invalidate();
      }
    }
    if (FGoFullScreen) {
      // Asked for only now that the first frame shows: a window manager's answer to it can keep
      // SDL waiting for a tenth of a second, and without one it always does.
      FGoFullScreen = false;
      SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (FVSync) Pace();
  }

  [[nodiscard]] TPoint ScreenSize() const override {
    if (FDisplayStarted && FFullScreenNow) return TPoint{FMode.Width, FMode.Height};
    SDL_DisplayMode desktop;
    const int display = FWindow ? std::max(0, SDL_GetWindowDisplayIndex(FWindow)) : 0;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) return TPoint{FMode.Width, FMode.Height};
    return TPoint{desktop.w, desktop.h};
  }

  void SetCaption(const std::string& caption) override {
    FTitle = caption;
    if (FWindow) SDL_SetWindowTitle(FWindow, caption.c_str());
  }

  // --- events and clock

  bool PollEvent(TEvent& event) override {
    SDL_Event e;
    while (FPending.empty() && SDL_PollEvent(&e)) Translate(e);
    if (FPending.empty()) return false;
    event = FPending.front();
    FPending.pop_front();
    Take(event);
    return true;
  }

  void WaitEvent(int32_t timeoutMs) override {
    if (!FPending.empty()) return;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) Translate(e);
  }

  [[nodiscard]] uint32_t GetTickCount() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
  }

  [[nodiscard]] bool ApplicationActive() const override { return FActive; }

  // --- keyboard and pointer

  [[nodiscard]] bool KeyDown(uint16_t vk) const override { return vk < FKeys.size() && FKeys[vk]; }

  [[nodiscard]] bool MouseButtonDown(TMouseButton button) const override { return FButtons[size_t(button)]; }

  [[nodiscard]] TPoint CursorPos() const override { return FCursor; }

  void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  void ConfineCursor(bool confine) override {
    FConfine = confine;
    ApplyConfinement();
  }

  // --- audio

  bool OpenAudio() override {
    if (FAudioTried) return FAudioOpen;
    FAudioTried = true;
    FMix = FMixerLoad.valid() ? FMixerLoad.get() : LoadMixer();
    if (!FMix.Library) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (FMix.OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    FChannelSound.assign(size_t(FMix.AllocateChannels(kChannels)), -1);
    FAudioOpen = true;
    return true;
  }

  [[nodiscard]] bool AudioOpen() const override { return FAudioOpen; }

  TSoundId LoadSound(std::vector<uint8_t> wav) override {
    if (!FAudioOpen || wav.empty()) return -1;
    TSound sound;
    if (wav.size() > kStreamBytes) {
      // Long sounds (music) are streamed from their own bytes: converted to the mixer's format
      // whole, a minute of music would keep several megabytes more.
      sound.Bytes = std::move(wav);
      SDL_RWops* rw = SDL_RWFromConstMem(sound.Bytes.data(), int(sound.Bytes.size()));
      if (!rw) return -1;
      sound.Music = FMix.LoadMUSType_RW(rw, MUS_WAV, 1);
      if (!sound.Music) return -1;
    } else {
      SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
      if (!rw) return -1;
      sound.Chunk = FMix.LoadWAV_RW(rw, 1);
      if (!sound.Chunk) return -1;
    }
    FSounds.push_back(std::move(sound));
    return TSoundId(FSounds.size() - 1);
  }

  void FreeSound(TSoundId sound) override {
    TSound* s = Sound(sound);
    if (!s) return;
    if (s->Music) {
      if (FMusicSound == sound) {
        FMix.HaltMusic();
        FMusicSound = -1;
      }
      FMix.FreeMusic(s->Music);
    } else {
      for (size_t ch = 0; ch < FChannelSound.size(); ++ch)
        if (FChannelSound[ch] == sound) {
          FMix.HaltChannel(int(ch));
          FChannelSound[ch] = -1;
        }
      FMix.FreeChunk(s->Chunk);
    }
    *s = TSound();
  }

  TVoiceId PlayVoice(TSoundId sound, TVoiceId voice, int32_t pan, int32_t volume, bool loop) override {
    TSound* s = Sound(sound);
    if (!s) return -1;
    if (s->Music) {
      // The one stream: a further long sound takes it over.
      if (voice != -1 && voice != kMusicVoice) return -1;
      FMix.VolumeMusic(Gain(volume, MIX_MAX_VOLUME));
      if (FMix.PlayMusic(s->Music, loop ? -1 : 1) != 0) return -1;
      FMusicSound = sound;
      return kMusicVoice;
    }
    const int channels = int(FChannelSound.size());
    if (voice < -1 || voice >= channels) return -1;
    if (voice == -1) {
      for (int ch = 0; ch < channels && voice == -1; ++ch)
        if (!FMix.Playing(ch)) voice = ch;
      // All busy: a new copy all the same, on channels added for it (the mixer takes them under its lock).
      if (voice == -1) {
        const int grown = FMix.AllocateChannels(channels * 2);
        if (grown <= channels) return -1;
        FChannelSound.resize(size_t(grown), -1);
        voice = channels;
      }
    }
    // Level and balance first, so the copy never starts at the previous copy's settings.
    FMix.Volume(voice, Gain(volume, MIX_MAX_VOLUME));
    SetPanning(voice, pan);
    if (FMix.PlayChannelTimed(voice, s->Chunk, loop ? -1 : 0, -1) < 0) return -1;
    FChannelSound[size_t(voice)] = sound;
    return voice;
  }

  void StopVoice(TVoiceId voice) override {
    if (!FAudioOpen) return;
    if (voice == kMusicVoice)
      FMix.HaltMusic();
    else if (voice >= 0 && voice < int(FChannelSound.size()))
      FMix.HaltChannel(voice);
  }

  [[nodiscard]] bool VoicePlaying(TVoiceId voice) const override {
    if (!FAudioOpen) return false;
    if (voice == kMusicVoice) return FMusicSound >= 0 && FMix.PlayingMusic() != 0;
    return voice >= 0 && voice < int(FChannelSound.size()) && FMix.Playing(voice) != 0;
  }

  [[nodiscard]] TSoundId VoiceSound(TVoiceId voice) const override {
    if (!VoicePlaying(voice)) return -1;
    return voice == kMusicVoice ? FMusicSound : FChannelSound[size_t(voice)];
  }

  void SetVoicePan(TVoiceId voice, int32_t pan) override {
    // The stream plays centred: the mixer has no balance for it alone.
    if (voice != kMusicVoice && VoicePlaying(voice)) SetPanning(voice, pan);
  }

  void SetVoiceVolume(TVoiceId voice, int32_t volume) override {
    if (!VoicePlaying(voice)) return;
    if (voice == kMusicVoice)
      FMix.VolumeMusic(Gain(volume, MIX_MAX_VOLUME));
    else
      FMix.Volume(voice, Gain(volume, MIX_MAX_VOLUME));
  }

  // --- application services

  void MessageBox(const std::string& text, const std::string& caption, TBoxIcon icon) override {
    // A grabbed pointer could not reach the box's button.
    const bool grabbed = FConfine;
    if (grabbed) {
      FConfine = false;
      ApplyConfinement();
    }
    ShowSdlMessageBox(text, caption, icon, FWindow);
    DropFocusEvents();
    if (grabbed) {
      FConfine = true;
      ApplyConfinement();
    }
  }

  bool StartProgram(const std::string& path) override {
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    // Its own session: the started tool outlives the game and its terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // The environment as the user gave it: without the compose table that only the game does without.
    const std::string ours = std::string(kComposeVariable) + "=";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (!gComposeSet || std::strncmp(*e, ours.c_str(), ours.size()) != 0) env.push_back(*e);
    env.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, env.data());
    posix_spawnattr_destroy(&attr);
    return rc == 0;
  }

 private:
  // The box took the focus from the window and gave it back: the application stayed active, as
  // a box of its own does not deactivate it.
  void DropFocusEvents() {
    SDL_PumpEvents();
    std::vector<SDL_Event> keep;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0)
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST && e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED)
        keep.push_back(e);
    for (SDL_Event& k : keep) SDL_PushEvent(&k);
  }

  void CreateWindow(bool fullScreen) {
    // Made at the desktop's size without a border, so that it covers the screen even where no
    // window manager carries out the full-screen request, which follows the first frame.
    SDL_DisplayMode desktop{};
    if (fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      FWindow = SDL_CreateWindow(FTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w,
                                 desktop.h, SDL_WINDOW_BORDERLESS);
      FGoFullScreen = FWindow != nullptr;
    }
    // Only when no full screen can be had: a window of the surface's size.
    if (!FWindow)
      FWindow = SDL_CreateWindow(FTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, FMode.Width,
                                 FMode.Height, 0);
    if (!FWindow) RaiseDisplay();
    SDL_StartTextInput();
  }

  void SetFullScreen(bool fullScreen) {
    if (FGoFullScreen) {
      FGoFullScreen = fullScreen;
      return;
    }
    const bool now = (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    if (now != fullScreen) SDL_SetWindowFullscreen(FWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  // Monotonic time in nanoseconds.
  [[nodiscard]] static int64_t Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }

  // One refresh period of the window's display (60 Hz when the display does not say).
  [[nodiscard]] int64_t RefreshPeriod() const {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(FWindow));
    const int hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return 1000000000 / hz;
  }

  // With vertical sync asked for, each present takes up the rest of its refresh period: frames go
  // into the window's image at once, so the flips are paced here, sleeping until each frame's due
  // time.
  void Pace() {
    const int64_t now = Now();
    FDue += FPeriod;
    // Behind by more than a frame (a long load, a box): start counting again from now.
    if (FDue < now - FPeriod) FDue = now;
    if (FDue <= now) return;
    const timespec due{time_t(FDue / 1000000000), long(FDue % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
  }

  // Pacing starts afresh for a new mode.
  void ResetPacing() {
    FPeriod = RefreshPeriod();
    FDue = Now();
  }

  // The window's image, laid out again whenever SDL has made a new one (a new mode, a resize);
  // false when there is none just now.
  bool AcquireScreen() {
    SDL_Surface* screen = SDL_GetWindowSurface(FWindow);
    if (!screen) return false;
    if (screen != FScreen || screen->w != FScreenSize.X || screen->h != FScreenSize.Y) {
      TScreenFormat format;
      if (!Describe(*screen->format, format))
        throw EDirectDrawError(std::string("Cannot start the display: its pixel format ") +
                               SDL_GetPixelFormatName(screen->format->format) + " is not supported");
      FScreen = screen;
      FScreenSize = TPoint{screen->w, screen->h};
      FScaler.SetScreen(screen->w, screen->h, format, FMode.Width, FMode.Height);
    }
    return true;
  }

  // The tables that widen a 16-bit pixel to the screen's format; false for a format with a
  // palette or of another size.
  [[nodiscard]] static bool Describe(const SDL_PixelFormat& f, TScreenFormat& out) {
    if (f.palette || f.BytesPerPixel < 2 || f.BytesPerPixel > 4) return false;
    out = MakeScreenFormat(f.BytesPerPixel, [&f](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
      return SDL_MapRGBA(&f, r, g, b, a);
    });
    return true;
  }

  // The surface's letterboxed place in the window, in window coordinates.
  [[nodiscard]] SDL_Rect Viewport() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(FWindow, &w, &h);
    const TRect r = LetterboxViewport(w, h, FMode.Width, FMode.Height);
    return SDL_Rect{r.Left, r.Top, r.Width(), r.Height()};
  }

  void ApplyConfinement() {
    if (!FWindow) return;  // applied when the window is made
    if (FConfine) {
      const SDL_Rect r = Viewport();
      SDL_SetWindowMouseRect(FWindow, &r);
      SDL_SetWindowGrab(FWindow, SDL_TRUE);
    } else {
      SDL_SetWindowGrab(FWindow, SDL_FALSE);
      SDL_SetWindowMouseRect(FWindow, nullptr);
    }
  }

  // The surface pixel under a window point.
  [[nodiscard]] TPoint ToSurface(int x, int y) const {
    if (FScreen) return FScaler.ToSurface(x, y);
    return TPoint{std::clamp(x, 0, FMode.Width - 1), std::clamp(y, 0, FMode.Height - 1)};
  }

  // Where the pointer is now, for a display that has just started.
  void FetchCursor() {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    FCursor = ToSurface(wx, wy);
  }

  [[nodiscard]] TShiftState Shift() const {
    const SDL_Keymod mod = SDL_GetModState();
    TShiftState s;
    s.ssShift = (mod & KMOD_SHIFT) != 0;
    s.ssCtrl = (mod & KMOD_CTRL) != 0;
    s.ssAlt = (mod & KMOD_ALT) != 0;
    s.ssLeft = (FHeld & SDL_BUTTON_LMASK) != 0;
    s.ssRight = (FHeld & SDL_BUTTON_RMASK) != 0;
    s.ssMiddle = (FHeld & SDL_BUTTON_MMASK) != 0;
    return s;
  }

  void Queue(TEvent::TKind kind) {
    TEvent ev;
    ev.Kind = kind;
    FPending.push_back(ev);
  }

  void QueueChar(char c) {
    TEvent ev;
    ev.Kind = TEvent::TKind::Char;
    ev.Char = c;
    FPending.push_back(ev);
  }

  // Activation changes only: focus and minimising both report the same change twice.
  void QueueActive(bool active) {
    if (active == FActiveQueued) return;
    FActiveQueued = active;
    Queue(active ? TEvent::TKind::Activate : TEvent::TKind::Deactivate);
  }

  // Turns one SDL event into none, one or several of ours.
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        Queue(TEvent::TKind::Quit);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const uint16_t vk = VirtualKey(e.key.keysym.sym);
        if (vk != 0 && !e.key.repeat) {
          TEvent ev;
          ev.Kind = down ? TEvent::TKind::KeyDown : TEvent::TKind::KeyUp;
          ev.Key = vk;
          ev.Shift = Shift();
          FPending.push_back(ev);
        }
        // Held keys repeat their character, as typing does.
        if (down)
          if (const char c = ControlChar(e.key.keysym.sym)) QueueChar(c);
        break;
      }
      case SDL_TEXTINPUT:
        for (const char* p = e.text.text; *p; ++p) {
          const auto c = static_cast<unsigned char>(*p);
          if (c >= 0x20 && c < 0x7F) QueueChar(char(c));
        }
        break;
      case SDL_MOUSEMOTION: {
        TEvent ev;
        ev.Kind = TEvent::TKind::MouseMove;
        const TPoint p = ToSurface(e.motion.x, e.motion.y);
        ev.X = p.X;
        ev.Y = p.Y;
        ev.Shift = Shift();
        FPending.push_back(ev);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const auto button = Button(e.button.button);
        if (!button) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const uint32_t mask = SDL_BUTTON(e.button.button);
        FHeld = down ? (FHeld | mask) : (FHeld & ~mask);
        TEvent ev;
        ev.Kind = down ? TEvent::TKind::MouseDown : TEvent::TKind::MouseUp;
        ev.Button = *button;
        ev.Shift = Shift();
        ev.Shift.ssDouble = down && e.button.clicks == 2;
        const TPoint p = ToSurface(e.button.x, e.button.y);
        ev.X = p.X;
        ev.Y = p.Y;
        FPending.push_back(ev);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            QueueActive(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            QueueActive(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ApplyConfinement();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            // The window's contents were lost behind something: the next frame is sent whole.
            FScaler.Invalidate();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }

  // The machine's state as the program sees it follows the events it has taken.
  void Take(const TEvent& e) {
    using K = TEvent::TKind;
    switch (e.Kind) {
      case K::KeyDown:
      case K::KeyUp:
        if (e.Key < FKeys.size()) FKeys[e.Key] = e.Kind == K::KeyDown;
        break;
      case K::MouseDown:
      case K::MouseUp:
        FButtons[size_t(e.Button)] = e.Kind == K::MouseDown;
        FCursor = TPoint{e.X, e.Y};
        break;
      case K::MouseMove:
        FCursor = TPoint{e.X, e.Y};
        break;
      case K::Activate:
        FActive = true;
        break;
      case K::Deactivate:
        FActive = false;
        break;
      default:
        break;
    }
  }

  void SetPanning(int channel, int32_t pan) {
    // A positive pan lowers the left channel, a negative one the right.
    const int left = pan > 0 ? Gain(-pan, 255) : 255;
    const int right = pan < 0 ? Gain(pan, 255) : 255;
    FMix.SetPanning(channel, uint8_t(left), uint8_t(right));
  }

  // A loaded sound, or nullptr for a handle that is not (or no longer) one.
  [[nodiscard]] TSound* Sound(TSoundId sound) {
    if (!FAudioOpen || sound < 0 || size_t(sound) >= FSounds.size()) return nullptr;
    TSound& s = FSounds[size_t(sound)];
    return s.Chunk || s.Music ? &s : nullptr;
  }

  std::string FTitle;
  SDL_Window* FWindow = nullptr;
  SDL_Surface* FScreen = nullptr;  // the window's image, owned by SDL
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
  bool FActive = true;
  bool FActiveQueued = true;
  std::array<bool, 256> FKeys{};
  std::array<bool, MouseButtonCount> FButtons{};
  uint32_t FHeld = 0;  // buttons held, as translated
  TPoint FCursor{400, 300};

  std::future<TMixer> FMixerLoad;
  TMixer FMix;
  bool FAudioTried = false;
  bool FAudioOpen = false;
  std::vector<TSound> FSounds;
  TSoundId FMusicSound = -1;  // the sound on the stream
  std::vector<TSoundId> FChannelSound;  // the sound each mixer channel last started
};
}  // namespace

void PrepareSdlEnvironment() {
  if (std::getenv(kComposeVariable) != nullptr) return;
  gComposeSet = setenv(kComposeVariable, "/dev/null", 0) == 0;
}

std::unique_ptr<TBackend> CreateSdlBackend(const std::string& windowTitle) {
  return std::make_unique<TSdlBackend>(windowTitle);
}
