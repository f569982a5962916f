// The surface fill and the four picture draws against SDL2's software paths doing the same work on
// the same RGB565 pixels, side by side in one run. On a busy machine compare medians of
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true, so that load spikes hit
// both sides alike.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "bench/Floor.h"
#include "platform/Images.h"
#include "platform/backend/Handles.h"

namespace {

// The transparent colour for every keyed draw on both sides; Sprite and Stars paint their
// background pixels with it.
constexpr TColor KeyColor = RGB(252, 2, 252);
constexpr TColor FillColor = RGB(10, 20, 40);

// An SDL surface holding a copy of our pixels.
TSdlSurface SdlCopy(const TSurface& s) {
  // The copy goes row by row because SDL may pad each row, e.g. a 9-wide picture is 18 bytes of
  // pixels in a 20-byte pitch.
  TSdlSurface out(SDL_CreateRGBSurfaceWithFormat(0, s.Width(), s.Height(), 16, SDL_PIXELFORMAT_RGB565));
  for (int32_t y = 0; y < s.Height(); ++y)
    std::memcpy(static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch), s.Row(y),
                size_t(s.Width()) * sizeof(TPixel));
  return out;
}

// The same 800x600 RGB565 size as our TSurface screens, so both sides write the same number of
// bytes.
TSdlSurface SdlScreen() {
  return TSdlSurface(SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565));
}

// A ship-like sprite: an opaque disc with a notch, on the transparent colour.
TSurface Sprite() {
  TSurface s(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const int32_t dx = x - 32, dy = y - 32;
      // A disc of radius 30 centred at (32,32), with rows 45 to 63 cut away where x is 27 to 37.
      const bool inside = dx * dx + dy * dy < 30 * 30 && !(y > 44 && std::abs(dx) < 6);
      // x and y only reach 63, so x * 4 peaks at 252 and the channels never wrap.
      s.At(x, y) = inside ? ColorToPixel(RGB(uint8_t(x * 4), uint8_t(y * 4), 128)) : ColorToPixel(KeyColor);
    }
  return s;
}

// A full-screen background with some texture.
TSurface Background() {
  // Ten columns wider than the screen, so both the full-screen copies must clip the right edge.
  TSurface s(810, 600);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 810; ++x) s.At(x, y) = TPixel((x * 7) ^ (y * 13));
  return s;
}

// A small bar picture and a beam picture: gradients.
TSurface Gradient(int32_t w, int32_t h) {
  TSurface s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      s.At(x, y) = ColorToPixel(RGB(uint8_t(40 + 20 * x), uint8_t(100 + 10 * y), 30));
  return s;
}

// Makes the compiler treat the pixels as read and memory as written, so the draw in the loop
// cannot be dropped.
void Touch(TSurface& s) {
  benchmark::DoNotOptimize(s.Data());
  benchmark::ClobberMemory();
}
void Touch(SDL_Surface* s) {
  benchmark::DoNotOptimize(s->pixels);
  benchmark::ClobberMemory();
}

void BM_Fill_Ours(benchmark::State& state) {
  TSurface screen(800, 600);
  // The clock starts after the surfaces are built, so only the loop is measured.
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    screen.Fill(FillColor);
    Touch(screen);
  }
  clock.Report();
}

void BM_Fill_Sdl(benchmark::State& state) {
  auto screen = SdlScreen();
  // Mapped through the surface's own format, so SDL fills with the same 16-bit value our Fill
  // writes.
  const Uint32 c =
      SDL_MapRGB(screen->format, GetRValue(FillColor), GetGValue(FillColor), GetBValue(FillColor));
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    SDL_FillRect(screen.get(), nullptr, c);
    Touch(screen.get());
  }
  clock.Report();
}

void BM_KeyedSprite64_Ours(benchmark::State& state) {
  TSurface screen(800, 600);
  const TPictureCollectionItem item("ship", Sprite(), 0, 0, true, KeyColor);
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    // The sprite lies wholly inside the screen, so this measures the keyed copy without clipping.
    item.Draw(screen, 300, 200, 0);
    Touch(screen);
  }
  clock.Report();
}

void SdlKeyedSprite(benchmark::State& state, bool rle) {
  auto screen = SdlScreen();
  auto sprite = SdlCopy(Sprite());
  // With SDL_RLEACCEL, SDL encodes the key as runs on the first blit; without it every pixel is
  // compared with the key.
  SDL_SetColorKey(sprite.get(), rle ? SDL_TRUE | SDL_RLEACCEL : SDL_TRUE,
                  SDL_MapRGB(sprite->format, GetRValue(KeyColor), GetGValue(KeyColor), GetBValue(KeyColor)));
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    // Rebuilt each iteration because SDL_BlitSurface writes the clipped rectangle back into it.
    SDL_Rect at{300, 200, 64, 64};
    SDL_BlitSurface(sprite.get(), nullptr, screen.get(), &at);
    Touch(screen.get());
  }
  clock.Report();
}
void BM_KeyedSprite64_SdlRle(benchmark::State& state) { SdlKeyedSprite(state, true); }
void BM_KeyedSprite64_SdlNoRle(benchmark::State& state) { SdlKeyedSprite(state, false); }

// The star field: 401 keyed 3 by 3 pictures, one of three patterns each, scattered over the screen.
constexpr int32_t StarCount = 401;
// Three 3x3 patterns side by side: a single dot, a plus, and a solid square.
TSurface Stars() {
  TSurface s(9, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 9; ++x) s.At(x, y) = ColorToPixel(KeyColor);
  s.At(1, 1) = ColorToPixel(RGB(150, 156, 190));
  for (int32_t x = 3; x < 6; ++x) s.At(x, 1) = ColorToPixel(RGB(220, 224, 245));
  s.At(4, 0) = s.At(4, 2) = ColorToPixel(RGB(60, 62, 84));
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 6; x < 9; ++x) s.At(x, y) = ColorToPixel(RGB(150, 176, 236));
  return s;
}
// Positions range from -1 to 798 across and -1 to 598 down, so star 0 at (-1,-1) and stars near
// the far edges are clipped by one row or column.
int32_t StarX(int32_t i) { return (i * 797) % 800 - 1; }
int32_t StarY(int32_t i) { return (i * 389) % 600 - 1; }

void BM_StarField401_Ours(benchmark::State& state) {
  TSurface screen(800, 600);
  // A pattern size of 3 by 3 makes pattern i % 3 the same cell that the SDL side picks with (i %
  // 3) * 3.
  const TPictureCollectionItem item("stars", Stars(), 3, 3, true, KeyColor);
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    for (int32_t i = 0; i < StarCount; ++i) item.Draw(screen, StarX(i), StarY(i), i % 3);
    Touch(screen);
  }
  clock.Report();
}

void BM_StarField401_Sdl(benchmark::State& state) {
  auto screen = SdlScreen();
  auto stars = SdlCopy(Stars());
  SDL_SetColorKey(stars.get(), SDL_TRUE | SDL_RLEACCEL,
                  SDL_MapRGB(stars->format, GetRValue(KeyColor), GetGValue(KeyColor), GetBValue(KeyColor)));
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    for (int32_t i = 0; i < StarCount; ++i) {
      SDL_Rect from{(i % 3) * 3, 0, 3, 3}, at{StarX(i), StarY(i), 3, 3};
      SDL_BlitSurface(stars.get(), &from, screen.get(), &at);
    }
    Touch(screen.get());
  }
  clock.Report();
}

void BM_FullScreenCopy_Ours(benchmark::State& state) {
  TSurface screen(800, 600);
  // An opaque picture, so the key colour of 0 plays no part.
  const TPictureCollectionItem item("back", Background(), 0, 0, false, 0);
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    item.Draw(screen, 0, 0, 0);
    Touch(screen);
  }
  clock.Report();
}

void BM_FullScreenCopy_Sdl(benchmark::State& state) {
  auto screen = SdlScreen();
  auto back = SdlCopy(Background());
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    // SDL clips the 810-wide rectangle to the screen's 800 columns.
    SDL_Rect at{0, 0, 810, 600};
    SDL_BlitSurface(back.get(), nullptr, screen.get(), &at);
    Touch(screen.get());
  }
  clock.Report();
}

void BM_StretchBar203x9_Ours(benchmark::State& state) {
  TSurface screen(800, 600);
  const TPictureCollectionItem item("bar", Gradient(8, 9), 0, 0, false, 0);
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    // Rect(33, 556, 236, 565) spans 203 by 9 pixels, the same area as SDL's {33, 556, 203, 9}.
    item.StretchDraw(screen, Rect(33, 556, 236, 565), 0);
    Touch(screen);
  }
  clock.Report();
}

void BM_StretchBar203x9_Sdl(benchmark::State& state) {
  auto screen = SdlScreen();
  auto bar = SdlCopy(Gradient(8, 9));
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    SDL_Rect to{33, 556, 203, 9};
    SDL_BlitScaled(bar.get(), nullptr, screen.get(), &to);
    Touch(screen.get());
  }
  clock.Report();
}

// The phaser beam: 4 by 300, its bottom middle on the ship, turned 30 degrees, weight 200.
constexpr int32_t BeamX = 400, BeamY = 500, BeamW = 4, BeamH = 300, BeamWeight = 200;
constexpr double BeamDegrees = 30;

void BM_RotatedAddBeam_Ours(benchmark::State& state) {
  TSurface screen(800, 600);
  screen.Fill(FillColor);
  const TPictureCollectionItem item("beam", Gradient(4, 16), 0, 0, false, 0);
  // Angles are in 256 steps per turn: 30 / 360 * 256 = 21.33, truncated to 21.
  const int32_t angle = int32_t(BeamDegrees / 360 * 256);
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    // A 4x16 picture stretched to 4 by 300, turned about its bottom middle (0.5, 1.0) at (400,
    // 500).
    item.DrawRotateAdd(screen, BeamX, BeamY, BeamW, BeamH, 0, 0.5, 1.0, angle, BeamWeight);
    Touch(screen);
  }
  clock.Report();
}

void BM_RotatedAddBeam_SdlSoftwareRenderer(benchmark::State& state) {
  auto screen = SdlScreen();
  // Filled with the same colour as FillColor, so the additive beam lands on the same background on
  // both sides.
  SDL_FillRect(screen.get(), nullptr, SDL_MapRGB(screen->format, 10, 20, 40));
  auto beam = SdlCopy(Gradient(4, 16));
  const TSdlRenderer renderer(SDL_CreateSoftwareRenderer(screen.get()));
  // Either a missing renderer or a texture that fails to be made ends in the skip below, reporting
  // SDL's error.
  const TSdlTexture texture(renderer ? SDL_CreateTextureFromSurface(renderer.get(), beam.get()) : nullptr);
  if (!texture) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_ADD);
  // With additive blending, SDL scales the source by this alpha, matching our weight of 200.
  SDL_SetTextureAlphaMod(texture.get(), Uint8(BeamWeight));
  // This rectangle starts at (398, 200), so with the pivot at its bottom middle the beam turns
  // about (400, 500), as ours does.
  const SDL_Rect to{BeamX - BeamW / 2, BeamY - BeamH, BeamW, BeamH};
  const SDL_Point pivot{BeamW / 2, BeamH};
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    SDL_RenderCopyEx(renderer.get(), texture.get(), nullptr, &to, BeamDegrees, &pivot, SDL_FLIP_NONE);
    // Flushing makes the queued copy reach the surface inside the timed loop.
    SDL_RenderFlush(renderer.get());
    Touch(screen.get());
  }
  clock.Report();
}

}  // namespace

BENCHMARK(BM_Fill_Ours);
BENCHMARK(BM_Fill_Sdl);
BENCHMARK(BM_KeyedSprite64_Ours);
BENCHMARK(BM_KeyedSprite64_SdlRle);
BENCHMARK(BM_KeyedSprite64_SdlNoRle);
BENCHMARK(BM_StarField401_Ours);
BENCHMARK(BM_StarField401_Sdl);
BENCHMARK(BM_FullScreenCopy_Ours);
BENCHMARK(BM_FullScreenCopy_Sdl);
BENCHMARK(BM_StretchBar203x9_Ours);
BENCHMARK(BM_StretchBar203x9_Sdl);
BENCHMARK(BM_RotatedAddBeam_Ours);
BENCHMARK(BM_RotatedAddBeam_SdlSoftwareRenderer);

BENCHMARK_MAIN();
