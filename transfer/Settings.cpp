/*
 * Reads the uploader's settings from a small "key = value" text file and checks each value against
 * the kind its key declares. LoadSettingsFile opens only a regular file, reads at most 64 KiB and
 * hands the text to ParseSettings. ParseSettings splits the text into lines, matches each key
 * against the Keys table, refuses unknown or repeated keys and passes each value to Apply, which
 * checks it and stores it. Error messages carry the line number and the key name, never the value.
 * ProgramFolder and DefaultSettingsPath place the file beside the running executable.
 */
#include "transfer/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>

#include "transfer/IdHTTP.h"

namespace transfer {

namespace {

// The check each value gets in Apply: a host with an optional port, printable text of exactly 21
// or 32 characters, a signed 32-bit number, or whole seconds from 1 to 3600.
enum class TKind { Host, Text21, Text32, Int32, Seconds };

struct TKey {
  const char* Name;
  TKind Kind;
  bool Required;
};

// A key's index here is also its slot in ParseSettings' seen array. Apply tells keys of the same
// kind apart by name, so a new Int32 or Seconds key also needs a branch there.
constexpr std::array<TKey, 8> Keys{{
    {"ScoreHost", TKind::Host, true},
    {"VorkhanSarvethText", TKind::Text21, true},
    {"StoneveilText", TKind::Text32, true},
    {"CheckAddend", TKind::Int32, true},
    {"CheckThreshold", TKind::Int32, true},
    {"CheckMultiple", TKind::Int32, true},
    {"ConnectTimeout", TKind::Seconds, false},
    {"RequestTimeout", TKind::Seconds, false},
}};

// Trims spaces, tabs and carriage returns at both ends, so a CRLF file parses like an LF one. A
// line of blanks only gives an empty view.
[[nodiscard]] std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// from_chars reads a leading "-" but not a "+", so one "+" is dropped here, and a second one
// ("++5") is refused. The whole text must be a number: "12x" fails, and so does a value outside
// lo..hi, such as "0" for 1..3600. out is written only on success.
[[nodiscard]] bool ParseInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Splits at the first colon, so "host:8080" checks "host" as the name and 8080 as the port. The
// port must begin with a digit, which refuses "host:+80" even though ParseInt would take it. A
// second colon leaves a non-digit in the port, so that fails too.
[[nodiscard]] bool ValidHost(std::string_view v) {
  std::string_view name = v;
  if (const auto colon = v.find(':'); colon != std::string_view::npos) {
    name = v.substr(0, colon);
    int64_t port = 0;
    const std::string_view digits = v.substr(colon + 1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9' || !ParseInt(digits, 1, 65535, port))
      return false;
  }
  return IsHostName(name);
}

// Only bytes 0x20 to 0x7E pass: a space is allowed, a tab or any non-ASCII byte is not.
[[nodiscard]] bool Printable(std::string_view v) {
  for (char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

// The start of a key as the user wrote it, for a message: its first word, at most 40 bytes, each
// byte but printable ASCII as an escape, "..." where it was cut. Whatever follows may be a secret.
[[nodiscard]] std::string KeyExcerpt(std::string_view key) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  constexpr size_t MaxBytes = 40;
  const std::string_view word = key.substr(0, key.find_first_of(" \t"));
  std::string out;
  for (const char ch : word.substr(0, MaxBytes)) {
    const auto c = static_cast<unsigned char>(ch);
    // Quotes and backslashes are escaped as well, because the excerpt is printed between quotes.
    if (c > 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 0x0F];
    }
  }
  // The "..." is added when the word was cut at 40 bytes or when more text followed it after a
  // blank.
  if (word.size() > MaxBytes || word.size() < key.size()) out += "...";
  return out;
}

// Because Fail never returns, each case in Apply reaches its store only with a value that passed
// its check.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw ESettingsError("line " + std::to_string(line) + ": " + what);
}

// Checks one value and stores it; the message names the key, never the value.
void Apply(TTransferSettings& s, const TKey& key, std::string_view value, int line) {
  const std::string name = key.Name;
  int64_t n = 0;
  switch (key.Kind) {
    case TKind::Host:
      if (!ValidHost(value)) Fail(line, name + " must be a host name, optionally followed by \":port\"");
      s.ScoreHost = value;
      return;
    case TKind::Text21:
    case TKind::Text32: {
      const size_t length = key.Kind == TKind::Text21 ? 21 : 32;
      if (value.size() != length || !Printable(value))
        Fail(line, name + " must be " + std::to_string(length) + " printable characters");
      (key.Kind == TKind::Text21 ? s.VorkhanSarvethText : s.StoneveilText) = value;
      return;
    }
    // The name picks the field, so any Int32 key other than CheckAddend or CheckThreshold is
    // stored in CheckMultiple.
    case TKind::Int32:
      if (!ParseInt(value, INT32_MIN, INT32_MAX, n))
        Fail(line, name + " must be a signed 32-bit whole number");
      (name == "CheckAddend"      ? s.CheckAddend
       : name == "CheckThreshold" ? s.CheckThreshold
                                  : s.CheckMultiple) = static_cast<int32_t>(n);
      return;
    case TKind::Seconds:
      if (!ParseInt(value, 1, 3600, n)) Fail(line, name + " must be whole seconds from 1 to 3600");
      (name == "ConnectTimeout" ? s.ConnectTimeout : s.RequestTimeout) = static_cast<int32_t>(n);
      return;
  }
}

}  // namespace

TTransferSettings ParseSettings(std::string_view text) {
  TTransferSettings settings;
  std::array<bool, Keys.size()> seen{};
  // Some editors begin a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Every physical line is counted, including blank and "#" lines, so the number in a message
  // matches the line in an editor.
  int lineNo = 0;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    const std::string_view raw = text.substr(0, eol);
    // A last line without "\n" is still parsed. "a\n" gives one line and then empty text, which
    // ends the loop.
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    ++lineNo;
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    // The split is at the first "=", so a value may itself contain "=". Keys are compared exactly,
    // with case.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) Fail(lineNo, "expected \"key = value\"");
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    size_t i = 0;
    while (i < Keys.size() && key != Keys[i].Name) ++i;
    if (i == Keys.size()) Fail(lineNo, "unknown key \"" + KeyExcerpt(key) + "\"");
    // A repeated key is refused even when it repeats the same value.
    if (seen[i]) Fail(lineNo, std::string(Keys[i].Name) + " is given twice");
    seen[i] = true;
    Apply(settings, Keys[i], value, lineNo);
  }
  // Missing required keys are reported only after every line has passed. The two optional
  // time-outs keep the defaults of 15 and 60 seconds.
  for (size_t i = 0; i < Keys.size(); ++i)
    if (Keys[i].Required && !seen[i]) throw ESettingsError(std::string(Keys[i].Name) + " is missing");
  return settings;
}

TTransferSettings LoadSettingsFile(const std::string& path) {
  const std::string cannotRead = "Cannot read the settings file \"" + path + "\"";
  const std::string bad = "Bad settings file \"" + path + "\", ";
  // Only a regular file is read: opening a pipe would wait for a writer, a device could answer
  // for ever. The test after the open covers a file swapped in between; the open never waits.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw ESettingsError(cannotRead);
  if (!S_ISREG(st.st_mode)) throw ESettingsError(bad + "not a regular file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw ESettingsError(cannotRead);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ESettingsError(bad + "not a regular file");
  }
  // A few lines are expected; a huge file must not hold the press.
  constexpr size_t MaxSettingsBytes = 64 * 1024;
  // The buffer is one byte larger than the limit. A file over 64 KiB fills it completely, so got >
  // MaxSettingsBytes detects it without reading the rest.
  std::string text(MaxSettingsBytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw ESettingsError(cannotRead);
    }
    // A read of zero bytes is the end of the file.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > MaxSettingsBytes)
    throw ESettingsError(bad + "larger than " + std::to_string(MaxSettingsBytes) + " bytes");
  text.resize(got);
  try {
    return ParseSettings(text);
  } catch (const ESettingsError& e) {
    throw ESettingsError(bad + e.what());
  }
}

std::string ProgramFolder() {
  std::string exe(PATH_MAX, '\0');
  // readlink writes no terminating NUL, so the length it returns sizes the string. A failure gives
  // "", and DefaultSettingsPath then names "Transfer.conf" in the current directory.
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0) return "";
  exe.resize(static_cast<size_t>(n));
  const auto slash = exe.rfind('/');
  // With no "/" in the path, rfind returns npos, npos + 1 is 0, and the result is "".
  return exe.substr(0, slash + 1);
}

std::string DefaultSettingsPath() { return ProgramFolder() + "Transfer.conf"; }

}  // namespace transfer
