/*
 * Plays the part of the display, input, audio and system for tests, keeping everything in memory
 * and appending each visible effect to public record lists. Pushed events wait in a queue and
 * change key, button, cursor and activity state only as PollEvent takes them. Sounds get ids
 * counting up from 0, and voices are slot indices into FVoices; plays and stops are logged in
 * Sounds. Canvas texts reach the newest backend through a process-wide observer.
 */
#include "platform/backend/Headless.h"

#include <cstring>

namespace {
// The backend that receives the canvas texts; only the newest headless backend records them.
THeadlessBackend* gRecorder = nullptr;

// The enum's value indexes FButtons; the shift merge in PollEvent reads slot 0 as left, 1 as right
// and 2 as middle.
int32_t ButtonIndex(TMouseButton button) { return int32_t(button); }

TEvent MakeEvent(TEvent::TKind kind, uint16_t key = 0) {
  TEvent e;
  e.Kind = kind;
  e.Key = key;
  return e;
}

TEvent MakeMouse(TEvent::TKind kind, int32_t x, int32_t y, TMouseButton button = TMouseButton::mbLeft) {
  TEvent e = MakeEvent(kind);
  e.Button = button;
  e.X = x;
  e.Y = y;
  return e;
}

// A wave file starts with "RIFF", a four-byte size, then "WAVE", so fewer than 12 bytes is never
// one.
bool IsWave(const TLargeBytes& wav) {
  return wav.size() >= 12 && std::memcmp(wav.data(), "RIFF", 4) == 0 &&
         std::memcmp(wav.data() + 8, "WAVE", 4) == 0;
}
}  // namespace

// The observer looks up gRecorder at each text, so texts go to whichever backend was made last,
// not to the one that installed it.
THeadlessBackend::THeadlessBackend() {
  gRecorder = this;
  SetTextObserver([](const TTextRecord& r) {
    if (gRecorder) gRecorder->Texts.push_back(r);
  });
}

THeadlessBackend::~THeadlessBackend() {
  // An older backend going after a newer one leaves the newer one recording.
  if (gRecorder == this) {
    gRecorder = nullptr;
    SetTextObserver(nullptr);
  }
}

void THeadlessBackend::Push(const TEvent& event) { FQueue.push_back(event); }

void THeadlessBackend::PushKeyDown(uint16_t vk) { Push(MakeEvent(TEvent::TKind::KeyDown, vk)); }

void THeadlessBackend::PushKeyUp(uint16_t vk) { Push(MakeEvent(TEvent::TKind::KeyUp, vk)); }

void THeadlessBackend::PushChar(char c) {
  TEvent e = MakeEvent(TEvent::TKind::Char);
  e.Char = c;
  Push(e);
}

void THeadlessBackend::PushMouseDown(int32_t x, int32_t y, TMouseButton button) {
  Push(MakeMouse(TEvent::TKind::MouseDown, x, y, button));
}

void THeadlessBackend::PushMouseUp(int32_t x, int32_t y, TMouseButton button) {
  Push(MakeMouse(TEvent::TKind::MouseUp, x, y, button));
}

void THeadlessBackend::PushMouseMove(int32_t x, int32_t y) {
  Push(MakeMouse(TEvent::TKind::MouseMove, x, y));
}

void THeadlessBackend::PushActivate(bool active) {
  Push(MakeEvent(active ? TEvent::TKind::Activate : TEvent::TKind::Deactivate));
}

void THeadlessBackend::FinishVoices() {
  for (auto& v : FVoices) v.Playing = false;
}

void THeadlessBackend::ClearRecords() {
  Sounds.clear();
  Texts.clear();
  Boxes.clear();
  Started.clear();
  Captions.clear();
  Presents = 0;
  DisplayStarts = 0;
}

void THeadlessBackend::StartDisplay(const TDisplayMode& mode) {
  // Thrown before any state changes, so DisplayStarts counts only starts that took.
  if (FRefuseDisplay) throw EDirectDrawError("Cannot start the display: the mode was refused");
  LastMode = mode;
  FDisplayStarted = true;
  FFullScreenNow = mode.FullScreen;
  ++DisplayStarts;
}

void THeadlessBackend::StopDisplay() {
  FDisplayStarted = false;
  FFullScreenNow = false;
}

void THeadlessBackend::Present(const TSurface& back) {
  // Without a started display nothing is copied and Presents does not grow.
  if (!FDisplayStarted) return;
  // As a screen is brought up to date: only what may differ since the last present, unless the back
  // surface is another one or Screen was written in between.
  if (back.Continues(FPresentedRecord) && Screen.Record() == FScreenRecord && !Screen.AnyChanged())
    Screen.CopyChanged(back, FPresentedRecord);
  else
    Screen = back;
  // Clearing Screen's changes here lets the next present see, through AnyChanged, whether a test
  // wrote to Screen in between.
  Screen.ForgetChanges();
  FPresentedRecord = back.Record();
  FScreenRecord = Screen.Record();
  ++Presents;
}

TPoint THeadlessBackend::ScreenSize() const {
  // A full-screen mode changes the screen to the mode's size while it lasts.
  if (FDisplayStarted && FFullScreenNow) return TPoint{LastMode.Width, LastMode.Height};
  return FScreen;
}

bool THeadlessBackend::PollEvent(TEvent& event) {
  if (FQueue.empty()) return false;
  event = FQueue.front();
  FQueue.pop_front();
  // The machine's state follows the events as they are taken, as a real queue would.
  switch (event.Kind) {
    case TEvent::TKind::KeyDown:
      // Keys never pressed have no entry; KeyDown reads them as up.
      FKeys[event.Key] = true;
      break;
    case TEvent::TKind::KeyUp:
      FKeys[event.Key] = false;
      break;
    case TEvent::TKind::MouseDown:
      FCursor = TPoint{event.X, event.Y};
      FButtons[ButtonIndex(event.Button)] = true;
      break;
    case TEvent::TKind::MouseUp:
      FCursor = TPoint{event.X, event.Y};
      FButtons[ButtonIndex(event.Button)] = false;
      break;
    case TEvent::TKind::MouseMove:
      FCursor = TPoint{event.X, event.Y};
      break;
    case TEvent::TKind::Activate:
      FActive = true;
      break;
    case TEvent::TKind::Deactivate:
      FActive = false;
      break;
    case TEvent::TKind::Char:
    case TEvent::TKind::Quit:
      break;
  }
  // A mouse event's shift state holds every button down once it has happened.
  if (event.Kind == TEvent::TKind::MouseDown || event.Kind == TEvent::TKind::MouseUp ||
      event.Kind == TEvent::TKind::MouseMove) {
    // The button just released is already false in FButtons, so a MouseUp keeps its flag only if
    // the event carried it.
    event.Shift.ssLeft = event.Shift.ssLeft || FButtons[0];
    event.Shift.ssRight = event.Shift.ssRight || FButtons[1];
    event.Shift.ssMiddle = event.Shift.ssMiddle || FButtons[2];
  }
  return true;
}

bool THeadlessBackend::KeyDown(uint16_t vk) const {
  const auto it = FKeys.find(vk);
  return it != FKeys.end() && it->second;
}

bool THeadlessBackend::MouseButtonDown(TMouseButton button) const { return FButtons[ButtonIndex(button)]; }

bool THeadlessBackend::OpenAudio() {
  // Once open, audio stays open even if SetNoAudio is turned on later.
  if (!FNoAudio) FAudioOpen = true;
  return FAudioOpen;
}

TSoundId THeadlessBackend::LoadSound(TLargeBytes wav) {
  // Ids are never reused: loading, freeing and loading again yields 0, then 1.
  if (!FAudioOpen || !IsWave(wav)) return -1;
  const TSoundId id = FNextSound++;
  FLoaded.insert(id);
  return id;
}

void THeadlessBackend::FreeSound(TSoundId sound) {
  // An unknown or already freed id does nothing.
  if (FLoaded.erase(sound) == 0) return;
  // A freed sound cannot go on playing.
  for (size_t i = 0; i < FVoices.size(); ++i)
    if (FVoices[i].Playing && FVoices[i].Sound == sound) StopVoice(TVoiceId(i));
}

TVoiceId THeadlessBackend::PlayVoice(TSoundId sound, TVoiceId voice, int32_t pan, int32_t volume, bool loop) {
  if (!FAudioOpen || FLoaded.count(sound) == 0 || voice < -1) return -1;
  // Picks the lowest slot not playing: with 0 and 1 playing and 2 stopped it takes 2; with all
  // three playing it takes 3 and the list grows.
  if (voice == -1) {
    voice = 0;
    while (size_t(voice) < FVoices.size() && FVoices[size_t(voice)].Playing) ++voice;
  }
  if (size_t(voice) >= FVoices.size()) FVoices.resize(size_t(voice) + 1);
  // A slot still playing is replaced without a Stop record.
  FVoices[size_t(voice)] = TVoice{sound, true, pan, volume, loop};
  Sounds.push_back(TSoundRecord{TSoundRecord::TAction::Play, sound, voice, pan, volume, loop});
  return voice;
}

void THeadlessBackend::StopVoice(TVoiceId voice) {
  // Stopping a voice that is not playing logs nothing.
  if (voice < 0 || size_t(voice) >= FVoices.size() || !FVoices[size_t(voice)].Playing) return;
  TVoice& v = FVoices[size_t(voice)];
  v.Playing = false;
  Sounds.push_back(TSoundRecord{TSoundRecord::TAction::Stop, v.Sound, voice, v.Pan, v.Volume, v.Loop});
}

bool THeadlessBackend::VoicePlaying(TVoiceId voice) const {
  return voice >= 0 && size_t(voice) < FVoices.size() && FVoices[size_t(voice)].Playing;
}

TSoundId THeadlessBackend::VoiceSound(TVoiceId voice) const {
  // A voice ended by FinishVoices reads as -1 here, with no Stop logged.
  return VoicePlaying(voice) ? FVoices[size_t(voice)].Sound : -1;
}

void THeadlessBackend::SetVoicePan(TVoiceId voice, int32_t pan) {
  // Changes to a voice that is not playing are dropped, and no change is ever logged.
  if (VoicePlaying(voice)) FVoices[size_t(voice)].Pan = pan;
}

void THeadlessBackend::SetVoiceVolume(TVoiceId voice, int32_t volume) {
  if (VoicePlaying(voice)) FVoices[size_t(voice)].Volume = volume;
}

int32_t THeadlessBackend::VoicePan(TVoiceId voice) const {
  return VoicePlaying(voice) ? FVoices[size_t(voice)].Pan : 0;
}

int32_t THeadlessBackend::VoiceVolume(TVoiceId voice) const {
  return VoicePlaying(voice) ? FVoices[size_t(voice)].Volume : 0;
}

void THeadlessBackend::MessageBox(const std::string& text, const std::string& caption, TBoxIcon icon) {
  Boxes.push_back(TMessageBoxRecord{text, caption, icon});
}

bool THeadlessBackend::StartProgram(const std::string& path) {
  // A refused start is not recorded.
  if (FRefuseStart) return false;
  Started.push_back(path);
  return true;
}

THeadlessBackend& UseHeadlessBackend() {
  // The reference is taken before ownership moves into SetBackend, as backend is empty after the
  // move.
  auto backend = std::make_unique<THeadlessBackend>();
  THeadlessBackend& ref = *backend;
  SetBackend(std::move(backend));
  return ref;
}
