// The panel's score text drawn through the canvas (cached mask, blended into RGB565) against
// rendering the same text with SDL_ttf and blitting it with SDL each time, in the same run.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/Floor.h"
#include "platform/Text.h"
#include "platform/backend/Handles.h"
#include "platform/backend/TtfGlyphs.h"

namespace {

const char* const ScoreText = "Score: 12345";
constexpr TColor PanelColor = 0x333972;

void BM_CanvasTextOutCached(benchmark::State& state) {
  TSurface surface(800, 600);
  TCanvas canvas(surface);
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font = TFont{"Verdana", 8, false, PanelColor};
  canvas.TextOut(10, 10, ScoreText);  // fills the cache
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    canvas.TextOut(10, 10, ScoreText);
    benchmark::DoNotOptimize(surface.Data());
    benchmark::ClobberMemory();
  }
  clock.Report();
}

void BM_SdlRenderBlendedAndBlit(benchmark::State& state) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    state.SkipWithError("TTF_Init failed");
    return;
  }
  // 8 points at 96 dots per inch, the size the canvas font asks for.
  const TTtfFont font(TTF_OpenFontDPI(ResolveFontFile("Verdana", false).c_str(), 8, 96, 96));
  const TSdlSurface target(SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565));
  if (!font || !target) {
    state.SkipWithError("no font or surface");
    return;
  }
  // PanelColor read low byte first: red 0x72, green 0x39, blue 0x33.
  const SDL_Color color{0x72, 0x39, 0x33, 255};
  floor_bench::TFloorClock clock(state);
  for (auto _ : state) {
    // Rendered anew and freed every iteration, since the comparison is with drawing the text from
    // scratch each time.
    const TSdlSurface text(TTF_RenderUTF8_Blended(font.get(), ScoreText, color));
    SDL_Rect at{10, 10, 0, 0};
    SDL_BlitSurface(text.get(), nullptr, target.get(), &at);
    benchmark::DoNotOptimize(target->pixels);
    benchmark::ClobberMemory();
  }
  clock.Report();
}

// Repetitions with aggregates are what give TMedianReporter a median row to keep.
BENCHMARK(BM_CanvasTextOutCached)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SdlRenderBlendedAndBlit)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps the medians so the run can end with the ratio of the two.
class TMedianReporter : public benchmark::ConsoleReporter {
 public:
  // Only median aggregate rows are kept, keyed by function name, and every run is still printed by
  // the console reporter.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name == "median") Medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Medians;  // nanoseconds
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Set before running, so the canvas draws its text with the TTF glyphs.
  UseTtfGlyphs();
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto cached = reporter.Medians.find("BM_CanvasTextOutCached");
  const auto sdl = reporter.Medians.find("BM_SdlRenderBlendedAndBlit");
  // Both medians must exist, since a filter can leave one out, and the cached one must be nonzero
  // to divide by: 3000 ns against 500 ns prints 6.00.
  if (cached != reporter.Medians.end() && sdl != reporter.Medians.end() && cached->second > 0)
    std::printf("median cached TextOut %.3f us, SDL_ttf render + blit %.3f us, ratio %.2f\n",
                cached->second / 1000.0, sdl->second / 1000.0, sdl->second / cached->second);
  benchmark::Shutdown();
  return 0;
}
