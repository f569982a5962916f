// The SDL backend's message boxes: SDL's box over the window, closed by a termination request.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/Preload.h"
#include "platform/backend/SdlBackend.h"

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr char kStop = 's';

// The watch's pipe, made once and kept: a handler that runs late may still write to it.
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gRequested = 0;

void OnTermination(int) {
  const int saved = errno;
  gRequested = 1;
  const char wake = 't';
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &wake, 1);
  errno = saved;
}

std::string ExecutableOf(const std::string& proc) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink((proc + "/exe").c_str(), path, sizeof path);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Ends the children of this process that run this same program: SDL's box. A program the
// game started runs another one.
void EndBoxChildren() {
  const long self = long(::getpid());
  const std::string program = ExecutableOf("/proc/self");
  const std::unique_ptr<DIR, TReleaseWith<::closedir>> dir(::opendir("/proc"));
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    const std::string proc = std::string("/proc/") + entry->d_name;
    // "pid (name) state parent ...": the name may hold spaces and parentheses.
    std::ifstream in(proc + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t name = stat.rfind(')');
    char state = 0;
    long parent = 0;
    if (name == std::string::npos || std::sscanf(stat.c_str() + name + 1, " %c %ld", &state, &parent) != 2)
      continue;
    if (parent == self && ExecutableOf(proc) == program) ::kill(pid_t(pid), SIGKILL);
  }
}

// While it lives, SIGTERM and SIGINT end the box's child process and set gRequested instead of
// going to SDL.
class TTerminationWatch {
 public:
  TTerminationWatch() {
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    char stale[64];
    while (::read(gPipe[0], stale, sizeof stale) > 0) {
    }
    gRequested = 0;
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &FOld[i]);
    FThread = std::thread(Watch);
    FActive = true;
  }

  ~TTerminationWatch() {
    if (!FActive) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &FOld[i], nullptr);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &kStop, 1);
    FThread.join();
  }

  TTerminationWatch(const TTerminationWatch&) = delete;
  TTerminationWatch& operator=(const TTerminationWatch&) = delete;

 private:
  // Once a request came, the box is ended again and again until it is gone: it may not have
  // been started when the signal came.
  static void Watch() {
    bool ending = false;
    for (;;) {
      pollfd wait{gPipe[0], POLLIN, 0};
      ::poll(&wait, 1, ending ? 50 : -1);
      char bytes[64];
      ssize_t n;
      while ((n = ::read(gPipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i) {
          if (bytes[i] == kStop) return;
          ending = true;
        }
      if (ending) EndBoxChildren();
    }
  }

  struct sigaction FOld[std::size(kSignals)]{};
  std::thread FThread;
  bool FActive = false;
};

Uint32 SdlIcon(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::Error:
      return SDL_MESSAGEBOX_ERROR;
    case TBoxIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case TBoxIcon::Information:
      return SDL_MESSAGEBOX_INFORMATION;
    case TBoxIcon::None:
      break;
  }
  return 0;
}

// Shows a modal box with an OK button over owner (may be null) and returns when it is closed.
// SDL shows the X11 box from a child process and waits for it; a SIGTERM or SIGINT that comes
// while the box is up ends that child, and the program gets the quit event the signal would have
// given it without the box.
void ShowSdlMessageBox(const std::string& text, const std::string& caption, TBoxIcon icon,
                       SDL_Window* owner) {
  // The child starts as a copy of the process at that moment: a reading-ahead thread caught inside
  // a lock there, such as a sanitizer's allocator's, would leave it locked in the child for good,
  // and the box would never come. The reading ahead is short; it finishes first.
  FinishPreloads();
  {
    TTerminationWatch watch;
    SDL_ShowSimpleMessageBox(SdlIcon(icon), caption.c_str(), text.c_str(), owner);
  }
  // Read once the handler is gone, so that no request falls between.
  if (gRequested) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}
}  // namespace

void TSdlBackend::MessageBox(const std::string& text, const std::string& caption, TBoxIcon icon) {
  // A grabbed pointer could not reach the box's button.
  const bool grabbed = FConfine;
  if (grabbed) {
    FConfine = false;
    ApplyConfinement();
  }
  ShowSdlMessageBox(text, caption, icon, FWindow.get());
  DropFocusEvents();
  if (grabbed) {
    FConfine = true;
    ApplyConfinement();
  }
}

// The box took the focus from the window and gave it back: the application stayed active, as
// a box of its own does not deactivate it.
void TSdlBackend::DropFocusEvents() {
  SDL_PumpEvents();
  std::vector<SDL_Event> keep;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0)
    if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST && e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED)
      keep.push_back(e);
  for (SDL_Event& k : keep) SDL_PushEvent(&k);
}
