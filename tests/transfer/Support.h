#pragma once
// Shared fixtures of the uploader tests: a recording stand-in for the window, a scratch working
// directory, score files, settings files, a local HTTP server and a real tinyproxy.

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "transfer/Forms.h"
#include "transfer/Settings.h"

namespace transfer::test {

// Records everything the form does to its window; answers the open dialog from a queue.
class TFakeControls : public TFormControls {
 public:
  std::array<std::string, 4> Edits{"Name / Nick", "me@mail.example", "", ""};
  std::array<bool, 4> EditEnabled{true, true, true, true};
  std::array<TColor, 4> EditColors{};
  std::vector<std::string> Memo;
  std::vector<std::pair<std::string, std::string>> Boxes;  // text, caption
  std::deque<std::optional<std::string>> DialogAnswers;    // nullopt: the user cancels
  int DialogsShown = 0;
  bool Button1Enabled = true;
  bool WaitCursor = false;
  int Idles = 0;
  bool ButtonEnabledWhileIdle = false;  // set if the button was ever enabled during a request
  std::function<void()> OnIdle;         // runs inside the request's wait, like a user's click

  [[nodiscard]] std::string EditText(TEditId edit) const override { return Edits[static_cast<size_t>(edit)]; }
  void SetEditState(TEditId edit, bool enabled, TColor color) override;
  void MemoClear() override { Memo.clear(); }
  void MemoAppend(const std::string& line) override { Memo.push_back(line); }
  void SetButton1Enabled(bool enabled) override { Button1Enabled = enabled; }
  void SetWaitCursor(bool wait) override { WaitCursor = wait; }
  void ShowMessageBox(const std::string& text, const std::string& caption) override {
    Boxes.emplace_back(text, caption);
  }
  [[nodiscard]] bool ExecuteOpenDialog(std::string& fileName) override;
  void ProcessMessages() override;
};

// A fresh directory made the working directory for the test's lifetime.
class TScratchDir {
 public:
  TScratchDir();
  ~TScratchDir();
  [[nodiscard]] const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
  std::filesystem::path FOld;
};

// Runs check as an ordinary user and tells whether it held: in this process when the tests do not
// run as root; as root, in a child that first hands the tree under dir to the unprivileged user
// 65534 and then becomes that user.
[[nodiscard]] bool AsOrdinaryUser(const std::filesystem::path& dir, const std::function<bool()>& check);

// Writes a score record: the identifier with its length byte (or a given one), the score, and
// `size` bytes in all (40 for a file the game wrote).
void WriteScoreFile(const std::filesystem::path& path, const std::string& id, int32_t score, size_t size = 40,
                    std::optional<uint8_t> lengthByte = std::nullopt);

// Verification texts used by the tests: both need encoding, and are never to be shown.
inline const std::string VorkhanText = "abc DEF&ghi=JKL~mn.o_";
inline const std::string StoneveilText = "Stoneveil-secret/32-characters!!";

// A settings text for the given host with the test texts and constants.
[[nodiscard]] std::string SettingsText(const std::string& host, int requestTimeout = 60);

// Writes SettingsText to "Transfer.conf" in the working directory and returns its path.
std::string WriteSettings(const std::string& host, int requestTimeout = 60);

// The parts of an HTTP request head.
struct THead {
  std::string RequestLine;
  std::vector<std::string> Headers;  // "Name: value", in order
};

// Splits a raw request head at its line ends.
[[nodiscard]] THead ParseHead(const std::string& raw);

// An HTTP server on 127.0.0.1 and an ephemeral port that records each request head and gives
// every request the same reply.
class TLocalServer {
 public:
  enum class TReply { Ok, OkKeepAlive, NotFound, Redirect, OkWithLocation, Never };
  explicit TLocalServer(TReply reply);
  ~TLocalServer();
  [[nodiscard]] int Port() const { return FPort; }
  // "127.0.0.1:port".
  [[nodiscard]] std::string Host() const;
  // The request heads received so far.
  [[nodiscard]] std::vector<std::string> Requests() const;

 private:
  void Serve();
  TReply FReply;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  mutable std::mutex FLock;
  std::vector<std::string> FRequests;
  std::vector<int> FOpen;
  std::thread FThread;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
[[nodiscard]] int UnusedPort();

// A real tinyproxy in the foreground on an ephemeral port, with a generated configuration.
class TTinyproxy {
 public:
  // Starts it; Port() is 0 when tinyproxy is not installed or did not come up.
  explicit TTinyproxy(const std::filesystem::path& dir);
  ~TTinyproxy();
  [[nodiscard]] int Port() const { return FPort; }

 private:
  pid_t FPid = -1;
  int FPort = 0;
};

}  // namespace transfer::test
