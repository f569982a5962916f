#include "platform/Preload.h"

#include <sys/stat.h>

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/App.h"

namespace {

// Enough of a file's identity to see that it was replaced or changed since it was read.
struct TIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  int64_t Modified = 0;  // nanoseconds
  friend bool operator==(const TIdentity&, const TIdentity&) = default;
};

std::optional<TIdentity> Identify(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return TIdentity{st.st_dev, st.st_ino, st.st_size,
                   int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

struct TRead {
  std::optional<TIdentity> Identity;  // of the file before it was read
  std::shared_ptr<void> Value;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

// Under way or read, by kind and file name.
std::map<std::pair<std::string, std::string>, std::future<TRead>>& Pending() {
  static std::map<std::pair<std::string, std::string>, std::future<TRead>> pending;
  return pending;
}

}  // namespace

void StartReadAhead(const char* kind, const std::string& fileName, TReadAheadWork work) {
  std::lock_guard<std::mutex> guard(Lock());
  auto& pending = Pending();
  const auto key = std::make_pair(std::string(kind), fileName);
  if (pending.count(key) != 0) return;
  try {
    pending.emplace(key, std::async(std::launch::async, [fileName, work = std::move(work)] {
                      const std::string path = MapPath(fileName);
                      TRead read;
                      read.Identity = Identify(path);
                      read.Value = work(path, fileName);
                      return read;
                    }));
  } catch (const std::system_error&) {
    // No thread to be had: the load does the work when it comes.
  }
}

std::shared_ptr<void> TakeReadAhead(const char* kind, const std::string& fileName) {
  std::future<TRead> result;
  {
    std::lock_guard<std::mutex> guard(Lock());
    auto& pending = Pending();
    const auto it = pending.find(std::make_pair(std::string(kind), fileName));
    if (it == pending.end()) return nullptr;
    result = std::move(it->second);
    pending.erase(it);
  }
  try {
    TRead read = result.get();
    if (!read.Identity || read.Identity != Identify(MapPath(fileName))) return nullptr;
    return std::move(read.Value);
  } catch (...) {
    return nullptr;  // the load meets the fault itself and reports it
  }
}

void FinishPreloads() {
  std::lock_guard<std::mutex> guard(Lock());
  for (auto& [key, result] : Pending()) result.wait();
}
