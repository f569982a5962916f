/*
 * Loads wave lists from wave archives and plays their items as overlapping copies on the backend.
 * A list takes the records read ahead for its file, or parses the file itself, then checks every
 * wave before installing any item. An item gives its bytes to the backend on first play and
 * afterwards keeps only the sound handle and its voices, oldest first; Device forgets these when
 * the backend is replaced.
 */
#include "platform/Sound.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "platform/App.h"
#include "platform/Archive.h"
#include "platform/Preload.h"
#include "platform/Types.h"

namespace {

constexpr const char* WavesKind = "waves";
using TWaveRecords = std::vector<archive::TWaveRecord>;

// Ranges in hundredths of a decibel; SetPan and SetVolume ignore values outside them.
constexpr int32_t MinPan = -10000, MaxPan = 10000;
constexpr int32_t MinVolume = -10000, MaxVolume = 0;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Checks what the mixer needs of a wave before it is ever played, so that a bad archive fails at
// load time with the file and item named rather than playing silence later.
void ValidateWav(std::span<const uint8_t> wav, const std::string& file, size_t index,
                 const std::string& name) {
  const auto fail = [&](const std::string& why) {
    throw EArchiveError("Archive \"" + file + "\": item " + std::to_string(index) + " \"" + name +
                        "\": " + why);
  };
  const uint8_t* d = wav.data();
  const size_t size = wav.size();
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    fail("not a RIFF WAVE sound");
  bool haveFormat = false, haveData = false;
  size_t pos = 12;
  // Walks the chunks after the 12-byte RIFF header; a trailing piece shorter than a chunk header
  // is ignored.
  while (pos + 8 <= size) {
    const uint8_t* id = d + pos;
    const uint32_t length = U32(d + pos + 4);
    pos += 8;
    // Compared against what remains rather than pos + length, so a huge length cannot wrap around.
    if (length > size - pos)
      fail("chunk \"" + std::string(reinterpret_cast<const char*>(id), 4) + "\" runs past the end");
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (length < 16) fail("format chunk too short");
      const uint16_t tag = U16(d + pos), channels = U16(d + pos + 2), bits = U16(d + pos + 14);
      const uint32_t rate = U32(d + pos + 4);
      if (tag != 1) fail("not PCM (format " + std::to_string(tag) + ")");
      if (channels == 0 || rate == 0) fail("no channels or no sample rate");
      if (bits != 8 && bits != 16) fail(std::to_string(bits) + " bits per sample (8 or 16 expected)");
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      haveData = true;
    }
    // Chunks are padded to even length: a 3-byte chunk advances pos by 4.
    pos += length + (length & 1);
  }
  if (!haveFormat) fail("no format chunk");
  if (!haveData) fail("no data chunk");
}

}  // namespace

bool TDXSound::Initialize() {
  if (!FTried) {
    FTried = true;
    // Tried only once, so a device that failed to open is not asked again.
    FOpen = HasBackend() && Backend().OpenAudio();
  }
  return FOpen;
}

bool TDXSound::Initialized() const { return FOpen; }

TWaveCollectionItem::TWaveCollectionItem(std::string name, TLargeBytes wav, bool looped, int32_t volume,
                                         int32_t maxPlaying)
    : FName(std::move(name)),
      FWav(std::move(wav)),
      FLooped(looped),
      FVolume(0),
      FMaxPlaying(std::max(maxPlaying, 0)) {
  // Goes through the range check, so an out-of-range volume leaves the item at 0.
  SetVolume(volume);
}

TWaveCollectionItem::~TWaveCollectionItem() {
  // Handles are freed only on the backend that made them; when that backend is gone or replaced
  // they are left alone.
  if (!FOwner || !HasBackend() || &Backend() != FOwner) return;
  for (TVoiceId v : FVoices)
    if (FOwner->VoiceSound(v) == FSound) FOwner->StopVoice(v);
  if (FSound >= 0) FOwner->FreeSound(FSound);
}

void TWaveCollectionItem::SetPan(int32_t pan) {
  if (pan >= MinPan && pan <= MaxPan) FPan = pan;
}

void TWaveCollectionItem::SetVolume(int32_t volume) {
  if (volume >= MinVolume && volume <= MaxVolume) FVolume = volume;
}

TBackend* TWaveCollectionItem::Device() {
  if (!HasBackend()) return nullptr;
  TBackend& backend = Backend();
  if (FOwner && FOwner != &backend) {
    // A new backend knows nothing of the old one's handles.
    FOwner = nullptr;
    FSound = -1;
    FUnusable = false;
    FVoices.clear();
  }
  return backend.AudioOpen() ? &backend : nullptr;
}

bool TWaveCollectionItem::EnsureLoaded(TBackend& backend) {
  if (FUnusable) return false;
  if (FSound < 0) {
    FOwner = &backend;
    // The backend keeps what it needs (a converted copy, or the bytes themselves for a stream):
    // ours as well would only double the music.
    FSound = backend.LoadSound(std::move(FWav));
    FWav = TLargeBytes();
    // A refused sound marks the item unusable for good: its bytes are already gone, so
    // EnsureLoaded never tries again.
    FUnusable = FSound < 0;
  }
  return !FUnusable;
}

void TWaveCollectionItem::ForgetReused(TBackend& backend) {
  // A voice whose sound is no longer FSound has been taken by another sound and no longer counts
  // as this item's copy.
  std::erase_if(FVoices, [&](TVoiceId v) { return backend.VoiceSound(v) != FSound; });
}

void TWaveCollectionItem::Start(TBackend& backend, TVoiceId voice, bool loop) {
  TVoiceId got = backend.PlayVoice(FSound, voice, FPan, FVolume, loop);
  // When the given voice cannot be restarted, a new voice is tried instead.
  if (got < 0 && voice >= 0) got = backend.PlayVoice(FSound, -1, FPan, FVolume, loop);
  if (voice >= 0) std::erase(FVoices, voice);
  if (got < 0) return;
  std::erase(FVoices, got);
  FVoices.push_back(got);
}

void TWaveCollectionItem::Play(bool) {
  TBackend* backend = Device();
  if (!backend || !EnsureLoaded(*backend)) return;
  ForgetReused(*backend);
  if (FLooped) {
    for (TVoiceId v : FVoices) backend->StopVoice(v);
    // Every copy is stopped and the oldest voice restarted looping, so a looped item plays one
    // copy.
    Start(*backend, FVoices.empty() ? -1 : FVoices.front(), true);
    return;
  }
  // Copies end on the mixer's thread at any moment, so what plays is asked once per copy, and the
  // answer used is that one: asked twice, a copy counted as playing may have ended by the next look.
  TVoiceId oldest = -1, idle = -1;
  int32_t playing = 0;
  for (TVoiceId v : FVoices) {
    if (backend->VoicePlaying(v)) {
      // As FVoices is oldest first, the first playing voice found is the oldest.
      if (playing++ == 0) oldest = v;
    } else if (idle < 0) {
      idle = v;
    }
  }
  // With a limit of 2 and two copies playing, the oldest restarts; otherwise an idle voice, or -1
  // for a new one.
  Start(*backend, FMaxPlaying > 0 && playing >= FMaxPlaying ? oldest : idle, false);
}

void TWaveCollectionItem::Stop() {
  TBackend* backend = Device();
  if (!backend || FSound < 0) return;
  for (TVoiceId v : FVoices)
    if (backend->VoiceSound(v) == FSound) backend->StopVoice(v);
}

int32_t TWaveCollectionItem::PlayingCount() const {
  // Zero when nothing was loaded or the backend was replaced, since the handles belong to the old
  // one.
  if (!FOwner || FSound < 0 || !HasBackend() || &Backend() != FOwner) return 0;
  return int32_t(std::count_if(FVoices.begin(), FVoices.end(), [&](TVoiceId v) {
    return FOwner->VoicePlaying(v) && FOwner->VoiceSound(v) == FSound;
  }));
}

void PreloadWaves(const std::string& fileName) {
  StartReadAhead(WavesKind, fileName, [](const std::string& path, const std::string& name) {
    // Reads and parses on the read-ahead thread; the waves are checked later, by LoadFromFile.
    return std::make_shared<TWaveRecords>(archive::ParseWaves(archive::ReadWholeFile(path, name), name));
  });
}

void TDXWaveList::Clear() { FItems.clear(); }

void TDXWaveList::LoadFromFile(const std::string& fileName) {
  Clear();
  const std::string path = MapPath(fileName);
  // Null when reading ahead failed or the file changed; the file is then read here, raising its
  // own errors.
  const auto ahead = std::static_pointer_cast<TWaveRecords>(TakeReadAhead(WavesKind, fileName));
  TWaveRecords records =
      ahead ? std::move(*ahead) : archive::ParseWaves(archive::ReadWholeFile(path, fileName), fileName);
  std::vector<std::unique_ptr<TWaveCollectionItem>> items;
  items.reserve(records.size());
  // Clear has already run, so when a wave fails its check the list is left empty.
  for (size_t i = 0; i < records.size(); ++i) {
    archive::TWaveRecord& r = records[i];
    ValidateWav(r.Data, fileName, i, r.Name);
    items.push_back(std::make_unique<TWaveCollectionItem>(std::move(r.Name), std::move(r.Data), r.Looped,
                                                          r.Volume, r.MaxPlayingCount));
  }
  FItems = std::move(items);
}

TWaveCollectionItem& TDXWaveList::Items(int32_t index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *FItems[size_t(index)];
}
