// The SDL backend's input and clock: SDL events translated into ours, keyboard and pointer state.
#include <time.h>

#include <algorithm>
#include <optional>

#include "platform/backend/SdlBackend.h"

namespace {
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
}  // namespace

// Monotonic time in nanoseconds.
int64_t TSdlBackend::Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// SDL's pump, when it may have something to take in. Under X11 with our own window image a look at
// the connection costs a fraction of the pump's own looks, and in most frames nothing has come; the
// pump still runs every kPumpPeriod for what SDL does on its own time (a signal to end, a focus
// change it holds back, keeping the screen saver off).
bool TSdlBackend::PumpWhenDue() {
  constexpr int64_t kPumpPeriod = 100000000;
  const int64_t now = Now();
  if (FShm && now - FLastPump < kPumpPeriod && !FShm->EventsWaiting()) return false;
  FLastPump = now;
  SDL_PumpEvents();
  if (FShm) FShm->Pumped();
  return true;
}

bool TSdlBackend::PollEvent(TEvent& event) {
  SDL_Event e;
  // What SDL holds, then what a pump brings in (once a call).
  for (bool pumped = false; FPending.empty();) {
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      Translate(e);
    else if (pumped || !PumpWhenDue())
      break;
    else
      pumped = true;
  }
  if (FPending.empty()) return false;
  event = FPending.front();
  FPending.pop_front();
  Take(event);
  return true;
}

void TSdlBackend::WaitEvent(int32_t timeoutMs) {
  if (!FPending.empty()) return;
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs)) Translate(e);
}

uint32_t TSdlBackend::GetTickCount() { return uint32_t(Now() / 1000000); }

void TSdlBackend::ShowSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void TSdlBackend::ConfineCursor(bool confine) {
  FConfine = confine;
  ApplyConfinement();
}

// The surface's letterboxed place in the window, in window coordinates.
SDL_Rect TSdlBackend::Viewport() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(FWindow.get(), &w, &h);
  const TRect r = LetterboxViewport(w, h, FMode.Width, FMode.Height);
  return SDL_Rect{r.Left, r.Top, r.Width(), r.Height()};
}

void TSdlBackend::ApplyConfinement() {
  if (!FWindow) return;  // applied when the window is made
  if (FConfine) {
    const SDL_Rect r = Viewport();
    SDL_SetWindowMouseRect(FWindow.get(), &r);
    SDL_SetWindowGrab(FWindow.get(), SDL_TRUE);
  } else {
    SDL_SetWindowGrab(FWindow.get(), SDL_FALSE);
    SDL_SetWindowMouseRect(FWindow.get(), nullptr);
  }
}

// The surface pixel under a window point.
TPoint TSdlBackend::ToSurface(int x, int y) const {
  if (FShm || FScreen) return FScaler.ToSurface(x, y);
  return TPoint{std::clamp(x, 0, FMode.Width - 1), std::clamp(y, 0, FMode.Height - 1)};
}

// Where the pointer is now, for a display that has just started.
void TSdlBackend::FetchCursor() {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  FCursor = ToSurface(wx, wy);
}

TShiftState TSdlBackend::Shift() const {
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

void TSdlBackend::Queue(TEvent::TKind kind) {
  TEvent ev;
  ev.Kind = kind;
  FPending.push_back(ev);
}

void TSdlBackend::QueueChar(char c) {
  TEvent ev;
  ev.Kind = TEvent::TKind::Char;
  ev.Char = c;
  FPending.push_back(ev);
}

// Activation changes only: focus and minimising both report the same change twice.
void TSdlBackend::QueueActive(bool active) {
  if (active == FActiveQueued) return;
  FActiveQueued = active;
  Queue(active ? TEvent::TKind::Activate : TEvent::TKind::Deactivate);
}

// Turns one SDL event into none, one or several of ours.
void TSdlBackend::Translate(const SDL_Event& e) {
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
void TSdlBackend::Take(const TEvent& e) {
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
