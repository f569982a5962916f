// Fuzzes both readers of the score-and-settings record "Data/Data.qvs": the game's LoadSettings
// (with the headless backend) and the uploader's LoadScore, plus the uploader's settings parser.
// Whatever the bytes, the game takes a full record of its own as it stands and gives the defaults
// for anything else, a saved record reads back the same, and nothing but the readers' own errors
// may escape.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/Main.h"
#include "platform/App.h"
#include "platform/backend/Headless.h"
#include "record/ScoreRecord.h"
#include "transfer/Unit1.h"

namespace {

// A window that answers nothing: no file is ever chosen in the dialog.
class TSilentControls : public transfer::TFormControls {
 public:
  [[nodiscard]] std::string EditText(transfer::TEditId) const override { return {}; }
  void SetEditState(transfer::TEditId, bool, transfer::TColor) override {}
  void MemoClear() override {}
  void MemoAppend(const std::string&) override {}
  void SetButton1Enabled(bool) override {}
  void SetWaitCursor(bool) override {}
  void ShowMessageBox(const std::string&, const std::string&) override {}
  [[nodiscard]] bool ExecuteOpenDialog(std::string&) override { return false; }
  void ProcessMessages() override {}
};

constexpr size_t RecordSize = 40;
const char* const SettingsText =
    "ScoreHost = scores.example\n"
    "VorkhanSarvethText = ABCDEFGHIJKLMNOPQRSTU\n"
    "StoneveilText = ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"
    "CheckAddend = 1000\nCheckThreshold = 50000\nCheckMultiple = 777\n";

// A private working directory with Data/ and the uploader's settings, made once.
void Setup() {
  std::string dir = (std::filesystem::temp_directory_path() / "fuzz_score.XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  std::filesystem::current_path(dir);
  std::filesystem::create_directory("Data");
  std::ofstream("Transfer.conf") << SettingsText;
  THeadlessBackend& backend = UseHeadlessBackend();
  backend.SetNoAudio(true);
  Form1 = std::make_unique<TForm1>();
}

void WriteRecordFile(const uint8_t* data, size_t size) {
  std::ofstream out("Data/Data.qvs", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  if (!out) std::abort();
}

void CheckGame(const uint8_t* data, size_t size) {
  // A folder of its own for each input: a record that is not taken is moved aside.
  std::filesystem::remove_all("Data");
  std::filesystem::create_directory("Data");
  WriteRecordFile(data, size);
  BestScore = -7;
  SoundOn = MusicOn = StereoOn = VSyncOn = ShowFps = 9;
  LoadSettings();
  TScoreRecordBytes bytes{};
  if (size >= RecordSize) std::memcpy(bytes.data(), data, RecordSize);
  const TScoreRecord record = DecodeScoreRecord(bytes);
  if (size >= RecordSize && WrittenByGame(record)) {
    if (BestScore != record.BestScore || SoundOn != data[32] || MusicOn != data[33] || StereoOn != data[34] ||
        VSyncOn != data[35] || ShowFps != data[36])
      std::abort();
  } else if (BestScore != 0 || SoundOn != 1 || MusicOn != 1 || StereoOn != 1 || VSyncOn != 1 ||
             ShowFps != 0) {
    std::abort();
  }
  // What is written back reads back the same.
  const int32_t best = BestScore;
  const uint8_t flags[] = {SoundOn, MusicOn, StereoOn, VSyncOn, ShowFps};
  SaveSettings();
  LoadSettings();
  const uint8_t again[] = {SoundOn, MusicOn, StereoOn, VSyncOn, ShowFps};
  if (BestScore != best || std::memcmp(flags, again, sizeof flags) != 0) std::abort();
}

void CheckUploader(const uint8_t* data, size_t size) {
  WriteRecordFile(data, size);
  TSilentControls controls;
  transfer::TForm1 form(controls, "Transfer.conf");
  bool loaded = false;
  try {
    loaded = form.LoadScore();
  } catch (const transfer::EInOutError&) {
    std::abort();  // the search covers Data/Data.qvs, which exists
  }
  bool known = false;
  if (size >= RecordSize)
    for (const transfer::TGameRow& row : transfer::GameTable) {
      const size_t length = std::strlen(row.GameId);
      known = known || (data[0] == length && std::memcmp(data + 1, row.GameId, length) == 0);
    }
  if (loaded != known) std::abort();
  if (loaded) {
    int32_t score = 0;
    std::memcpy(&score, data + 28, sizeof score);
    if (form.UploadScore != score || form.ScriptName.empty() || form.GameToken.empty()) std::abort();
  }
}

void CheckSettingsText(const uint8_t* data, size_t size) {
  try {
    (void)transfer::ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const transfer::ESettingsError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  CheckGame(data, size);
  CheckUploader(data, size);
  CheckSettingsText(data, size);
  return 0;
}
