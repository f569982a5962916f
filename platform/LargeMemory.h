#pragma once
// Memory for large buffers (surfaces of whole screens and pictures, archives read whole, waves):
// taken from stretches that start on a 2 MB boundary and ask the system for huge pages. Each huge
// page comes in one page fault where small pages take 512; on a virtual machine a fault can cost
// tens of microseconds, and a start-up touches several megabytes of such buffers. Where the system
// gives no huge pages the stretches are plain memory. Smaller buffers come from the ordinary heap.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Buffers from this size on come from the stretches.
inline constexpr size_t kLargeBufferBytes = size_t(256) << 10;

// The address and memory sanitizers guard only heap buffers: under them every buffer comes from the
// heap. GCC says so by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define STARFRAY_LARGE_BUFFERS_ON_HEAP
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(STARFRAY_LARGE_BUFFERS_ON_HEAP)
inline constexpr bool kLargeBuffersOnHeap = true;
#else
inline constexpr bool kLargeBuffersOnHeap = false;
#endif

// A buffer of `bytes`, 64-byte aligned; raises std::bad_alloc when there is no memory.
[[nodiscard]] void* AllocateLarge(size_t bytes);
// Frees a buffer from AllocateLarge, with the size it was asked for.
void FreeLarge(void* p, size_t bytes) noexcept;
// Brings in every page of [p, p + bytes) at once, writable, leaving the bytes as they are: for
// memory in small pages that is about to be written whole (a window's image), where one call costs
// several times less than a fault for each page. Only advice: where the system cannot, the pages
// come as they are written.
void PopulatePages(void* p, size_t bytes) noexcept;

// The allocator for containers of large buffers.
template <class T>
struct TLargeAllocator {
  using value_type = T;
  TLargeAllocator() = default;
  template <class U>
  TLargeAllocator(const TLargeAllocator<U>&) noexcept {}
  [[nodiscard]] T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  friend bool operator==(const TLargeAllocator&, const TLargeAllocator&) { return true; }
};

// Bytes that may be large: a whole file read, a wave.
using TLargeBytes = std::vector<uint8_t, TLargeAllocator<uint8_t>>;
