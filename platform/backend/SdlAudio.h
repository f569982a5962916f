#pragma once
// The SDL backend's sound, private to platform/backend/: SDL2_mixer loaded on a thread of its own
// once the first frame is shown, its channels as voices and one stream for long sounds.

#include <SDL_mixer.h>

#include <future>
#include <vector>

#include "platform/Backend.h"
#include "platform/backend/Handles.h"

// The mixer's functions. Its library brings some forty libraries of its own (players of formats
// the game never plays), so it is loaded on a thread of its own rather than before the program can
// begin.
struct TMixer {
  void* Library = nullptr;  // loaded for the rest of the run, as a linked library would be
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&Mix_LoadMUSType_RW) LoadMUSType_RW = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
  decltype(&Mix_SetPanning) SetPanning = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
};

using TMixChunk = std::unique_ptr<Mix_Chunk, TReleaseThrough<Mix_Chunk>>;
using TMixMusic = std::unique_ptr<Mix_Music, TReleaseThrough<Mix_Music>>;

// A loaded sound: a chunk converted to the mixer's format, or a stream over the sound's bytes.
struct TSound {
  TLargeBytes Bytes;  // what a stream reads from; declared first, so that it goes last
  TMixChunk Chunk;
  TMixMusic Music;
};

// The backend's audio calls, with the same meaning (see platform/Backend.h); gone before SDL_Quit,
// with every sound and the device.
//
// Nothing is heard before the first frame is shown, so the device is opened after it: loading the
// mixer's forty libraries while SDL loads its own, and opening the device, would only delay that
// frame. Asked for before (OpenAudio), the mixer is loaded on a thread
// once a frame is shown (FrameShown), and the device is opened at the first frame after the load
// has ended. A sound loaded before that waits for the load and opens the device first, so that every
// sound asked for plays, in the order asked.
class TSdlAudio {
 public:
  TSdlAudio() = default;
  ~TSdlAudio();
  TSdlAudio(const TSdlAudio&) = delete;
  TSdlAudio& operator=(const TSdlAudio&) = delete;

  // Asks for the device; opened at once when a frame has been shown already. False once it could
  // not be opened.
  bool OpenAudio();
  // Open, or asked for and still to be opened.
  [[nodiscard]] bool AudioOpen() const {
    return FAudioOpen || FStep == TStep::Asked || FStep == TStep::Loading;
  }
  // After each frame shown: the next step of an opening asked for.
  void FrameShown();
  TSoundId LoadSound(TLargeBytes wav);
  void FreeSound(TSoundId sound);
  TVoiceId PlayVoice(TSoundId sound, TVoiceId voice, int32_t pan, int32_t volume, bool loop);
  void StopVoice(TVoiceId voice);
  [[nodiscard]] bool VoicePlaying(TVoiceId voice) const;
  [[nodiscard]] TSoundId VoiceSound(TVoiceId voice) const;
  void SetVoicePan(TVoiceId voice, int32_t pan);
  void SetVoiceVolume(TVoiceId voice, int32_t volume);

 private:
  // The mixer's channels at the start; when every one is busy, a new copy gets more of them.
  static constexpr int kChannels = 32;
  // The stream's voice, beyond any channel's number.
  static constexpr int kMusicVoice = 1 << 30;

  // How far an opening asked for has come.
  enum class TStep { NotAsked, Asked, Loading, Done };

  // Loads the mixer (waiting for its thread, if one was started) and opens the device; once.
  void FinishOpening();
  void SetPanning(int channel, int32_t pan);
  // A loaded sound, or nullptr for a handle that is not (or no longer) one.
  [[nodiscard]] TSound* Sound(TSoundId sound);

  TStep FStep = TStep::NotAsked;
  bool FFrameShown = false;
  std::future<TMixer> FMixerLoad;
  TMixer FMix;
  bool FAudioOpen = false;
  std::vector<TSound> FSounds;
  TSoundId FMusicSound = -1;            // the sound on the stream
  std::vector<TSoundId> FChannelSound;  // the sound each mixer channel last started
};
