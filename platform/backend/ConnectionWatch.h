#pragma once
// Waits on a connection (a socket's descriptor) from a thread of its own and notes when something
// came, so that a frame to which nothing came need not ask the system: the window's image has the
// X server send nothing for a frame, and SDL's pump runs only once the watch noted input. After a
// note it waits for the reader to have read (Rearm) before it looks again, so that it never spins
// on what is still unread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class TConnectionWatch {
 public:
  // Null where no thread or wake-up can be had. The descriptor stays the caller's and must stay
  // open while the watch lives.
  [[nodiscard]] static std::unique_ptr<TConnectionWatch> Start(int connection);
  TConnectionWatch(const TConnectionWatch&) = delete;
  TConnectionWatch& operator=(const TConnectionWatch&) = delete;
  ~TConnectionWatch();

  // Whether something may have come since the last Rearm (also once the watch cannot wait any
  // more, and from then on).
  [[nodiscard]] bool Noted() const { return FState.load(std::memory_order_acquire) != kWatching; }
  // What had come is read: look again.
  void Rearm();

 private:
  enum : uint32_t { kWatching, kNoted, kFailed, kStopped };

  TConnectionWatch(int connection, int stop) : FConnection(connection), FStop(stop) {}
  void Run();
  void Become(uint32_t state);

  int FConnection;
  int FStop;  // an event counter that ends the wait on the connection
  std::atomic<uint32_t> FState{kWatching};
  std::thread FThread;
};
