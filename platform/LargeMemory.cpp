#include "platform/LargeMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Address space only: what is resident is what the buffers touched.
constexpr size_t kStretchBytes = size_t(64) << 20;
constexpr size_t kAlign = 64;
constexpr size_t kFromStretches = kLargeBuffersOnHeap ? SIZE_MAX : kLargeBufferBytes;

[[nodiscard]] constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// A stretch hands out its buffers one after the other, from the end of the last one still in use:
// the large buffers come and go in groups (a list of pictures, a pair of frames), and a group's
// room is taken again by the next once the group is gone.
struct TStretch {
  uint8_t* Base = nullptr;
  size_t Size = 0;
  // The buffers in use, by where they start, in the order handed out.
  struct TBuffer {
    size_t At;
    size_t Size;
  };
  std::vector<TBuffer> Live;
  [[nodiscard]] size_t Used() const { return Live.empty() ? 0 : Live.back().At + Live.back().Size; }
};

// Never destroyed: buffers may still be freed while the program ends.
std::mutex& Lock() {
  static auto* m = new std::mutex;
  return *m;
}

std::vector<TStretch>& Stretches() {
  static auto* stretches = new std::vector<TStretch>;
  return *stretches;
}

// `size` bytes (a multiple of 2 MB) at a 2 MB boundary: mapped larger and cut to it, as only an
// aligned 2 MB page can be huge.
[[nodiscard]] uint8_t* MapStretch(size_t size) {
  const size_t span = size + kHugePage;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<uint8_t*>(mapped);
  auto* base = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(raw), kHugePage));
  if (base > raw) munmap(raw, size_t(base - raw));
  if (raw + span > base + size) munmap(base + size, size_t(raw + span - (base + size)));
  // Only advice: without it (or without huge pages) the memory is the same, in small pages.
  madvise(base, size, MADV_HUGEPAGE);
  return base;
}

// Gives the whole 2 MB pages of [from, to), a stretch of `s` that no buffer uses, back to the
// system. Only whole ones: giving back part of a huge page splits it, so that the buffers made there
// later fault in small pages, and the kernel may merge what is left of it back into a whole resident
// page.
void Release(const TStretch& s, size_t from, size_t to) {
  from = RoundUp(from, kHugePage);
  to = to / kHugePage * kHugePage;
  if (to > from) madvise(s.Base + from, to - from, MADV_DONTNEED);
}

}  // namespace

void* AllocateLarge(size_t bytes) {
  if (bytes < kFromStretches) return ::operator new(bytes, std::align_val_t(kAlign));
  if (bytes > size_t(PTRDIFF_MAX)) throw std::bad_alloc();
  const size_t need = RoundUp(bytes, kAlign);
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<TStretch>& stretches = Stretches();
  for (TStretch& s : stretches) {
    const size_t at = s.Used();
    if (s.Size - at >= need) {
      s.Live.push_back({at, need});
      return s.Base + at;
    }
  }
  TStretch s;
  s.Size = RoundUp(std::max(need, kStretchBytes), kHugePage);
  s.Base = MapStretch(s.Size);
  try {
    s.Live.push_back({0, need});
    stretches.push_back(std::move(s));
  } catch (...) {
    munmap(s.Base, s.Size);
    throw;
  }
  return stretches.back().Base;
}

void FreeLarge(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes < kFromStretches) {
    ::operator delete(p, std::align_val_t(kAlign));
    return;
  }
  auto* at = static_cast<uint8_t*>(p);
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<TStretch>& stretches = Stretches();
  const auto s = std::find_if(stretches.begin(), stretches.end(),
                              [&](const TStretch& t) { return at >= t.Base && at < t.Base + t.Size; });
  if (s == stretches.end()) return;
  const size_t offset = size_t(at - s->Base);
  const auto b = std::find_if(s->Live.begin(), s->Live.end(),
                              [&](const TStretch::TBuffer& t) { return t.At == offset; });
  if (b == s->Live.end()) return;
  // The room between the buffers on either side (or the stretch's ends) is free now.
  const size_t from = b == s->Live.begin() ? 0 : std::prev(b)->At + std::prev(b)->Size;
  const size_t to = std::next(b) == s->Live.end() ? s->Size : std::next(b)->At;
  s->Live.erase(b);
  Release(*s, from, to);
}

void PopulatePages(void* p, size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<uintptr_t>(p) / page * page;
  const auto to = reinterpret_cast<uintptr_t>(p) + bytes;
  if (bytes > 0) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}
