// Large buffers share stretches of memory and give their pages back when freed: no buffer may ever
// see its bytes changed by another one coming or going, on any thread, and a group of buffers freed
// leaves its room to the next group.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/LargeMemory.h"

namespace {

struct TBuffer {
  uint8_t* At = nullptr;
  size_t Bytes = 0;
  uint8_t Mark = 0;
};

TBuffer Make(size_t bytes, uint8_t mark) {
  TBuffer b{static_cast<uint8_t*>(AllocateLarge(bytes)), bytes, mark};
  std::memset(b.At, mark, bytes);
  return b;
}

// Whether every byte still holds the buffer's mark.
bool Intact(const TBuffer& b) {
  for (size_t i = 0; i < b.Bytes; ++i)
    if (b.At[i] != b.Mark) return false;
  return true;
}

// Sizes around the threshold, around page sizes, and neither a multiple of a small nor a huge page.
constexpr size_t kSizes[] = {
    100,    kLargeBufferBytes - 1, kLargeBufferBytes, 4096 * 70 + 3, 960000, (size_t(2) << 20) + 17,
    972000, size_t(5) << 20};

TEST(LargeMemory, FreeingABufferLeavesEveryOtherOneAsItWas) {
  std::vector<TBuffer> live;
  uint8_t mark = 1;
  for (int round = 0; round < 6; ++round) {
    for (size_t bytes : kSizes) live.push_back(Make(bytes, mark++));
    // Every other one freed, from the middle out: freed neighbours on both sides of the kept ones.
    std::vector<TBuffer> kept;
    for (size_t i = 0; i < live.size(); ++i) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(live[i].At) % 64, 0u);
      ASSERT_TRUE(Intact(live[i])) << "buffer " << i << " of " << live[i].Bytes << " bytes";
      if ((i + size_t(round)) % 2 == 0) {
        FreeLarge(live[i].At, live[i].Bytes);
      } else {
        kept.push_back(live[i]);
      }
    }
    live = std::move(kept);
  }
  for (const TBuffer& b : live) {
    EXPECT_TRUE(Intact(b));
    FreeLarge(b.At, b.Bytes);
  }
}

TEST(LargeMemory, AGroupFreedLeavesItsRoomToTheNext) {
  if (kLargeBuffersOnHeap) GTEST_SKIP() << "every buffer comes from the heap under the sanitizers";
  const TBuffer lasting = Make(960000, 7);
  const auto group = [] {
    std::vector<TBuffer> g;
    for (uint8_t i = 0; i < 5; ++i) g.push_back(Make(972000, uint8_t(10 + i)));
    return g;
  };
  std::vector<TBuffer> first = group();
  const uint8_t* firstAt = first.front().At;
  // Freed out of order, as a list's pictures are.
  for (size_t i : {2, 0, 4, 1, 3}) FreeLarge(first[i].At, first[i].Bytes);
  std::vector<TBuffer> second = group();
  EXPECT_EQ(second.front().At, firstAt);
  EXPECT_TRUE(Intact(lasting));
  for (const TBuffer& b : second) {
    EXPECT_TRUE(Intact(b));
    FreeLarge(b.At, b.Bytes);
  }
  FreeLarge(lasting.At, lasting.Bytes);
}

// How many of the small pages that hold [at, at + bytes) are resident.
size_t ResidentPages(const uint8_t* at, size_t bytes) {
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = reinterpret_cast<uintptr_t>(at) / page * page;
  const uintptr_t to = (reinterpret_cast<uintptr_t>(at) + bytes + page - 1) / page * page;
  std::vector<unsigned char> pages((to - from) / page);
  if (mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0) return 0;
  return size_t(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; }));
}

TEST(LargeMemory, BuffersFreedGiveTheirMemoryBack) {
  if (kLargeBuffersOnHeap) GTEST_SKIP() << "the sanitizers keep freed heap memory in quarantine";
  std::vector<TBuffer> group;
  for (uint8_t i = 0; i < 24; ++i) group.push_back(Make(972000, uint8_t(i + 1)));
  const uint8_t* first = group.front().At;
  const size_t span = size_t(group.back().At + group.back().Bytes - first);
  ASSERT_GE(ResidentPages(first, span) * size_t(sysconf(_SC_PAGESIZE)), span);
  // Freed out of order, the last one from the middle.
  for (size_t i = 0; i < group.size(); ++i) {
    const size_t at = (i * 7) % group.size();
    FreeLarge(group[at].At, group[at].Bytes);
  }
  EXPECT_EQ(ResidentPages(first, span), 0u);
}

// A window's image is shared memory in small pages, and need not start or end on a page boundary:
// populated, every page it touches is in, and no byte of it or its neighbours changed.
TEST(LargeMemory, PopulatedPagesAreInAndKeepTheirBytes) {
#ifdef MADV_POPULATE_WRITE
  if (madvise(nullptr, 0, MADV_POPULATE_WRITE) != 0) GTEST_SKIP() << "the system cannot populate pages";
#else
  GTEST_SKIP() << "the system cannot populate pages";
#endif
  const size_t page = size_t(sysconf(_SC_PAGESIZE)), pages = 40;
  for (const int sharing : {MAP_SHARED, MAP_PRIVATE}) {
    void* mapped = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, sharing | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* base = static_cast<uint8_t*>(mapped);
    base[3 * page + 5] = 9;  // one page written before
    uint8_t* const image = base + page + 100;
    const size_t bytes = 30 * page + 7;
    PopulatePages(image, bytes);
    // Pages 1 to 31, and none on either side.
    EXPECT_EQ(ResidentPages(image, bytes), 31u) << (sharing == MAP_SHARED ? "shared" : "private");
    EXPECT_EQ(ResidentPages(base, page) + ResidentPages(base + 32 * page, 8 * page), 0u);
    for (size_t i = 0; i < pages * page; ++i) ASSERT_EQ(base[i], i == 3 * page + 5 ? 9 : 0) << "byte " << i;
    munmap(mapped, pages * page);
  }
}

TEST(LargeMemory, ABufferLargerThanAStretch) {
  const size_t bytes = size_t(80) << 20;
  auto* p = static_cast<uint8_t*>(AllocateLarge(bytes));
  p[0] = 1;
  p[bytes - 1] = 2;
  const TBuffer after = Make(kLargeBufferBytes, 3);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[bytes - 1], 2);
  FreeLarge(p, bytes);
  EXPECT_TRUE(Intact(after));
  FreeLarge(after.At, after.Bytes);
}

TEST(LargeMemory, ThreadsTakeAndFreeBuffersTogether) {
  std::vector<std::thread> threads;
  std::vector<int> faults(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &faults] {
      std::vector<TBuffer> mine;
      for (int i = 0; i < 40; ++i) {
        mine.push_back(Make(kSizes[size_t(i + t) % std::size(kSizes)], uint8_t(t * 40 + i + 1)));
        if (i % 3 == 2) {
          faults[size_t(t)] += Intact(mine.front()) ? 0 : 1;
          FreeLarge(mine.front().At, mine.front().Bytes);
          mine.erase(mine.begin());
        }
      }
      for (const TBuffer& b : mine) {
        faults[size_t(t)] += Intact(b) ? 0 : 1;
        FreeLarge(b.At, b.Bytes);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(faults, std::vector<int>(8, 0));
}

}  // namespace
