#include "platform/Backend.h"

namespace {
std::unique_ptr<TBackend>& Slot() {
  static std::unique_ptr<TBackend> backend;
  return backend;
}
}  // namespace

TBackend& Backend() {
  if (!Slot()) throw Exception("no backend installed");
  return *Slot();
}

TBackend& SetBackend(std::unique_ptr<TBackend> backend) {
  Slot() = std::move(backend);
  return *Slot();
}

bool HasBackend() { return Slot() != nullptr; }
