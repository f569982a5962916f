// The SDL backend's entry points, its start and ordered shutdown, and the programs it starts.
#include "platform/backend/SdlBackend.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/Sdl.h"

extern char** environ;

namespace {
constexpr char kComposeVariable[] = "XCOMPOSEFILE";
bool gComposeSet = false;  // the variable is ours, not the user's
}  // namespace

TSdlBackend::TSdlBackend(const std::string& title) : FTitle(title) {
  FAudio.emplace();
  // SDL's X11 driver gives up when its one XOpenDisplay fails, and reports only "x11 not
  // available". An X server can refuse a connection for a moment while it serves every other
  // client: Xvfb does while it resets after its last client has left, and a loaded server when its
  // listen queue or client table is full. A few tries, a short wait apart, before the display
  // counts as missing.
  constexpr int kTries = 5;
  for (int attempt = 1; SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0; ++attempt) {
    if (attempt == kTries)
      throw EDirectDrawError(std::string("Cannot start the display: ") + SDL_GetError() + " (" +
                             std::to_string(kTries) + " tries)");
    SDL_Quit();
    SDL_Delay(200);
  }
  // Frames go straight into the window's own image (shared memory under X), scaled and converted
  // by us where they changed. No OpenGL driver is loaded for it: under a virtual display Mesa's
  // software rasteriser alone keeps 60+ MB resident. Where the video driver has no window image
  // of its own, SDL provides one through its renderer. The environment variable still decides.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

TSdlBackend::~TSdlBackend() {
  // SDL_Quit comes after every handle is gone: the sounds and the mixer's device first (the
  // mixer's loading thread joined before it is used or freed), then the window's image and the
  // window.
  FAudio.reset();
  FShm.reset();
  FWindow.reset();
  SDL_Quit();
}

bool TSdlBackend::StartProgram(const std::string& path) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  const std::unique_ptr<posix_spawnattr_t, TReleaseWith<posix_spawnattr_destroy>> destroy(&attr);
  // Its own session: the started tool outlives the game and its terminal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  // The environment as the user gave it: without the compose table that only the game does without.
  const std::string ours = std::string(kComposeVariable) + "=";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (!gComposeSet || std::strncmp(*e, ours.c_str(), ours.size()) != 0) env.push_back(*e);
  env.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, env.data()) == 0;
}

void StartSdlEvents() { (void)SDL_InitSubSystem(SDL_INIT_EVENTS); }

void PrepareSdlEnvironment() {
  if (std::getenv(kComposeVariable) != nullptr) return;
  gComposeSet = setenv(kComposeVariable, "/dev/null", 0) == 0;
}

std::unique_ptr<TBackend> CreateSdlBackend(const std::string& windowTitle) {
  return std::make_unique<TSdlBackend>(windowTitle);
}
