// Start-up to the first shown menu frame on the headless backend with the built archives: the form
// is made, its create event loads the sounds, the music, the settings and the menu's pictures, and
// the first frame timer tick draws the menu and presents it. Reports the median of the starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/Floor.h"
#include "game/Main.h"
#include "platform/App.h"
#include "platform/backend/Headless.h"
#include "platform/backend/TtfGlyphs.h"

namespace {

void BM_StartupToFirstMenuFrame(benchmark::State& state) {
  std::filesystem::current_path(std::filesystem::path(STARFRAY_DATA_DIR).parent_path());
  UseTtfGlyphs();
  std::vector<double> millis;
  for (auto _ : state) {
    // A fresh backend and no settings file, as on a first run.
    state.PauseTiming();
    std::filesystem::remove("Data/Data.qvs");
    THeadlessBackend& backend = UseHeadlessBackend();
    Application().Terminated = false;
    Application().Title = "Vorkhan Sarveth";
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    Form1 = std::make_unique<TForm1>();
    Form1->Create();
    if (!Application().Terminated) Application().ProcessMessages();
    const auto end = std::chrono::steady_clock::now();
    millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    state.PauseTiming();
    const bool shown = !Application().Terminated && GameMode == 1 && backend.Presents > 0;
    Form1.reset();
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("no menu frame was shown: are the archives built (target assets)?");
      return;
    }
  }
  std::nth_element(millis.begin(), millis.begin() + ptrdiff_t(millis.size() / 2), millis.end());
  state.counters["median_ms"] = millis[millis.size() / 2];
  floor_bench::ReportFloor(state, millis[millis.size() / 2] * 1e-3);
}

BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
