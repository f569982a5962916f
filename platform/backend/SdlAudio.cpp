// The SDL backend's audio: the mixer loaded on its own thread, the device, voices and the stream.
#include "platform/backend/SdlAudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace {
// Sounds longer than this are streamed (about 12 seconds of 22 kHz 16-bit mono), on a voice of
// their own after the channels'.
constexpr size_t kStreamBytes = size_t(512) << 10;
// The rate the sounds are made at, so that the mixer never resamples them.
constexpr int kMixRate = 22050;

// Mixer gain 0..scale for an attenuation in hundredths of a decibel (0 loudest).
int Gain(int32_t attenuation, int scale) {
  attenuation = std::clamp(attenuation, -10000, 0);
  return int(std::lround(scale * std::pow(10.0, attenuation / 2000.0)));
}

// The mixer, or one without a library when it cannot be loaded (then there is no sound).
TMixer LoadMixer() {
  TSdlObject library(SDL_LoadObject("libSDL2_mixer-2.0.so.0"));
  if (!library) return TMixer{};
  TMixer m;
  bool complete = true;
  const auto get = [&](auto& function, const char* name) {
    function =
        reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(library.get(), name));
    complete = complete && function;
  };
  get(m.AllocateChannels, "Mix_AllocateChannels");
  get(m.CloseAudio, "Mix_CloseAudio");
  get(m.FreeChunk, "Mix_FreeChunk");
  get(m.FreeMusic, "Mix_FreeMusic");
  get(m.HaltChannel, "Mix_HaltChannel");
  get(m.HaltMusic, "Mix_HaltMusic");
  get(m.LoadMUSType_RW, "Mix_LoadMUSType_RW");
  get(m.LoadWAV_RW, "Mix_LoadWAV_RW");
  get(m.OpenAudio, "Mix_OpenAudio");
  get(m.PlayChannelTimed, "Mix_PlayChannelTimed");
  get(m.PlayMusic, "Mix_PlayMusic");
  get(m.Playing, "Mix_Playing");
  get(m.PlayingMusic, "Mix_PlayingMusic");
  get(m.SetPanning, "Mix_SetPanning");
  get(m.Volume, "Mix_Volume");
  get(m.VolumeMusic, "Mix_VolumeMusic");
  if (!complete) return TMixer{};
  m.Library = library.release();
  return m;
}
}  // namespace

TSdlAudio::~TSdlAudio() {
  // The loading thread is joined before the mixer is used or freed.
  if (FMixerLoad.valid()) FMixerLoad.wait();
  if (!FAudioOpen) return;
  FMix.HaltChannel(-1);
  FMix.HaltMusic();
  FSounds.clear();  // while the device is open
  FMix.CloseAudio();
}

bool TSdlAudio::OpenAudio() {
  if (FStep == TStep::NotAsked) FStep = TStep::Asked;
  if (FFrameShown) FinishOpening();
  return AudioOpen();
}

void TSdlAudio::FrameShown() {
  FFrameShown = true;
  if (FStep == TStep::Asked) {
    FStep = TStep::Loading;
    try {
      FMixerLoad = std::async(std::launch::async, LoadMixer);
    } catch (const std::system_error&) {
      FinishOpening();  // no thread to be had: loaded here
    }
  } else if (FStep == TStep::Loading &&
             FMixerLoad.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    FinishOpening();
  }
}

void TSdlAudio::FinishOpening() {
  if (FStep == TStep::NotAsked || FStep == TStep::Done) return;
  FStep = TStep::Done;
  FMix = FMixerLoad.valid() ? FMixerLoad.get() : LoadMixer();
  if (!FMix.Library) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (FMix.OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  FChannelSound.assign(size_t(FMix.AllocateChannels(kChannels)), -1);
  FAudioOpen = true;
}

TSoundId TSdlAudio::LoadSound(TLargeBytes wav) {
  // Every other call takes a sound loaded here: this is where a device still to be opened is.
  FinishOpening();
  if (!FAudioOpen || wav.empty()) return -1;
  TSound sound;
  if (wav.size() > kStreamBytes) {
    // Long sounds (music) are streamed from their own bytes: converted to the mixer's format
    // whole, a minute of music would keep several megabytes more.
    sound.Bytes = std::move(wav);
    SDL_RWops* rw = SDL_RWFromConstMem(sound.Bytes.data(), int(sound.Bytes.size()));
    if (!rw) return -1;
    // The mixer takes the reader over (freesrc 1), the sound the stream.
    sound.Music = TMixMusic(FMix.LoadMUSType_RW(rw, MUS_WAV, 1), {FMix.FreeMusic});
    if (!sound.Music) return -1;
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    if (!rw) return -1;
    sound.Chunk = TMixChunk(FMix.LoadWAV_RW(rw, 1), {FMix.FreeChunk});
    if (!sound.Chunk) return -1;
  }
  FSounds.push_back(std::move(sound));
  return TSoundId(FSounds.size() - 1);
}

void TSdlAudio::FreeSound(TSoundId sound) {
  TSound* s = Sound(sound);
  if (!s) return;
  if (s->Music) {
    if (FMusicSound == sound) {
      FMix.HaltMusic();
      FMusicSound = -1;
    }
    s->Music.reset();
  } else {
    for (size_t ch = 0; ch < FChannelSound.size(); ++ch)
      if (FChannelSound[ch] == sound) {
        FMix.HaltChannel(int(ch));
        FChannelSound[ch] = -1;
      }
    s->Chunk.reset();
  }
  *s = TSound();
}

TVoiceId TSdlAudio::PlayVoice(TSoundId sound, TVoiceId voice, int32_t pan, int32_t volume, bool loop) {
  TSound* s = Sound(sound);
  if (!s) return -1;
  if (s->Music) {
    // The one stream: a further long sound takes it over.
    if (voice != -1 && voice != kMusicVoice) return -1;
    FMix.VolumeMusic(Gain(volume, MIX_MAX_VOLUME));
    if (FMix.PlayMusic(s->Music.get(), loop ? -1 : 1) != 0) return -1;
    FMusicSound = sound;
    return kMusicVoice;
  }
  const int channels = int(FChannelSound.size());
  if (voice < -1 || voice >= channels) return -1;
  if (voice == -1) {
    for (int ch = 0; ch < channels && voice == -1; ++ch)
      if (!FMix.Playing(ch)) voice = ch;
    // All busy: a new copy all the same, on channels added for it (the mixer takes them under its lock).
    if (voice == -1) {
      const int grown = FMix.AllocateChannels(channels * 2);
      if (grown <= channels) return -1;
      FChannelSound.resize(size_t(grown), -1);
      voice = channels;
    }
  }
  // Level and balance first, so the copy never starts at the previous copy's settings.
  FMix.Volume(voice, Gain(volume, MIX_MAX_VOLUME));
  SetPanning(voice, pan);
  if (FMix.PlayChannelTimed(voice, s->Chunk.get(), loop ? -1 : 0, -1) < 0) return -1;
  FChannelSound[size_t(voice)] = sound;
  return voice;
}

void TSdlAudio::StopVoice(TVoiceId voice) {
  if (!FAudioOpen) return;
  if (voice == kMusicVoice)
    FMix.HaltMusic();
  else if (voice >= 0 && voice < int(FChannelSound.size()))
    FMix.HaltChannel(voice);
}

bool TSdlAudio::VoicePlaying(TVoiceId voice) const {
  if (!FAudioOpen) return false;
  if (voice == kMusicVoice) return FMusicSound >= 0 && FMix.PlayingMusic() != 0;
  return voice >= 0 && voice < int(FChannelSound.size()) && FMix.Playing(voice) != 0;
}

TSoundId TSdlAudio::VoiceSound(TVoiceId voice) const {
  if (!VoicePlaying(voice)) return -1;
  return voice == kMusicVoice ? FMusicSound : FChannelSound[size_t(voice)];
}

void TSdlAudio::SetVoicePan(TVoiceId voice, int32_t pan) {
  // The stream plays centred: the mixer has no balance for it alone.
  if (voice != kMusicVoice && VoicePlaying(voice)) SetPanning(voice, pan);
}

void TSdlAudio::SetVoiceVolume(TVoiceId voice, int32_t volume) {
  if (!VoicePlaying(voice)) return;
  if (voice == kMusicVoice)
    FMix.VolumeMusic(Gain(volume, MIX_MAX_VOLUME));
  else
    FMix.Volume(voice, Gain(volume, MIX_MAX_VOLUME));
}

void TSdlAudio::SetPanning(int channel, int32_t pan) {
  // A positive pan lowers the left channel, a negative one the right.
  const int left = pan > 0 ? Gain(-pan, 255) : 255;
  const int right = pan < 0 ? Gain(pan, 255) : 255;
  FMix.SetPanning(channel, uint8_t(left), uint8_t(right));
}

TSound* TSdlAudio::Sound(TSoundId sound) {
  if (!FAudioOpen || sound < 0 || size_t(sound) >= FSounds.size()) return nullptr;
  TSound& s = FSounds[size_t(sound)];
  return s.Chunk || s.Music ? &s : nullptr;
}
