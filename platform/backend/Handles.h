#pragma once
// Owned handles of the libraries under the backend (SDL, SDL_ttf, fontconfig, and the mixer loaded
// while the program runs): each is a std::unique_ptr whose deleter is the library's own release
// call, so that nothing made by one of them is freed by hand.

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <memory>

// A deleter that hands the pointer to the library's release call.
template <auto Release>
struct TReleaseWith {
  template <class T>
  void operator()(T* handle) const {
    Release(handle);
  }
};

// A deleter for a library loaded by name: its release call is found only as the program runs, and
// each handle carries it.
template <class T>
struct TReleaseThrough {
  void (*Release)(T*) = nullptr;
  void operator()(T* handle) const { Release(handle); }
};

// A font is closed only while the library is up: once TTF_Quit has run, closing one would crash.
struct TTtfFontClose {
  void operator()(TTF_Font* font) const {
    if (TTF_WasInit() > 0) TTF_CloseFont(font);
  }
};

using TSdlWindow = std::unique_ptr<SDL_Window, TReleaseWith<SDL_DestroyWindow>>;
using TSdlSurface = std::unique_ptr<SDL_Surface, TReleaseWith<SDL_FreeSurface>>;
// A surface locked for reading or writing its pixels; unlocked when it goes.
using TSdlSurfaceLock = std::unique_ptr<SDL_Surface, TReleaseWith<SDL_UnlockSurface>>;
using TSdlPixelFormat = std::unique_ptr<SDL_PixelFormat, TReleaseWith<SDL_FreeFormat>>;
using TSdlRenderer = std::unique_ptr<SDL_Renderer, TReleaseWith<SDL_DestroyRenderer>>;
using TSdlTexture = std::unique_ptr<SDL_Texture, TReleaseWith<SDL_DestroyTexture>>;
// A shared library loaded by SDL_LoadObject.
using TSdlObject = std::unique_ptr<void, TReleaseWith<SDL_UnloadObject>>;
using TTtfFont = std::unique_ptr<TTF_Font, TTtfFontClose>;
using TFcPattern = std::unique_ptr<FcPattern, TReleaseWith<FcPatternDestroy>>;
using TFcFontSet = std::unique_ptr<FcFontSet, TReleaseWith<FcFontSetDestroy>>;
using TFcObjectSet = std::unique_ptr<FcObjectSet, TReleaseWith<FcObjectSetDestroy>>;
