#include "platform/Preload.h"

#include <sys/stat.h>

#include <future>
#include <map>
#include <mutex>
#include <system_error>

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
  return TIdentity{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

template <class T>
struct TRead {
  std::optional<TIdentity> Identity;  // of the file before it was read
  T Value;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

template <class T>
std::map<std::string, std::future<TRead<T>>>& Pending() {
  static std::map<std::string, std::future<TRead<T>>> pending;
  return pending;
}

template <class T, class Work>
void Start(const std::string& fileName, Work work) {
  std::lock_guard<std::mutex> guard(Lock());
  auto& pending = Pending<T>();
  if (pending.count(fileName) != 0) return;
  try {
    pending.emplace(fileName, std::async(std::launch::async, [fileName, work] {
      const std::string path = MapPath(fileName);
      TRead<T> read;
      read.Identity = Identify(path);
      read.Value = work(path, fileName);
      return read;
    }));
  } catch (const std::system_error&) {
    // No thread to be had: the load does the work when it comes.
  }
}

template <class T>
std::optional<T> Take(const std::string& fileName) {
  std::future<TRead<T>> result;
  {
    std::lock_guard<std::mutex> guard(Lock());
    auto& pending = Pending<T>();
    const auto it = pending.find(fileName);
    if (it == pending.end()) return std::nullopt;
    result = std::move(it->second);
    pending.erase(it);
  }
  try {
    TRead<T> read = result.get();
    if (!read.Identity || read.Identity != Identify(MapPath(fileName))) return std::nullopt;
    return std::move(read.Value);
  } catch (...) {
    return std::nullopt;  // the load meets the fault itself and reports it
  }
}

using TPictures = std::vector<std::unique_ptr<TPictureCollectionItem>>;
using TWaves = std::vector<archive::TWaveRecord>;

}  // namespace

void PreloadPictures(const std::string& fileName) {
  Start<TPictures>(fileName, [](const std::string& path, const std::string& name) {
    return DecodePictureArchive(archive::ReadWholeFile(path, name), name);
  });
}

void PreloadWaves(const std::string& fileName) {
  Start<TWaves>(fileName, [](const std::string& path, const std::string& name) {
    return archive::ParseWaves(archive::ReadWholeFile(path, name), name);
  });
}

void FinishPreloads() {
  std::lock_guard<std::mutex> guard(Lock());
  for (auto& [name, result] : Pending<TPictures>()) result.wait();
  for (auto& [name, result] : Pending<TWaves>()) result.wait();
}

std::optional<TPictures> TakePreloadedPictures(const std::string& fileName) { return Take<TPictures>(fileName); }

std::optional<TWaves> TakePreloadedWaves(const std::string& fileName) { return Take<TWaves>(fileName); }
