// One busy game frame on the headless backend, through the frame timer as the program runs it:
// the 401 stars, 40 ships (the player's, the Interpid and 38 of the schedule), 10 torpedoes, the
// phaser's and the Interpid's beams, the panel, an open torpedo prompt and the texts.
// Reports the median time per frame and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/Floor.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "platform/App.h"
#include "platform/backend/Headless.h"
#include "platform/backend/TtfGlyphs.h"

namespace {

struct TPlaced {
  TSprite* Sprite;
  double X, Y;
};

// Peak resident set size of the process in megabytes.
double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// A game in progress with everything on the screen at once; false when the archives are missing.
bool StartBusyGame(std::vector<TPlaced>& placed) {
  std::filesystem::current_path(std::filesystem::path(STARFRAY_DATA_DIR).parent_path());
  THeadlessBackend& backend = UseHeadlessBackend();
  UseTtfGlyphs();
  backend.SetNoAudio(true);
  Application().Title = "Vorkhan Sarveth";
  Form1 = std::make_unique<TForm1>();
  Form1->Create();
  if (Application().Terminated || GameMode != 1) return false;
  ShowFps = 1;
  // One menu frame first, so that the game's first frame time is a frame's and not the whole start.
  backend.AdvanceTicks(16);
  Application().ProcessMessages();
  NewGame();
  if (GameMode != 0) return false;
  WelcomePending = Sector2Pending = Sector1ClearedPending = GameCompletedPending = 0;
  ShuttleIntroPending = DefiantIntroPending = AkiraIntroPending = SupplyIntroPending = InterpidIntroPending =
      0;
  Player->SetWarp(false, false);
  Player->X = 380;
  Player->Y = 540 - Player->Height;
  ArrivalDone = 1;
  StartFrames = 11;

  TSprite* root = &Form1->DXSpriteEngine1.Engine;
  SpawnSpecialShip(&TEnemyInterpidClass);
  // Within reach of its beam: 300 pixels above the ship.
  CurrentInterpid->X = 380;
  CurrentInterpid->Y = Player->Y - 300;
  placed.push_back({CurrentInterpid, CurrentInterpid->X, CurrentInterpid->Y});
  const TSpriteClass* classes[] = {&TEnemyShuttleClass, &TEnemyDefiantClass, &TEnemyAkiraClass};
  for (int32_t i = 0; i < 38; ++i) {
    TSprite* ship = classes[i % 3]->Create(root);
    ship->X = 10 + (i % 10) * 78;
    ship->Y = 20 + (i / 10) * 90;
    placed.push_back({ship, ship->X, ship->Y});
  }
  for (int32_t i = 0; i < 5; ++i) {
    auto* t = new TEnemyPhotonTorpedo(root);
    t->X = 40 + i * 150;
    t->Y = 420;
    placed.push_back({t, t->X, t->Y});
    auto* p = new TPlayerPhotonTorpedo(root);
    p->SetAngle(90);
    p->X = 70 + i * 150;
    p->Y = 400;
    placed.push_back({p, p->X, p->Y});
  }
  ShowTorpedoDialog();
  return true;
}

// Puts the world back where it was, so that every frame draws the same busy scene.
void Rewind(const std::vector<TPlaced>& placed) {
  for (const TPlaced& p : placed) {
    p.Sprite->X = p.X;
    p.Sprite->Y = p.Y;
    // Keeps the torpedoes at ten: the big ships never come to fire.
    if (auto* d = dynamic_cast<TEnemyDefiant*>(p.Sprite)) d->Reload = 0;
    if (auto* a = dynamic_cast<TEnemyAkira*>(p.Sprite)) a->Reload = 0;
  }
  Distance = 100;
  CurrentInterpid->Charge = 255;
  // The phaser fires at empty space above the ship each frame.
  PhaserTarget = TPoint{404, 420};
  Player->FireRequested = true;
  Player->Energy = 100;
  Player->Hull = 2040;
}

void BM_BusyGameFrame(benchmark::State& state) {
  std::vector<TPlaced> placed;
  if (!StartBusyGame(placed)) {
    state.SkipWithError("the game could not start: are the archives built (target assets)?");
    return;
  }
  auto& backend = static_cast<THeadlessBackend&>(Backend());
  std::vector<double> micros;
  micros.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    state.PauseTiming();
    Rewind(placed);
    backend.AdvanceTicks(16);
    backend.ClearRecords();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    Application().ProcessMessages();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + ptrdiff_t(micros.size() / 2), micros.end());
  state.counters["median_ms"] = micros[micros.size() / 2] / 1000.0;
  floor_bench::ReportFloor(state, micros[micros.size() / 2] * 1e-6);
  state.counters["peak_rss_MB"] = PeakRssMb();
  state.counters["sprites"] = Form1->DXSpriteEngine1.Engine.Count();
  // A repetition starts from a new form: one left behind would keep drawing its frames too.
  Form1.reset();
}

BENCHMARK(BM_BusyGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
