#pragma once
// The memory floor beside each figure: a plain memcpy of one 800x600 16-bit frame, timed in the
// same run, so that figures from a loaded machine can be read as ratios ("x_memcpy") to what
// merely touching a frame's bytes costs just then.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace floor_bench {

// CPU seconds of the calling thread: the clock of the benchmarks' own CPU column.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The median of many copies of one frame between two buffers already in the cache.
inline double MemcpyFrameSeconds() {
  constexpr size_t kFrameBytes = size_t(800) * 600 * 2;
  std::vector<unsigned char> from(kFrameBytes, 1), to(kFrameBytes, 2);
  std::vector<double> times;
  for (int i = 0; i < 101; ++i) {
    const double start = ThreadSeconds();
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    times.push_back(ThreadSeconds() - start);
  }
  std::nth_element(times.begin(), times.begin() + 50, times.end());
  return times[50];
}

// Sets the floor and the ratio of `seconds` (one figure, such as a median) to it.
inline void ReportFloor(benchmark::State& state, double seconds) {
  const double floor = MemcpyFrameSeconds();
  state.counters["memcpy_us"] = floor * 1e6;
  state.counters["x_memcpy"] = seconds / floor;
}

// Measures the CPU time of a benchmark's loop from its making to Report, per iteration, and
// reports it beside the floor. For loops that never pause their timing.
class TFloorClock {
 public:
  explicit TFloorClock(benchmark::State& state) : FState(state), FStart(ThreadSeconds()) {}
  void Report() {
    const double spent = ThreadSeconds() - FStart;
    if (FState.iterations() > 0) ReportFloor(FState, spent / double(FState.iterations()));
  }

 private:
  benchmark::State& FState;
  double FStart;
};

}  // namespace floor_bench
