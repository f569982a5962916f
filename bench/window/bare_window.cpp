// The floor for start-up: a program on SDL alone that opens its full-screen window the way the
// game's backend does (the same environment, hint, borderless desktop-sized window, text input and
// window image) and shows one black frame, then waits to be ended. scripts/measure.sh starts it in
// turn with the game and times both to their first frame on the screen.
#include <SDL.h>

#include <cstdlib>

int main(int, char**) {
  if (std::getenv("XCOMPOSEFILE") == nullptr) setenv("XCOMPOSEFILE", "/dev/null", 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        desktop.w, desktop.h, SDL_WINDOW_BORDERLESS);
  if (!window) return 1;
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (!screen) return 1;
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
