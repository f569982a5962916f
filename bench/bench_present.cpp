// Showing a frame: the 800x600 RGB565 back surface scaled to a 1024x768 XRGB8888 window image.
// A whole new frame against SDL2's scaled blit doing the same conversion and stretch, and the
// frames a game shows most (a few sprites moved) and a still menu shows (nothing changed).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Floor.h"
#include "platform/backend/Handles.h"
#include "platform/backend/Scaler.h"

namespace {

constexpr int32_t W = 800, H = 600, SW = 1024, SH = 768;

TSurface Frame(uint32_t seed) {
  TSurface s(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) s.At(x, y) = TPixel((x * 37 + y * 1031 + seed * 7919) & 0xFFFF);
  return s;
}

TScreenFormat Xrgb() {
  return MakeScreenFormat(4, [](uint8_t r, uint8_t g, uint8_t b, uint8_t) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  });
}

// The two frames as SDL surfaces over their own pixels.
struct TSdlFrames {
  TSurface Frames[2] = {Frame(1), Frame(2)};
  TSdlSurface Sources[2] = {Wrap(Frames[0]), Wrap(Frames[1])};

  static TSdlSurface Wrap(TSurface& s) {
    return TSdlSurface(SDL_CreateRGBSurfaceWithFormatFrom(s.Data(), W, H, 16, W * 2, SDL_PIXELFORMAT_RGB565));
  }
};

// Every pixel new in every frame: two frames shown by turns.
void BM_PresentWholeFrame_Ours(benchmark::State& state) {
  const TSurface frames[2] = {Frame(1), Frame(2)};
  std::vector<uint32_t> screen(size_t(SW) * SH);
  TScaler scaler;
  scaler.SetScreen(SW, SH, Xrgb(), W, H);
  size_t n = 0;
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        scaler.Update(frames[n++ & 1], reinterpret_cast<uint8_t*>(screen.data()), SW * 4));
    benchmark::ClobberMemory();
  }
  clock.Report();
}

void BM_PresentWholeFrame_SdlBlitScaled(benchmark::State& state) {
  TSdlFrames frames;
  TSdlSurface screen(SDL_CreateRGBSurfaceWithFormat(0, SW, SH, 32, SDL_PIXELFORMAT_RGB888));
  size_t n = 0;
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    SDL_Rect to{0, 0, SW, SH};
    SDL_BlitScaled(frames.Sources[n++ & 1].get(), nullptr, screen.get(), &to);
    benchmark::ClobberMemory();
  }
  clock.Report();
}

// SDL's fastest way to the same picture: its converting blit to 32 bits, then its same-format
// stretch.
void BM_PresentWholeFrame_SdlConvertThenStretch(benchmark::State& state) {
  TSdlFrames frames;
  TSdlSurface wide(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888));
  TSdlSurface screen(SDL_CreateRGBSurfaceWithFormat(0, SW, SH, 32, SDL_PIXELFORMAT_RGB888));
  size_t n = 0;
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    SDL_BlitSurface(frames.Sources[n++ & 1].get(), nullptr, wide.get(), nullptr);
    SDL_Rect to{0, 0, SW, SH};
    SDL_SoftStretch(wide.get(), nullptr, screen.get(), &to);
    benchmark::ClobberMemory();
  }
  clock.Report();
}

// A game frame: a ship of 80x88 and a dozen two-pixel stars moved since the last one.
void BM_PresentGameFrame_Ours(benchmark::State& state) {
  TSurface back(W, H);
  std::vector<uint32_t> screen(size_t(SW) * SH);
  TScaler scaler;
  scaler.SetScreen(SW, SH, Xrgb(), W, H);
  int32_t step = 0;
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    back.Fill(RGB(0, 0, 0));
    back.FillRect(Rect(300 + step % 40, 480, 380 + step % 40, 568), RGB(200, 120, 40));
    for (int32_t i = 0; i < 12; ++i)
      back.FillRect(Rect(i * 61, (i * 97 + step) % H, i * 61 + 2, (i * 97 + step) % H + 2),
                    RGB(255, 255, 255));
    ++step;
    benchmark::DoNotOptimize(scaler.Update(back, reinterpret_cast<uint8_t*>(screen.data()), SW * 4));
    back.ForgetChanges();  // as the drawing surface does once a frame is shown
    benchmark::ClobberMemory();
  }
  clock.Report();
}

// A still menu: the same frame again.
void BM_PresentStillFrame_Ours(benchmark::State& state) {
  TSurface frame = Frame(1);
  std::vector<uint32_t> screen(size_t(SW) * SH);
  TScaler scaler;
  scaler.SetScreen(SW, SH, Xrgb(), W, H);
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scaler.Update(frame, reinterpret_cast<uint8_t*>(screen.data()), SW * 4));
    frame.ForgetChanges();
    benchmark::ClobberMemory();
  }
  clock.Report();
}

}  // namespace

BENCHMARK(BM_PresentWholeFrame_Ours);
BENCHMARK(BM_PresentWholeFrame_SdlBlitScaled);
BENCHMARK(BM_PresentWholeFrame_SdlConvertThenStretch);
BENCHMARK(BM_PresentGameFrame_Ours);
BENCHMARK(BM_PresentStillFrame_Ours);

BENCHMARK_MAIN();
