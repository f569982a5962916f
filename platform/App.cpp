#include "platform/App.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/Files.h"

namespace {
// Raises the error of a failed file operation, naming the file as the game knows it.
[[noreturn]] void RaiseIo(const std::string& what, const std::string& name, int err) {
  throw EInOutError(what + " \"" + name + "\": " + std::strerror(err));
}

// Writes all of data; false with errno set when the file takes less.
bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

// Reads up to size bytes; the count found, or -1 with errno set.
ssize_t ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, p + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  return ssize_t(got);
}
}  // namespace

// --- application

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::Run() {
  while (!Terminated) {
    TEvent event;
    while (!Terminated && Backend().PollEvent(event)) Dispatch(event);
    if (Terminated) break;
    if (!Idle()) Backend().WaitEvent(50);
  }
}

void TApplication::ProcessMessages() {
  TEvent event;
  while (!Terminated && Backend().PollEvent(event)) Dispatch(event);
  if (!Terminated) Idle();
}

void TApplication::Dispatch(const TEvent& event) {
  using K = TEvent::TKind;
  try {
    switch (event.Kind) {
      case K::KeyDown:
      case K::KeyUp:
        break;  // held keys are read from the backend's state by the input component
      case K::Char:
        if (MainForm && MainForm->OnKeyPress) {
          char c = event.Char;
          MainForm->OnKeyPress(c);
        }
        break;
      case K::MouseDown:
        if (MainForm && MainForm->MouseTarget && MainForm->MouseTarget->OnMouseDown)
          MainForm->MouseTarget->OnMouseDown(event.Button, event.Shift, event.X, event.Y);
        break;
      case K::MouseUp:
        if (MainForm && MainForm->MouseTarget && MainForm->MouseTarget->OnMouseUp)
          MainForm->MouseTarget->OnMouseUp(event.Button, event.Shift, event.X, event.Y);
        break;
      case K::MouseMove:
        if (MainForm && MainForm->MouseTarget && MainForm->MouseTarget->OnMouseMove)
          MainForm->MouseTarget->OnMouseMove(event.Shift, event.X, event.Y);
        break;
      case K::Activate:
      case K::Deactivate:
        if (MainForm) MainForm->FActivationTold = true;
        RaiseActivation(event.Kind == K::Activate);
        break;
      case K::Quit:
        if (MainForm)
          MainForm->Close();
        else
          Terminate();
        break;
    }
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TApplication::RaiseActivation(bool active) {
  // Every timer hears of it, ticking or not; a copy, as a handler may create or free timers.
  const std::vector<TDXTimer*> timers = FTimers;
  for (TDXTimer* t : timers) {
    if (std::find(FTimers.begin(), FTimers.end(), t) == FTimers.end()) continue;
    const auto& handler = active ? t->OnActivate : t->OnDeactivate;
    if (handler) handler();
    if (Terminated) break;
  }
}

bool TApplication::Idle() {
  // The window comes up active, which the machine reports as no change: the loop's first run tells
  // the timers that the application has become active.
  if (MainForm && !MainForm->FActivationTold && Backend().ApplicationActive()) {
    MainForm->FActivationTold = true;
    RaiseActivation(true);
    if (Terminated) return true;
  }
  bool ticked = false;
  const std::vector<TDXTimer*> timers = FTimers;
  for (TDXTimer* t : timers) {
    if (Terminated) break;
    if (std::find(FTimers.begin(), FTimers.end(), t) == FTimers.end()) continue;
    try {
      if (t->Tick()) ticked = true;
    } catch (const std::exception& e) {
      ticked = true;
      HandleException(e);
    }
  }
  return ticked;
}

void TApplication::HandleException(const std::exception& e) {
  MessageBoxA(e.what(), Title, MB_OK | MB_ICONERROR);
}

void TApplication::RegisterTimer(TDXTimer* timer) {
  if (std::find(FTimers.begin(), FTimers.end(), timer) == FTimers.end()) FTimers.push_back(timer);
}

void TApplication::UnregisterTimer(TDXTimer* timer) { std::erase(FTimers, timer); }

// --- form

TDXForm::TDXForm() {
  if (!Application().MainForm) Application().MainForm = this;
}

TDXForm::~TDXForm() {
  if (Application().MainForm == this) Application().MainForm = nullptr;
}

void TDXForm::SetCaption(const std::string& caption) {
  FCaption = caption;
  Backend().SetCaption(caption);
}

void TDXForm::Create() {
  // An error in the create event goes to the default handler; the form exists all the same.
  try {
    if (OnCreate) OnCreate();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
}

void TDXForm::Close() {
  if (OnClose) OnClose();
  if (Application().MainForm == this || !Application().MainForm) Application().Terminate();
}

// --- timer

TDXTimer::TDXTimer() { Application().RegisterTimer(this); }

TDXTimer::~TDXTimer() { Application().UnregisterTimer(this); }

bool TDXTimer::Tick() {
  if (!Enabled) return false;
  if (ActiveOnly && !Backend().ApplicationActive()) return false;
  const uint32_t now = Backend().GetTickCount();
  const int32_t since = int32_t(now - FLastTick);
  if (FStarted && Interval > 0 && since < Interval) return false;
  const int32_t lag = FStarted ? std::max(since, 1) : 1;
  FLastTick = now;
  FStarted = true;
  if (OnTimer) OnTimer(lag);
  return true;
}

// --- Windows-style services

int32_t MessageBoxA(const std::string& text, const std::string& caption, uint32_t flags) {
  // Written before the box is up: a desktop that cannot show it still leaves its text.
  std::string line = caption + ": " + text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s\n", line.c_str());
  TBoxIcon icon = TBoxIcon::None;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      icon = TBoxIcon::Error;
      break;
    case MB_ICONWARNING:
      icon = TBoxIcon::Warning;
      break;
    case MB_ICONINFORMATION:
      icon = TBoxIcon::Information;
      break;
  }
  Backend().MessageBox(text, caption, icon);
  return IDOK;
}

// Counted from the program's start, not the machine's: seconds since the machine started, held in
// single precision, step by 31.25 ms after a few days, and frames that short then measure 0.
uint32_t GetTickCount() { return TicksSinceStart(); }

void ShowCursor(bool show) { Backend().ShowSystemCursor(show); }

void ClipCursor(const TRect* rect) { Backend().ConfineCursor(rect != nullptr); }

TPoint GetCursorPos() { return Backend().CursorPos(); }

TPoint ScreenToClient(TPoint p) { return p; }

int32_t ScreenWidth() { return Backend().ScreenSize().X; }

int32_t ScreenHeight() { return Backend().ScreenSize().Y; }

uint32_t WinExec(const std::string& commandLine, int32_t showMode) {
  std::string path = MapPath(commandLine);
  constexpr std::string_view kExe = ".exe";
  if (path.size() > kExe.size()) {
    std::string tail = path.substr(path.size() - kExe.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (tail == kExe) path.resize(path.size() - kExe.size());
  }
  // 33: any value above 31 means started; 2 is the "file not found" code.
  return Backend().StartProgram(path) ? 33 : 2;
}

namespace {
std::string& ProgramFolder() {
  static std::string folder;
  return folder;
}

// The folder a path is in: "." for a bare name, "/" for one at the root.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}
}  // namespace

std::string MapPath(const std::string& windowsName) {
  std::string path = windowsName;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string& folder = ProgramFolder();
  if (folder.empty() || path.empty() || path.front() == '/') return path;
  return folder.back() == '/' ? folder + path : folder + "/" + path;
}

void SetProgramFolder(std::string folder) { ProgramFolder() = std::move(folder); }

std::string ExecutableFolder() {
  std::string exe(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0 || size_t(n) >= exe.size()) return {};
  exe.resize(size_t(n));
  return FolderOf(exe);
}

// --- typed files

TTypedFile::~TTypedFile() {
  if (FFd >= 0) ::close(FFd);
}

void TTypedFile::AssignFile(const std::string& name) { FName = name; }

void TTypedFile::ResetReadOnly(size_t recordSize) {
  if (FFd >= 0) CloseFile();
  // A pipe or a terminal under the name would hold the read, and whoever waits for it, for ever.
  const int fd = OpenPlainFile(MapPath(FName), O_RDONLY);
  if (fd < 0) RaiseIo("Cannot open", FName, errno);
  FFd = fd;
  FRecordSize = recordSize;
}

void TTypedFile::Rewrite(size_t recordSize) {
  if (FFd >= 0) CloseFile();
  FFd = ::open(MapPath(FName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (FFd < 0) RaiseIo("Cannot create", FName, errno);
  FRecordSize = recordSize;
}

void TTypedFile::Read(void* buf) {
  if (FFd < 0) RaiseIo("Cannot read", FName, EBADF);
  const ssize_t got = ReadAll(FFd, buf, FRecordSize);
  if (got < 0) RaiseIo("Cannot read", FName, errno);
  if (size_t(got) < FRecordSize)
    throw EInOutError("Read beyond end of file \"" + FName + "\": " + std::to_string(got) + " of " +
                      std::to_string(FRecordSize) + " bytes");
}

void TTypedFile::Write(const void* buf) {
  if (FFd < 0) RaiseIo("Cannot write to", FName, EBADF);
  if (!WriteAll(FFd, buf, FRecordSize)) RaiseIo("Cannot write to", FName, errno);
}

void TTypedFile::CloseFile() {
  if (FFd < 0) RaiseIo("Cannot close", FName, EBADF);
  const int fd = FFd;
  FFd = -1;
  if (::close(fd) != 0) RaiseIo("Cannot close", FName, errno);
}

namespace {
// The file a name finally stands for: symbolic links are followed, a relative one from its own folder.
std::string FollowLinks(const std::string& name, std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) RaiseIo("Cannot open", name, errno);
    target.resize(size_t(n));
    const size_t slash = path.rfind('/');
    path = target.front() == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
  }
  RaiseIo("Cannot open", name, ELOOP);
}

// A file without a write bit counts as read-only for everyone, root as well.
bool ReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Writes the whole content over the old one in its own place: the only way where no temporary can be
// made beside it. The file is cut to size only once the new content is whole, so it is never left
// shorter than that; a record of a few bytes over its own old bytes needs no room on the disk.
void WriteInPlace(const std::string& name, const std::string& path, const void* data, size_t size) {
  const int fd = OpenPlainFile(path, O_WRONLY | O_CREAT);
  if (fd < 0) RaiseIo("Cannot write to", name, errno);
  int err = 0;
  if (::lseek(fd, 0, SEEK_SET) < 0 || !WriteAll(fd, data, size) || ::ftruncate(fd, off_t(size)) != 0 ||
      ::fsync(fd) != 0)
    err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) RaiseIo("Cannot write to", name, err);
}

// Opens (creating it when missing) the one temporary file beside `path` and locks it, so that a save
// of another instance never writes into ours; -1 when no temporary can be had there.
int OpenTemporary(const std::string& temp) {
  for (int tries = 0; tries < 3; ++tries) {
    // No link is followed and a pipe does not block: only a plain file of ours will do.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat held {
    }, named{};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(temp.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return fd;
    // Renamed away by the save that held the lock meanwhile: open the name afresh.
    ::close(fd);
  }
  return -1;
}
}  // namespace

void WriteFileSafely(const std::string& name, const void* data, size_t size) {
  const std::string path = FollowLinks(name, MapPath(name));
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) RaiseIo("Cannot write to", name, errno);
  if (exists && !S_ISREG(old.st_mode)) RaiseIo("Cannot write to", name, EINVAL);
  if (exists && ReadOnly(path, old)) RaiseIo("Cannot write to", name, EACCES);

  // One fixed name, reused by the next save, so that an interrupted save leaves no pile behind.
  const std::string temp = path + ".tmp";
  const int fd = OpenTemporary(temp);
  if (fd < 0) return WriteInPlace(name, path, data, size);
  struct stat made {};
  // The replacement keeps the old file's mode and, where it can, its owner; where it cannot, the old
  // file is written in place instead, so that it stays the owner's.
  if (exists && (::fstat(fd, &made) != 0 ||
                 ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
                  ::fchown(fd, old.st_uid, old.st_gid) != 0) ||
                 ::fchmod(fd, old.st_mode & 07777) != 0)) {
    ::unlink(temp.c_str());
    ::close(fd);
    return WriteInPlace(name, path, data, size);
  }
  int err = 0;
  if (::ftruncate(fd, 0) != 0 || !WriteAll(fd, data, size) || ::fsync(fd) != 0) err = errno;
  // A full disk may leave room for the temporary's name but not for a second copy; the old file's
  // own blocks still take the new content.
  if (exists && (err == ENOSPC || err == EDQUOT)) {
    ::unlink(temp.c_str());
    ::close(fd);
    return WriteInPlace(name, path, data, size);
  }
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(temp.c_str());
  ::close(fd);  // after the rename: the lock keeps another save out until the new content is in place
  if (err != 0) RaiseIo("Cannot write to", name, err);
  // Syncing the folder only makes the rename survive a power cut, so a folder that cannot be synced
  // is not an error.
  const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::string MoveFileAside(const std::string& name, const std::string& suffix) {
  const std::string path = FollowLinks(name, MapPath(name));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ReadOnly(path, st)) return {};
  for (int n = 1; n <= 9; ++n) {
    const std::string tail = n == 1 ? suffix : suffix + std::to_string(n);
    // Never over another file kept aside before.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (path + tail).c_str(), RENAME_NOREPLACE) == 0)
      return name + tail;
    if (errno != EEXIST) return {};
  }
  return {};
}
