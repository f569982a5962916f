#include "platform/Backend.h"

namespace {
// Never destroyed by the exit handlers: a library that ends the process with exit() (Xlib does when
// its display goes away) must not run the backend's teardown against a dead connection, where it
// can block for ever. Programs release the backend themselves with ReleaseBackend.
std::unique_ptr<TBackend>& Slot() {
  static auto* backend = new std::unique_ptr<TBackend>;
  return *backend;
}

// The machine's count when the backend was installed.
uint32_t StartTicks = 0;
}  // namespace

TBackend& Backend() {
  if (!Slot()) throw Exception("no backend installed");
  return *Slot();
}

TBackend& SetBackend(std::unique_ptr<TBackend> backend) {
  Slot() = std::move(backend);
  if (Slot()) StartTicks = Slot()->GetTickCount();
  return *Slot();
}

uint32_t TicksSinceStart() { return Backend().GetTickCount() - StartTicks; }

bool HasBackend() { return Slot() != nullptr; }

void ReleaseBackend() { Slot().reset(); }
