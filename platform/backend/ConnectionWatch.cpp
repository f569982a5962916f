/*
 * A thread of its own blocks in poll on the connection and the stop counter. When the connection
 * turns readable, it moves the state from watching to noted, then sleeps on the atomic until Rearm
 * or the destructor changes it. The thread changes state only through Become, and only out of
 * watching, so a stop from the destructor is never overwritten.
 */
#include "platform/backend/ConnectionWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

std::unique_ptr<TConnectionWatch> TConnectionWatch::Start(int connection) {
  const int stop = eventfd(0, EFD_CLOEXEC);
  if (stop < 0) return nullptr;
  std::unique_ptr<TConnectionWatch> watch(new TConnectionWatch(connection, stop));
  try {
    watch->FThread = std::thread([w = watch.get()] { w->Run(); });
  } catch (const std::system_error&) {
    // The watch is dropped with no joinable thread, so its destructor only closes the counter.
    return nullptr;
  }
  return watch;
}

TConnectionWatch::~TConnectionWatch() {
  if (FThread.joinable()) {
    // Stopped goes in first: the notify ends a wait on noted, and the counter ends a blocked poll.
    FState.store(kStopped, std::memory_order_release);
    FState.notify_one();
    const uint64_t one = 1;
    // Fails only where the counter is full, and then the thread is woken already.
    (void)!write(FStop, &one, sizeof one);
    FThread.join();
  }
  close(FStop);
}

void TConnectionWatch::Rearm() {
  if (FState.load(std::memory_order_relaxed) != kNoted) return;
  FState.store(kWatching, std::memory_order_release);
  FState.notify_one();
}

void TConnectionWatch::Run() {
  pollfd fds[2] = {{FConnection, POLLIN, 0}, {FStop, POLLIN, 0}};
  for (;;) {
    const uint32_t state = FState.load(std::memory_order_acquire);
    if (state == kStopped) return;
    if (state == kNoted) {
      FState.wait(kNoted, std::memory_order_acquire);
      continue;
    }
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Become(kFailed);
      return;
    }
    if (fds[1].revents != 0) return;
    // Also a connection that broke or closed: the reader finds out.
    if (fds[0].revents != 0) Become(kNoted);
  }
}

void TConnectionWatch::Become(uint32_t state) {
  uint32_t watching = kWatching;
  FState.compare_exchange_strong(watching, state, std::memory_order_acq_rel);
}
