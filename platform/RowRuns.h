#pragma once
// Runs of columns, row by row: the opaque pixels of a keyed picture, the covered pixels of a
// rendered text. Their draws visit only those.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRowRuns {
  // One run: its first column and its length.
  struct TRun {
    uint32_t X;
    uint32_t Len;
  };
  std::vector<uint32_t> RowStart;  // index of each row's first run; one more entry at the end
  std::vector<TRun> Runs;          // all runs, in row order

  // Appends a row of `width` columns: the runs of the columns x where inked(x), each gap shorter
  // than `joinGap` columns kept inside its run (1: no gap).
  template <class F>
  void AddRow(int32_t width, F&& inked, int32_t joinGap = 1) {
    RowStart.push_back(uint32_t(Runs.size()));
    for (int32_t x = 0; x < width;) {
      while (x < width && !inked(x)) ++x;
      if (x == width) break;
      const int32_t start = x;
      int32_t end = x;
      while (x < width && x - end < joinGap)
        if (inked(x++)) end = x;
      Runs.push_back({uint32_t(start), uint32_t(end - start)});
      x = end;
    }
  }
  // Closes the list after its last row.
  void Finish() { RowStart.push_back(uint32_t(Runs.size())); }
  [[nodiscard]] size_t Bytes() const {
    return RowStart.size() * sizeof(uint32_t) + Runs.size() * sizeof(TRun);
  }
};
