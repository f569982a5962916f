#pragma once
// The opaque runs of a transparent picture item, shared by its construction and its plain draw.

#include <cstdint>
#include <vector>

#include "platform/Images.h"

// Per pattern row (pattern-major, then row), the runs of pixels that are not the transparent colour.
struct TPictureCollectionItem::TSpans {
  // One opaque run: its first column within the pattern and its length.
  struct TRun {
    uint32_t X;
    uint32_t Len;
  };
  std::vector<uint32_t> RowStart;  // index of each pattern row's first run; one more entry at the end
  std::vector<TRun> Runs;          // all runs, in row order
};
