// Shows known colours on the full-screen surface for a moment through the real backend and the
// application loop, and prints what the platform measured, for tests/e2e/platform_smoke.sh.
#include <cstdio>

#include "platform/App.h"
#include "platform/backend/Sdl.h"

int main() {
  try {
    SetBackend(CreateSdlBackend("Smoke"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("desktop %dx%d\n", ScreenWidth(), ScreenHeight());

  TDXForm form;
  TDXDraw draw;
  TDXTimer timer;
  form.MouseTarget = &draw;
  draw.Options = TDXDrawOptions{doFullScreen, doWaitVBlank, doFlip};
  try {
    draw.Initialize();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("screen %dx%d\n", ScreenWidth(), ScreenHeight());
  ClipCursor(nullptr);
  const TRect clip = Rect(0, 0, 800, 600);
  ClipCursor(&clip);

  uint32_t firstFrame = 0;
  int32_t frames = 0;
  timer.OnTimer = [&](int32_t) {
    TSurface& s = draw.Surface();
    draw.Fill(RGB(0, 0, 255));
    s.FillRect(Rect(0, 0, 100, 100), RGB(255, 0, 0));
    s.FillRect(Rect(700, 500, 800, 600), RGB(0, 255, 0));
    s.FillRect(Rect(350, 250, 450, 350), RGB(255, 255, 255));
    s.FillRect(Rect(0, 500, 100, 600), RGB(255, 255, 0));
    draw.Flip();
    if (frames++ == 0) {
      firstFrame = GetTickCount();
      std::printf("presented\n");
      std::fflush(stdout);
    }
    if (GetTickCount() - firstFrame >= 1500) form.Close();
  };
  form.OnClose = [&] {
    const TPoint p = GetCursorPos();
    std::printf("cursor %d %d\nframes %d\n", p.X, p.Y, frames);
  };
  Application().Run();
  draw.Finalize();
  return 0;
}
