// Shows known colours on the full-screen surface through the real backend and the application loop,
// and prints what the platform measured and every input that reached the form, until Escape is
// typed; for tests/e2e/platform_smoke.sh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Input.h"
#include "platform/backend/Sdl.h"

namespace {
// `fifths` fifths of a second of 16-bit mono silence as a RIFF WAVE.
TLargeBytes SilentWave(uint32_t fifths) {
  const uint32_t rate = 22050, bytes = rate / 5 * 2 * fifths;
  TLargeBytes w(44 + bytes, 0);
  const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&w[at], &v, 4); };
  const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  put32(4, 36 + bytes);
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, rate);
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, bytes);
  return w;
}

// Whether the mixer's library is in the process.
bool MixerMapped() {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  bool found = false;
  for (char line[4096]; !found && std::fgets(line, sizeof line, maps);)
    found = std::strstr(line, "SDL2_mixer");
  std::fclose(maps);
  return found;
}

// Before the first frame: the device asked for is opened only later, yet a short sound (a mixer
// channel) and a long one (streamed) loaded now play together; then they are stopped, printing
// what the voices reported.
void CheckAudio() {
  TBackend& b = Backend();
  if (!b.OpenAudio()) {
    std::printf("audio none\n");
    return;
  }
  std::printf("mixer before the first frame %s\n", MixerMapped() ? "loaded" : "put off");
  bool ok = true;
  std::vector<TSoundId> sounds;
  std::vector<TVoiceId> voices;
  for (const uint32_t fifths : {1u, 100u}) {
    const TSoundId sound = b.LoadSound(SilentWave(fifths));
    const TVoiceId voice = b.PlayVoice(sound, -1, 1000, -600, true);
    ok = ok && sound >= 0 && b.VoicePlaying(voice) && b.VoiceSound(voice) == sound;
    b.SetVoicePan(voice, -10000);
    b.SetVoiceVolume(voice, -10000);
    sounds.push_back(sound);
    voices.push_back(voice);
  }
  ok = ok && voices[0] != voices[1] && b.VoicePlaying(voices[0]) && b.VoicePlaying(voices[1]);
  // More copies at once than the mixer starts with channels: each one plays all the same.
  std::vector<TVoiceId> copies;
  for (int i = 0; i < 40; ++i) copies.push_back(b.PlayVoice(sounds[0], -1, 0, 0, true));
  for (const TVoiceId voice : copies)
    ok = ok && voice >= 0 && b.VoicePlaying(voice) && b.VoiceSound(voice) == sounds[0];
  std::sort(copies.begin(), copies.end());
  ok = ok && std::adjacent_find(copies.begin(), copies.end()) == copies.end();
  for (const TVoiceId voice : copies) b.StopVoice(voice);
  for (const TVoiceId voice : voices) {
    b.StopVoice(voice);
    ok = ok && !b.VoicePlaying(voice);
  }
  std::printf("audio %s\n", ok ? "ok" : "broken");
  for (const TSoundId sound : sounds) b.FreeSound(sound);
}
}  // namespace

int main() {
  PrepareSdlEnvironment();
  try {
    SetBackend(CreateSdlBackend("Smoke"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("desktop %dx%d\n", ScreenWidth(), ScreenHeight());

  TDXForm form;
  TDXDraw draw;
  TDXTimer timer;
  TDXInput input;
  form.MouseTarget = &draw;
  draw.Options = TDXDrawOptions{doFullScreen, doWaitVBlank, doFlip};
  try {
    draw.Initialize();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("screen %dx%d\n", ScreenWidth(), ScreenHeight());
  ClipCursor(nullptr);
  const TRect clip = Rect(0, 0, 800, 600);
  ClipCursor(&clip);

  CheckAudio();
  // Starting programs: one that is not there, and the one the test names (if any).
  std::printf("exec missing %u\n", WinExec("Data\\NoSuchTool.exe", SW_SHOWNORMAL));
  if (const char* program = std::getenv("SMOKE_PROGRAM"))
    std::printf("exec program %u\n", WinExec(program, SW_SHOWNORMAL));

  const auto say = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  form.OnKeyPress = [&](char& c) {
    say("char " + std::to_string(int(c)));
    if (c == 27) form.Close();
  };
  draw.OnMouseDown = [&](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    say("down " + std::to_string(int(b)) + " " + std::to_string(x) + " " + std::to_string(y) +
        (s.ssLeft ? " L" : "") + (s.ssRight ? " R" : ""));
  };
  form.OnClose = [&] {
    const TPoint p = GetCursorPos();
    say("cursor " + std::to_string(p.X) + " " + std::to_string(p.Y));
  };

  uint32_t firstFrame = 0;
  bool restarted = false;
  int32_t frames = 0;
  TDXInputStates shown;
  bool mouseShown = false;
  timer.OnTimer = [&](int32_t) {
    TSurface& s = draw.Surface();
    draw.Fill(RGB(0, 0, 255));
    s.FillRect(Rect(0, 0, 100, 100), RGB(255, 0, 0));
    s.FillRect(Rect(700, 500, 800, 600), RGB(0, 255, 0));
    s.FillRect(Rect(350, 250, 450, 350), RGB(255, 255, 255));
    s.FillRect(Rect(0, 500, 100, 600), RGB(255, 255, 0));
    draw.Flip();
    if (frames++ == 0) {
      firstFrame = GetTickCount();
      say("presented");
    }
    // Switching the pacing off restarts the surface in the same window.
    if (!restarted && GetTickCount() - firstFrame >= 500) {
      restarted = true;
      draw.Options.Exclude(doWaitVBlank);
      draw.Options.Exclude(doFlip);
      draw.Initialize();
      say("restarted");
    }
    input.Update();
    for (TDXInputState st : {isUp, isDown, isLeft, isRight, isButton1, isButton2, isButton9})
      if (input.States.Contains(st) != shown.Contains(st))
        say("state " + std::to_string(int(st)) + (input.States.Contains(st) ? " on" : " off"));
    shown = input.States;
    if (input.Mouse.Buttons[0] != mouseShown)
      say(std::string("mouse ") + (input.Mouse.Buttons[0] ? "on" : "off"));
    mouseShown = input.Mouse.Buttons[0];
    if (GetTickCount() - firstFrame >= 20000) {
      say("timeout");
      form.Close();
    }
  };
  Application().Run();
  draw.Finalize();
  ReleaseBackend();
  return frames > 0 ? 0 : 1;
}
