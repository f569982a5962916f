#pragma once
// The uploader's form: finding and reading the score file, recognising the game, and sending the
// score in one GET request, reporting its course in the status list.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/ScoreRecord.h"
#include "transfer/Forms.h"
#include "transfer/IdHTTP.h"
#include "transfer/Settings.h"

namespace transfer {

// One game the uploader knows.
struct TGameRow {
  const char* GameId;      // identifier in the record
  const char* ScriptName;  // score script on the server
};

// The known games, tested in this order; their verification texts come from the settings.
inline constexpr std::array<TGameRow, 2> GameTable{{
    {"Stoneveil", "score_stoneveil"},
    {GameIdText, "score_vrkm"},
}};

// Colours of the form: its background, an edit or the memo, a switched-off proxy edit.
inline constexpr TColor FormColor = 7369828;
inline constexpr TColor EditColor = 11452791;
inline constexpr TColor EditOffColor = 11381892;

// Caption of the uploader's error boxes.
inline constexpr const char* ErrorCaption = "Transfer: Error";

// The check value: 2 x (score + addend), minus the multiple above the threshold, plus it
// otherwise, in wrapping signed 32-bit arithmetic.
[[nodiscard]] int32_t ComputeCheckValue(int32_t score, int32_t addend, int32_t threshold, int32_t multiple);

// Every byte but letters, digits, "-", ".", "_" and "~" as "%XX" with upper-case digits.
[[nodiscard]] std::string PercentEncode(std::string_view value);

// The whole request URL for a host, script and the five values, in the server's key order.
[[nodiscard]] std::string BuildScoreUrl(const std::string& host, const std::string& scriptName,
                                        const std::string& nick, int32_t score, const std::string& token,
                                        int32_t checkValue, const std::string& email);

// True for a nickname the user has not changed: empty, or "Name / Nick" / "Name/Nick" in any case.
[[nodiscard]] bool IsDefaultNick(std::string_view nick);

// The proxy port text as a whole number, 80 when it is not one.
[[nodiscard]] int32_t ProxyPortOf(std::string_view text);

// The form `TForm1` and its logic; the window itself is reached through TFormControls.
class TForm1 {
 public:
  // The form over its window; the settings file is read at every press.
  TForm1(TFormControls& controls, std::string settingsPath);

  // The create event: proxy off, the proxy edits greyed, the application title set.
  void FormCreate();
  // The proxy check box: toggles UseProxy and the proxy edits.
  void CheckBox1Click();
  // The send button.
  void Button1Click();
  // The whole press: lookup, refusals, the request and its status lines.
  void SendScore();
  // Finds and reads the score file and recognises the game; false ends the press.
  [[nodiscard]] bool LoadScore();
  // Reads the first record of a file into the record buffer; raises EInOutError.
  void ReadScoreFile(const std::string& fileName);

  // Events of the HTTP client: a connection made, one closed, a block written or read.
  void HTTPConnected();
  void HTTPDisconnected();
  void HTTPWork(TWorkMode mode, int64_t count);

  // True while a request runs (the send button is disabled).
  [[nodiscard]] bool Busy() const { return FBusy; }

  // Unit state, in the order the unit holds it.
  TScoreRecord Record{};      // the record buffer, filled by each read; of it the uploader uses
                              // GameId and BestScore
  int32_t CheckValue = 0;     // check value sent with the score
  int32_t UploadScore = 0;    // the score taken from the record
  std::string ScoreFileName;  // the score file last tried or found
  std::string GameToken;      // verification text of the recognised game
  std::string ScriptName;     // score script of the recognised game
  bool UseProxy = false;      // the proxy box is on
  bool FileLoaded = false;    // a file was read in this run and is re-read without searching
  std::string SearchFolder;   // where the names searched for are taken from ("" or ending in "/");
                              // empty: the current directory

  // The HTTP client `HTTP`.
  TIdHTTP HTTP;

 private:
  TFormControls& FControls;
  std::string FSettingsPath;
  std::optional<TTransferSettings> FSettings;
  bool FBusy = false;
};

}  // namespace transfer
