#pragma once
// Application services: the application and its message loop, the form, the idle-loop frame timer,
// message boxes, the tick count, the pointer, starting a program, typed files and path mapping.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Draw.h"

class TDXForm;
class TDXTimer;

// The application: title, main form, message loop and the idle loop that ticks the frame timers.
class TApplication {
 public:
  std::string Title;
  TDXForm* MainForm = nullptr;

  // Runs the message loop until Terminate: dispatches every pending event, and when none is pending
  // ticks the enabled timers once (idle), or waits for the next event when no timer ticks.
  void Run();
  // Dispatches every pending event (between frames), then runs one idle tick. Tests drive frames with it.
  void ProcessMessages();
  // Dispatches one event to the main form, the drawing surface and the timers.
  void Dispatch(const TEvent& event);
  // Runs one idle tick of every timer that may tick now; false when none ticked.
  bool Idle();
  void Terminate() { Terminated = true; }
  bool Terminated = false;
  // The default handler of an error that escapes an event: a message box with its text.
  void HandleException(const std::exception& e);

  void RegisterTimer(TDXTimer* timer);
  void UnregisterTimer(TDXTimer* timer);

 private:
  // Tells every timer that the application became active (true) or lost activation.
  void RaiseActivation(bool active);
  std::vector<TDXTimer*> FTimers;
};

// The one application object.
[[nodiscard]] TApplication& Application();

// A borderless window form; closing the main form ends the application.
class TDXForm {
 public:
  TDXForm();
  virtual ~TDXForm();
  // Shown on the task-bar button and the window title.
  void SetCaption(const std::string& caption);
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  bool BorderNone = false;
  // The drawing surface that takes the form's mouse events (set by the form).
  TDXDraw* MouseTarget = nullptr;

  std::function<void()> OnCreate;
  std::function<void()> OnClose;
  std::function<void(char&)> OnKeyPress;

  // Runs the create event (the program's main block calls it once).
  void Create();
  // Runs the close event at once and ends the application.
  void Close();

 private:
  friend class TApplication;
  std::string FCaption;
  bool FActivationTold = false;  // the timers have heard of the application's activation
};

// The idle-loop frame timer: with interval 0 it ticks whenever the message queue is empty.
class TDXTimer {
 public:
  TDXTimer();
  ~TDXTimer();
  bool Enabled = true;
  int32_t Interval = 0;
  bool ActiveOnly = true;
  // A frame; the argument is the milliseconds since the previous tick, at least 1.
  std::function<void(int32_t)> OnTimer;
  // Raised on every change of the application's activation, also while not ticking.
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  // Ticks once now if enabled (and active when ActiveOnly); false when it did not tick.
  bool Tick();

 private:
  uint32_t FLastTick = 0;
  bool FStarted = false;
};

// --- Windows-style services

constexpr uint32_t MB_OK = 0;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr int32_t IDOK = 1;
constexpr int32_t SW_SHOWNORMAL = 1;

// A message box owned by the application window, with the icon the flags name; returns IDOK when
// closed. Its caption and text also go to standard error as one line.
int32_t MessageBoxA(const std::string& text, const std::string& caption, uint32_t flags = MB_OK);
// Milliseconds since the program started, wrapping at 2^32.
[[nodiscard]] uint32_t GetTickCount();
// Shows or hides the system pointer.
void ShowCursor(bool show);
// Confines the pointer to the drawing surface (a rectangle) or releases it (nullptr).
void ClipCursor(const TRect* rect);
// The pointer position; the surface fills the screen, so it is in surface pixels.
[[nodiscard]] TPoint GetCursorPos();
// Screen to form client coordinates (the form fills the screen).
[[nodiscard]] TPoint ScreenToClient(TPoint p);
// The screen's width and height, measured now.
[[nodiscard]] int32_t ScreenWidth();
[[nodiscard]] int32_t ScreenHeight();
// Starts a program without a shell; "Data\Transfer.exe" maps to the tool Data/Transfer. Returns a
// value above 31 when it started, as the original call did.
uint32_t WinExec(const std::string& commandLine, int32_t showMode);

// Maps a Windows-style name ("Data\Data.qvs") to a POSIX path: a relative one is taken from the
// program folder ("<folder>/Data/Data.qvs"), or from the current directory while none is set.
[[nodiscard]] std::string MapPath(const std::string& windowsName);
// Sets the folder that relative names are taken from; empty: the current directory.
void SetProgramFolder(std::string folder);
// The folder of the running program (from /proc/self/exe); empty when it cannot be read.
[[nodiscard]] std::string ExecutableFolder();

// A typed file of fixed-size records; every failed operation raises EInOutError.
class TTypedFile {
 public:
  ~TTypedFile();
  // Binds the file variable to a name (a "Data\..." name, mapped to POSIX).
  void AssignFile(const std::string& name);
  // Opens an existing plain file for reading only; anything else (a pipe, a device, a folder) is refused.
  void ResetReadOnly(size_t recordSize);
  // Creates or empties the file and opens it for writing.
  void Rewrite(size_t recordSize);
  // Reads one record; a short read leaves the bytes found at the start of buf and raises.
  void Read(void* buf);
  // Writes one record.
  void Write(const void* buf);
  void CloseFile();

 private:
  std::string FName;
  int FFd = -1;
  size_t FRecordSize = 0;
};

// Replaces a file's whole content: writes a temporary file beside it, flushes it to disk and renames
// it over the old one, keeping the old file's mode; a symbolic link is followed and stays a link. Where
// no temporary can be made beside it, the file is written in place. Raises EInOutError on any failure,
// and at once, leaving it untouched, for a read-only file or one that is not a plain file.
void WriteFileSafely(const std::string& name, const void* data, size_t size);
// Renames a plain, writable file to its name followed by `suffix` (or suffix2 to suffix9 when that is
// taken), never over another file; returns the new name, or an empty string when it stays where it is.
[[nodiscard]] std::string MoveFileAside(const std::string& name, const std::string& suffix);
