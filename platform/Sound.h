#pragma once
// Sound: the sound component and wave lists loaded from wave archives, played as overlapping copies.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/LargeMemory.h"

// The sound device. Without a device every wave call is silent and raises nothing.
class TDXSound {
 public:
  // Opens the device (once); false when there is none.
  bool Initialize();
  [[nodiscard]] bool Initialized() const;

 private:
  bool FTried = false;
  bool FOpen = false;
};

// One wave of a list: its sound, pan, volume, looping and the copies it plays.
class TWaveCollectionItem {
 public:
  TWaveCollectionItem(std::string name, TLargeBytes wav, bool looped, int32_t volume, int32_t maxPlaying);
  ~TWaveCollectionItem();
  TWaveCollectionItem(const TWaveCollectionItem&) = delete;
  TWaveCollectionItem& operator=(const TWaveCollectionItem&) = delete;

  [[nodiscard]] const std::string& Name() const { return FName; }
  // Pan in hundredths of a decibel, -10000 (right silent) to 10000 (left silent); others refused silently.
  void SetPan(int32_t pan);
  [[nodiscard]] int32_t Pan() const { return FPan; }
  // Attenuation in hundredths of a decibel, 0 loudest to -10000 silence; others refused silently.
  void SetVolume(int32_t volume);
  [[nodiscard]] int32_t Volume() const { return FVolume; }
  void SetLooped(bool looped) { FLooped = looped; }
  [[nodiscard]] bool Looped() const { return FLooped; }
  [[nodiscard]] int32_t MaxPlayingCount() const { return FMaxPlaying; }
  // Starts a copy from the beginning without waiting: a free copy, a new one when all are busy, the
  // oldest restarted when the limit is reached. A looped item stops, rewinds and plays looping.
  void Play(bool wait = false);
  // Stops every copy.
  void Stop();
  // Copies playing now.
  [[nodiscard]] int32_t PlayingCount() const;

 private:
  std::string FName;
  TLargeBytes FWav;
  bool FLooped;
  int32_t FVolume;
  int32_t FMaxPlaying;
  int32_t FPan = 0;
  TSoundId FSound = -1;
  bool FUnusable = false;         // the backend refused the sound; the item stays silent
  TBackend* FOwner = nullptr;     // the backend that holds FSound and FVoices
  std::vector<TVoiceId> FVoices;  // oldest first

  // The backend to play on, or null when there is no device; forgets handles of a replaced backend.
  TBackend* Device();
  // Loads the sound on first use; false when it cannot be played.
  bool EnsureLoaded(TBackend& backend);
  // Drops voices that the backend has since given to another sound.
  void ForgetReused(TBackend& backend);
  // Starts the sound on a voice (-1: a new one) and files it as the newest copy.
  void Start(TBackend& backend, TVoiceId voice, bool loop);
};

// Starts reading the wave archive at `fileName` (a "Data\..." name) ahead, for a list's
// LoadFromFile to take; nothing when it is under way already.
void PreloadWaves(const std::string& fileName);

// An ordered list of waves, loaded from a wave archive and addressed by index.
class TDXWaveList {
 public:
  explicit TDXWaveList(TDXSound* sound = nullptr) : DXSound(sound) {}
  TDXSound* DXSound;
  // Removes every item (stopping their copies).
  void Clear();
  // Replaces all items with those of the archive at `fileName` (a "Data\..." name); raises EArchiveError.
  void LoadFromFile(const std::string& fileName);
  [[nodiscard]] int32_t Count() const { return int32_t(FItems.size()); }
  // Item by index; raises EListError for an index outside the list.
  [[nodiscard]] TWaveCollectionItem& Items(int32_t index) const;

 private:
  std::vector<std::unique_ptr<TWaveCollectionItem>> FItems;
};
