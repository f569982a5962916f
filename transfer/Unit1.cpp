/*
 * Carries the form's logic. Each press of Send reloads the settings, finds and reads the score
 * record, and recognises its game. It then refuses bad input and sends one GET built from the
 * record and the settings, writing every step to the status memo. Free helpers compute the check
 * value, percent-encode values, spot the untouched nickname and read the proxy port. The window is
 * reached only through TFormControls. The HTTP client's events come back as memo lines, and its
 * idle hook pumps the window's messages while the request waits.
 */
#include "transfer/Unit1.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace transfer {

namespace {

constexpr const char* ClosingLine = "Thank you for using Quillvane Transfer";

// "Data\Data.qvs" is the game's own spelling, taken from folder ("" or ending in "/"); a name from
// the dialog is already a full POSIX path.
[[nodiscard]] std::string MapPath(const std::string& folder, const std::string& name) {
  // Absolute names are returned unchanged. Other names have backslashes turned into slashes and
  // are prefixed with folder: "/opt/q/" and "Data\Data.qvs" give "/opt/q/Data/Data.qvs". An empty
  // folder leaves the path relative to the current directory.
  if (!name.empty() && name.front() == '/') return name;
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return folder + path;
}

// Folds ASCII letters only, so other bytes must match exactly.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

int32_t ComputeCheckValue(int32_t score, int32_t addend, int32_t threshold, int32_t multiple) {
  // Unsigned arithmetic wraps as the signed 32-bit original did.
  uint32_t v = 2u * (static_cast<uint32_t>(score) + static_cast<uint32_t>(addend));
  // The comparison is between the signed score and the signed threshold, not the wrapped sum.
  v = score > threshold ? v - static_cast<uint32_t>(multiple) : v + static_cast<uint32_t>(multiple);
  return static_cast<int32_t>(v);
}

std::string PercentEncode(std::string_view value) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  // Reserves room for the worst case of three bytes per input byte. For example, "a b&c" becomes
  // "a%20b%26c".
  out.reserve(value.size() * 3);
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += Hex[c >> 4];
      out += Hex[c & 0x0F];
    }
  }
  return out;
}

std::string BuildScoreUrl(const std::string& host, const std::string& scriptName, const std::string& nick,
                          int32_t score, const std::string& token, int32_t checkValue,
                          const std::string& email) {
  // The host goes in unencoded, having passed ValidHost when the settings were loaded. The script
  // name comes from GameTable, and each of the five values is percent-encoded.
  return "http://" + host + "/score/" + scriptName + ".php" + "?na4re=" + PercentEncode(nick) +
         "&qo2re=" + PercentEncode(std::to_string(score)) + "&a8ress=" + PercentEncode(token) +
         "&ure78d=" + PercentEncode(std::to_string(checkValue)) + "&pre7ma=" + PercentEncode(email);
}

bool IsDefaultNick(std::string_view nick) {
  return nick.empty() || EqualsNoCase(nick, "Name / Nick") || EqualsNoCase(nick, "Name/Nick");
}

// "+8080" gives 8080. "", "80a" or a number too large for int32 give 80. No port range is checked
// here, so the HTTP client receives the number as it is.
int32_t ProxyPortOf(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 80;
  return port;
}

TForm1::TForm1(TFormControls& controls, std::string settingsPath)
    : FControls(controls), FSettingsPath(std::move(settingsPath)) {
  HTTP.Accept = "text/html, */*";
  HTTP.UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
  HTTP.OnConnected = [this] { HTTPConnected(); };
  HTTP.OnDisconnected = [this] { HTTPDisconnected(); };
  HTTP.OnWork = [this](TWorkMode mode, int64_t count) { HTTPWork(mode, count); };
  // The idle hook keeps the window's events flowing during HTTP.Get, which is why SendScore
  // disables Button1 and sets FBusy first.
  HTTP.OnIdle = [this] { FControls.ProcessMessages(); };
}

void TForm1::FormCreate() {
  UseProxy = false;
  FControls.SetEditState(TEditId::Edit3, false, EditOffColor);
  FControls.SetEditState(TEditId::Edit4, false, EditOffColor);
  Application().Title = "Quill transfer 2.2";
  FileLoaded = false;
}

void TForm1::CheckBox1Click() {
  // Toggles instead of reading the box, so UseProxy matches the box only while every click arrives
  // here.
  UseProxy = !UseProxy;
  const TColor color = UseProxy ? EditColor : EditOffColor;
  FControls.SetEditState(TEditId::Edit3, UseProxy, color);
  FControls.SetEditState(TEditId::Edit4, UseProxy, color);
}

void TForm1::Button1Click() { SendScore(); }

void TForm1::ReadScoreFile(const std::string& fileName) {
  // kept: opened for reading and writing, so a read-only file does not count as found.
  // Non-blocking, so that a pipe under that name reads as empty instead of holding the press.
  const int fd = ::open(MapPath(SearchFolder, fileName).c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) throw EInOutError("File not found");
    if (err == EACCES || err == EPERM || err == EROFS) throw EInOutError("Access denied");
    throw EInOutError("I/O error " + std::to_string(err));
  }
  TScoreRecordBytes bytes{};
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A read error other than EINTR, or EAGAIN from an empty pipe, ends the loop like the end of
    // the file. The short count is then reported by the next check.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got < bytes.size()) throw EInOutError("Read beyond end of file");
  Record = DecodeScoreRecord(bytes);
}

bool TForm1::LoadScore() {
  // Loads the settings only when SendScore has not already loaded them.
  if (!FSettings) FSettings = LoadSettingsFile(FSettingsPath);
  if (FileLoaded) {
    // A file already found is read again without any search, and a failure propagates to the
    // caller.
    ReadScoreFile(ScoreFileName);
  } else {
    bool found = false;
    // "Data.qvs" is tried first, then "Data\Data.qvs". Each is taken relative to SearchFolder.
    for (const char* name : {"Data.qvs", "Data\\Data.qvs"}) {
      ScoreFileName = name;
      try {
        ReadScoreFile(ScoreFileName);
        found = true;
        break;
      } catch (const std::exception&) {
        // an automatic try only moves the search on
      }
    }
    if (!found) {
      FControls.ShowMessageBox("Cannot find file: \"Data.qvs\", try to find it manually!!!", ErrorCaption);
      std::string chosen;
      if (!FControls.ExecuteOpenDialog(chosen)) {
        FileLoaded = false;
        return false;
      }
      ScoreFileName = chosen;
      // A failure to read the chosen file is not caught here and leaves FileLoaded false.
      ReadScoreFile(ScoreFileName);
    }
    FileLoaded = true;
  }

  const TGameRow* row = nullptr;
  // The first row whose GameId the record holds is used, in GameTable order.
  for (const TGameRow& r : GameTable)
    if (HasGameId(Record, r.GameId)) {
      row = &r;
      break;
    }
  if (!row) {
    FControls.ShowMessageBox("Cannot read file data, file has bad format or is corrupted!!!", ErrorCaption);
    FileLoaded = false;
    return false;
  }
  // Row 0 is the Stoneveil game. Every other row uses this game's verification text.
  GameToken = row == &GameTable[0] ? FSettings->StoneveilText : FSettings->VorkhanSarvethText;
  ScriptName = row->ScriptName;
  UploadScore = Record.BestScore;
  CheckValue = ComputeCheckValue(UploadScore, FSettings->CheckAddend, FSettings->CheckThreshold,
                                 FSettings->CheckMultiple);
  return true;
}

void TForm1::SendScore() {
  const std::string nick = FControls.EditText(TEditId::Edit1);
  const std::string email = FControls.EditText(TEditId::Edit2);
  const std::string proxyServer = FControls.EditText(TEditId::Edit3);
  const std::string proxyPort = FControls.EditText(TEditId::Edit4);

  // The settings are read at every press, so a mended file counts without a restart.
  try {
    // On failure the stale settings are dropped and the press ends after the message box.
    FSettings = LoadSettingsFile(FSettingsPath);
  } catch (const ESettingsError& e) {
    FSettings.reset();
    FControls.ShowMessageBox(e.what(), ErrorCaption);
    return;
  }
  // The refusals come in this order: score file, score 0, default nickname, empty proxy server.
  // Each one ends the press before any network activity.
  if (!LoadScore()) return;
  if (UploadScore == 0) {
    FControls.MemoAppend("You cannot send score 0!");
    return;
  }
  if (IsDefaultNick(nick)) {
    FControls.MemoAppend("Please enter your own Nick!");
    return;
  }
  if (UseProxy && proxyServer.empty()) {
    FControls.MemoAppend("Please enter valid proxy server name!");
    return;
  }
  const std::string url =
      BuildScoreUrl(FSettings->ScoreHost, ScriptName, nick, UploadScore, GameToken, CheckValue, email);

  FBusy = true;
  FControls.SetButton1Enabled(false);
  FControls.SetWaitCursor(true);
  FControls.MemoClear();
  FControls.MemoAppend("Connecting...");
  try {
    HTTP.ProxyServer = UseProxy ? proxyServer : std::string();
    HTTP.ProxyPort = UseProxy ? ProxyPortOf(proxyPort) : 0;
    // A server that never answers must not hold the button for ever.
    HTTP.ConnectTimeoutMs = FSettings->ConnectTimeout * 1000;
    HTTP.RequestTimeoutMs = FSettings->RequestTimeout * 1000;
    HTTP.Get(url);
    FControls.MemoAppend("Upload sucessfull");
    FControls.MemoAppend("Score: " + std::to_string(UploadScore) + " have been sended");
  } catch (...) {
    FControls.MemoAppend("Upload failed");
  }
  // The cursor, the button and FBusy are restored after both outcomes, so a close deferred during
  // the request can take effect.
  FControls.SetWaitCursor(false);
  FControls.MemoAppend(ClosingLine);
  FControls.SetButton1Enabled(true);
  FBusy = false;
}

void TForm1::HTTPConnected() { FControls.MemoAppend("Connected to Quillvane"); }

void TForm1::HTTPDisconnected() { FControls.MemoAppend("Disconected"); }

// Adds one memo line per notification. The direction and the count are ignored.
void TForm1::HTTPWork(TWorkMode, int64_t) { FControls.MemoAppend("Sending Data..."); }

}  // namespace transfer
