// The SDL backend's display: the window, its image, presenting the back surface and pacing.
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/LargeMemory.h"
#include "platform/backend/SdlBackend.h"

namespace {
// The tables that widen a 16-bit pixel to the screen's format; false for a format with a
// palette or of another size.
[[nodiscard]] bool Describe(const SDL_PixelFormat& f, TScreenFormat& out) {
  if (f.palette || f.BytesPerPixel < 2 || f.BytesPerPixel > 4) return false;
  out = MakeScreenFormat(f.BytesPerPixel, [&f](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return SDL_MapRGBA(&f, r, g, b, a);
  });
  return true;
}
}  // namespace

void TSdlBackend::RaiseDisplay() {
  throw EDirectDrawError(std::string("Cannot start the display: ") + SDL_GetError());
}

void TSdlBackend::StartDisplay(const TDisplayMode& mode) {
  FMode = mode;
  if (!FWindow)
    CreateWindow(mode.FullScreen);
  else
    SetFullScreen(mode.FullScreen);
  FVSync = mode.WaitVBlank;
  ResetPacing();
  // Laid out again for the mode.
  FScreen = nullptr;
  FShm.reset();
  if (!AcquireScreen()) RaiseDisplay();
  FDisplayStarted = true;
  FFullScreenNow = FGoFullScreen || (SDL_GetWindowFlags(FWindow.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  ApplyConfinement();
  FetchCursor();
}

void TSdlBackend::StopDisplay() {
  FDisplayStarted = false;
  FFullScreenNow = false;
}

void TSdlBackend::Present(const TSurface& back) {
  if (!FDisplayStarted) return;
  // No window image just now (being remade): this frame is skipped, the next one drawn whole.
  if (AcquireScreen()) {
    if (FShm) {
      uint8_t* pixels = FShm->Pixels();
      FShm->Put(FScaler.Update(back, pixels, FShm->Pitch()));
    } else {
      PresentThroughSdl(back);
    }
  }
  if (FGoFullScreen) {
    // Asked for only now that the first frame shows: a window manager's answer to it can keep
    // SDL waiting for a tenth of a second, and without one it always does.
    FGoFullScreen = false;
    SDL_SetWindowFullscreen(FWindow.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  FAudio->FrameShown();
  if (FVSync) Pace();
}

// Through the window image SDL keeps, which waits for the display after each frame.
void TSdlBackend::PresentThroughSdl(const TSurface& back) {
  const bool locked = SDL_MUSTLOCK(FScreen);
  if (locked && SDL_LockSurface(FScreen) != 0) return;
  TSdlSurfaceLock lock(locked ? FScreen : nullptr);
  const std::vector<TRect>& changed =
      FScaler.Update(back, static_cast<uint8_t*>(FScreen->pixels), FScreen->pitch);
  lock.reset();  // before the window shows its image
  FRects.clear();
  for (const TRect& r : changed) FRects.push_back(SDL_Rect{r.Left, r.Top, r.Width(), r.Height()});
  if (!FRects.empty() && SDL_UpdateWindowSurfaceRects(FWindow.get(), FRects.data(), int(FRects.size())) != 0)
    FScaler.Invalidate();
}

TPoint TSdlBackend::ScreenSize() const {
  if (FDisplayStarted && FFullScreenNow) return TPoint{FMode.Width, FMode.Height};
  SDL_DisplayMode desktop;
  const int display = FWindow ? std::max(0, SDL_GetWindowDisplayIndex(FWindow.get())) : 0;
  if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) return TPoint{FMode.Width, FMode.Height};
  return TPoint{desktop.w, desktop.h};
}

void TSdlBackend::SetCaption(const std::string& caption) {
  FTitle = caption;
  if (FWindow) SDL_SetWindowTitle(FWindow.get(), caption.c_str());
}

void TSdlBackend::CreateWindow(bool fullScreen) {
  // Made at the desktop's size without a border, so that it covers the screen even where no
  // window manager carries out the full-screen request, which follows the first frame.
  SDL_DisplayMode desktop{};
  if (fullScreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    FWindow.reset(SDL_CreateWindow(FTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w,
                                   desktop.h, SDL_WINDOW_BORDERLESS));
    FGoFullScreen = FWindow != nullptr;
  }
  // Only when no full screen can be had: a window of the surface's size.
  if (!FWindow)
    FWindow.reset(SDL_CreateWindow(FTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   FMode.Width, FMode.Height, 0));
  if (!FWindow) RaiseDisplay();
  SDL_StartTextInput();
}

void TSdlBackend::SetFullScreen(bool fullScreen) {
  if (FGoFullScreen) {
    FGoFullScreen = fullScreen;
    return;
  }
  const bool now = (SDL_GetWindowFlags(FWindow.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  if (now != fullScreen)
    SDL_SetWindowFullscreen(FWindow.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// One refresh period of the window's display (60 Hz when the display does not say).
int64_t TSdlBackend::RefreshPeriod() const {
  SDL_DisplayMode mode{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(FWindow.get()));
  const int hz =
      SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return 1000000000 / hz;
}

// With vertical sync asked for, each present takes up the rest of its refresh period: frames go
// into the window's image at once, so the flips are paced here, sleeping until each frame's due
// time.
void TSdlBackend::Pace() {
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
void TSdlBackend::ResetPacing() {
  FPeriod = RefreshPeriod();
  FDue = Now();
}

// The window's image, laid out again whenever a new one is made (a new mode, a resize); false when
// there is none just now. Under X11 it is our own in shared memory where the server shares memory
// and shows a format of ours; otherwise, and from the first time ours cannot be made, SDL's.
bool TSdlBackend::AcquireScreen() {
  if (FTryShm) {
    int w = 0, h = 0;
    SDL_GetWindowSize(FWindow.get(), &w, &h);
    if (FShm && FShm->Width() == w && FShm->Height() == h) return true;
    FShm.reset();
    std::unique_ptr<TSdlShmImage> shm = TSdlShmImage::Create(FWindow.get());
    const TSdlPixelFormat format(shm ? SDL_AllocFormat(shm->Format()) : nullptr);
    if (format && UseScreen(*format, shm->Pixels(), shm->Pitch(), shm->Width(), shm->Height())) {
      FShm = std::move(shm);
      return true;
    }
    FTryShm = false;
  }
  SDL_Surface* screen = SDL_GetWindowSurface(FWindow.get());
  if (!screen) return false;
  if (screen != FScreen || screen->w != FScreenSize.X || screen->h != FScreenSize.Y) {
    if (!UseScreen(*screen->format, screen->pixels, screen->pitch, screen->w, screen->h))
      throw EDirectDrawError(std::string("Cannot start the display: its pixel format ") +
                             SDL_GetPixelFormatName(screen->format->format) + " is not supported");
    FScreen = screen;
  }
  return true;
}

// Lays the scaler out for a new window image; false for a format it cannot write.
bool TSdlBackend::UseScreen(const SDL_PixelFormat& pixelFormat, void* pixels, int32_t pitch, int32_t width,
                            int32_t height) {
  TScreenFormat format;
  if (!Describe(pixelFormat, format)) return false;
  // The first frame on a new image writes all of it.
  PopulatePages(pixels, size_t(pitch) * size_t(height));
  FScreenSize = TPoint{width, height};
  FScaler.SetScreen(width, height, format, FMode.Width, FMode.Height);
  return true;
}
