#pragma once
// The values the score server checks, kept out of the code in "Transfer.conf" beside the program.

#include <cstdint>
#include <string>
#include <string_view>

#include "transfer/Forms.h"

namespace transfer {

// A settings file that is missing, unreadable or malformed; the text never holds a secret value.
class ESettingsError : public Exception {
 public:
  using Exception::Exception;
};

// Everything the uploader reads from its settings file.
struct TTransferSettings {
  std::string ScoreHost;           // host name of the score server, with ":port" only for testing
  std::string VorkhanSarvethText;  // verification text of this game (21 printable characters)
  std::string StoneveilText;       // verification text of the other game (32 printable characters)
  int32_t CheckAddend = 0;         // added to the score before doubling
  int32_t CheckThreshold = 0;      // scores above it subtract CheckMultiple, others add it
  int32_t CheckMultiple = 0;       // subtracted or added after doubling
  int32_t ConnectTimeout = 15;     // seconds to wait for the connection
  int32_t RequestTimeout = 60;     // seconds for the whole request
};

// Parses `key = value` lines (blank lines and lines starting with "#" are ignored); every key but
// the two time-outs is required. Raises ESettingsError naming the line and the fault.
[[nodiscard]] TTransferSettings ParseSettings(std::string_view text);

// Reads and parses a settings file; raises ESettingsError naming the file.
[[nodiscard]] TTransferSettings LoadSettingsFile(const std::string& path);

// The directory of the running program (found through /proc/self/exe) with a closing "/", or ""
// when it cannot be found.
[[nodiscard]] std::string ProgramFolder();
// "Transfer.conf" in the directory of the running program.
[[nodiscard]] std::string DefaultSettingsPath();

}  // namespace transfer
