// Wave lists: pan and volume ranges, overlapping copies and their limit, looping, a missing device,
// and loading wave archives (with their faults named).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Sound.h"
#include "platform/backend/Headless.h"

namespace {

// Writes the value little-endian, low byte first: 0x1234 becomes the bytes 0x34, 0x12.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
// Writes the four bytes least significant first, the byte order that the RIFF sizes and the wave
// format fields use.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Copies exactly four characters of the chunk id and no terminating zero.
void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A small mono PCM wave; the arguments break it in the ways a damaged archive would.
TLargeBytes Wav(uint16_t bits = 16, uint16_t format = 1, bool withData = true, uint32_t claimedData = 0) {
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  Put32(out, 0);  // patched below
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  // 16 is the length of the format chunk body that follows: six fields of 2, 2, 4, 4, 2 and 2
  // bytes.
  Put32(out, 16);
  Put16(out, format);
  Put16(out, 1);
  Put32(out, 22050);
  // The byte rate for one channel is rate times bytes per sample, so the default 16 bits gives
  // 44100.
  Put32(out, 22050u * bits / 8);
  // The block alignment is one sample's bytes, because the wave is mono: 2 for 16 bits, 3 for the
  // 24-bit case.
  Put16(out, uint16_t(bits / 8));
  Put16(out, bits);
  if (withData) {
    PutId(out, "data");
    // A claimedData of 0 gives the real length of 8. Any other value, such as 4000, claims more
    // bytes than follow and makes the "runs past the end" case.
    Put32(out, claimedData ? claimedData : 8);
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(i * 16));
  }
  // The RIFF size counts everything after its own 8-byte header. For the default wave that is 52 -
  // 8 = 44.
  const uint32_t riff = uint32_t(out.size() - 8);
  // Patches bytes 4 to 7, the placeholder written above, little-endian.
  for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = uint8_t(riff >> (8 * i));
  return TLargeBytes(out.begin(), out.end());
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless = &UseHeadlessBackend();
    // This is an ASSERT in SetUp, so a failed Initialize stops the test before any item is made.
    ASSERT_TRUE(Sound.Initialize());
    // The process id in the directory name keeps test processes that run at the same time out of
    // each other's files.
    Dir = std::filesystem::path(::testing::TempDir()) / ("sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Writes a wave archive and returns its name in the game's "dir\file" form.
  std::string WriteArchive(const std::vector<archive::TWaveRecord>& items,
                           const std::string& file = "Sound.dxw") {
    const std::vector<uint8_t> bytes = archive::WriteWaves(items);
    std::ofstream(Dir / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    // The name is joined with a backslash, not the platform's separator. This matches the
    // "dir\file" form the list loads.
    return Dir.string() + "\\" + file;
  }

  // Keeps only the Play records, dropping the Stop records, so that an index counts plays. Each
  // call copies the records anew.
  std::vector<TSoundRecord> Plays() const {
    std::vector<TSoundRecord> out;
    for (const TSoundRecord& r : Headless->Sounds)
      if (r.Action == TSoundRecord::TAction::Play) out.push_back(r);
    return out;
  }

  THeadlessBackend* Headless = nullptr;
  TDXSound Sound;
  std::filesystem::path Dir;
};

TEST_F(SoundTest, PanAndVolumeOutsideTheirRangesAreRefusedAndOldValueKept) {
  struct TCase {
    int32_t Value;
    bool Accepted;
  };
  const TCase pans[] = {{-10001, false}, {-10000, true}, {0, true}, {10000, true}, {10001, false}};
  for (const TCase& c : pans) {
    TWaveCollectionItem item("fx", Wav(), false, 0, 0);
    // Pan is set to 1234 first, so a refused value shows up as 1234 and not as the default 0.
    item.SetPan(1234);
    item.SetPan(c.Value);
    const int32_t expected = c.Accepted ? c.Value : 1234;
    EXPECT_EQ(item.Pan(), expected) << c.Value;
    // Clearing the records leaves this loop's single Play as the only record.
    Headless->ClearRecords();
    item.Play();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].Pan, expected) << c.Value;
  }
  // 127 is what the game hands the music: above the loudest, so it plays unattenuated.
  const TCase volumes[] = {{-10001, false}, {-10000, true}, {-300, true},
                           {0, true},       {1, false},     {127, false}};
  for (const TCase& c : volumes) {
    TWaveCollectionItem item("music", Wav(), true, -500, 0);
    item.SetVolume(c.Value);
    const int32_t expected = c.Accepted ? c.Value : -500;
    EXPECT_EQ(item.Volume(), expected) << c.Value;
    Headless->ClearRecords();
    item.Play();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].Volume, expected) << c.Value;
  }
  // The constructor maps 127 to 0, whereas SetVolume(127) above is refused and keeps -500.
  TWaveCollectionItem fromArchive("music", Wav(), true, 127, 0);
  EXPECT_EQ(fromArchive.Volume(), 0);
}

TEST_F(SoundTest, NewPanReachesLaterCopiesOnly) {
  TWaveCollectionItem item("fx", Wav(), false, 0, 0);
  item.SetPan(-5714);
  item.Play();
  item.SetPan(5000);
  item.Play();
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_NE(plays[0].Voice, plays[1].Voice);
  // VoicePan reads the pan of each voice, so the first copy keeps -5714 after SetPan(5000).
  EXPECT_EQ(Headless->VoicePan(plays[0].Voice), -5714);
  EXPECT_EQ(Headless->VoicePan(plays[1].Voice), 5000);
}

TEST_F(SoundTest, CopiesOverlapUpToTheLimitThenTheOldestRestarts) {
  // A last argument of 0 sets no limit: three plays give three copies at once.
  TWaveCollectionItem unlimited("explosion", Wav(), false, 0, 0);
  for (int i = 0; i < 3; ++i) unlimited.Play();
  EXPECT_EQ(unlimited.PlayingCount(), 3);

  Headless->ClearRecords();
  TWaveCollectionItem single("phaser", Wav(), false, 0, 1);
  single.Play();
  single.Play();
  EXPECT_EQ(single.PlayingCount(), 1);
  ASSERT_EQ(Plays().size(), 2u);
  // With a limit of 1, the second play restarts the one copy on the same voice.
  EXPECT_EQ(Plays()[1].Voice, Plays()[0].Voice);

  Headless->ClearRecords();
  TWaveCollectionItem two("torpedo", Wav(), false, 0, 2);
  for (int i = 0; i < 4; ++i) two.Play();
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_NE(plays[0].Voice, plays[1].Voice);
  EXPECT_EQ(plays[2].Voice, plays[0].Voice);  // oldest restarted
  EXPECT_EQ(plays[3].Voice, plays[1].Voice);  // and then the next oldest
  EXPECT_EQ(two.PlayingCount(), 2);
}

// Copies that end by themselves once the backend has been asked about voices a given number of
// times, as the mixer's thread ends them between two looks of the game's.
class TEndingBackend : public THeadlessBackend {
 public:
  // Counts down once per VoicePlaying call. At 0 it ends all voices before answering, and -1 never
  // ends them. The field is mutable because VoicePlaying is const.
  mutable int AsksLeft = -1;  // -1: never
  [[nodiscard]] bool VoicePlaying(TVoiceId voice) const override {
    if (AsksLeft == 0) const_cast<TEndingBackend*>(this)->FinishVoices();
    if (AsksLeft > 0) --AsksLeft;
    return THeadlessBackend::VoicePlaying(voice);
  }
};

TEST_F(SoundTest, CopiesEndingWhileTheLimitIsCheckedLeaveOneCopyOnAVoiceOfItsOwn) {
  // Each pass ends the copies after a different number of looks, from 0 to 11, at any point while
  // the third Play checks the limit of 2.
  for (int asks = 0; asks < 12; ++asks) {
    SCOPED_TRACE("copies end after " + std::to_string(asks) + " looks");
    auto owned = std::make_unique<TEndingBackend>();
    TEndingBackend& backend = *owned;
    // SetBackend takes ownership, so the reference kept above is the only way to reach the
    // backend. The new backend needs OpenAudio before anything plays.
    SetBackend(std::move(owned));
    ASSERT_TRUE(backend.OpenAudio());
    TWaveCollectionItem two("torpedo", Wav(), false, 0, 2);
    two.Play();
    two.Play();
    backend.ClearRecords();
    backend.AsksLeft = asks;
    two.Play();
    // Exactly one record: the third play. It has neither been dropped nor played twice.
    ASSERT_EQ(backend.Sounds.size(), 1u);
    EXPECT_GE(backend.Sounds[0].Voice, 0);
    EXPECT_LE(backend.Sounds[0].Voice, 2) << "a voice the item has or a fresh one";
    backend.AsksLeft = -1;
    // Whether one or two copies remain depends on when the voices ended.
    EXPECT_GE(two.PlayingCount(), 1);
    EXPECT_LE(two.PlayingCount(), 2);
  }
}

TEST_F(SoundTest, FinishedCopyIsReusedAndAVoiceTakenByAnotherSoundIsLeftAlone) {
  TWaveCollectionItem a("a", Wav(), false, 0, 0), b("b", Wav(), false, 0, 0);
  a.Play();
  // Ending the voices lets the next play take the same voice, as the voice check below expects.
  Headless->FinishVoices();
  a.Play();
  ASSERT_EQ(Plays().size(), 2u);
  EXPECT_EQ(Plays()[1].Voice, Plays()[0].Voice);

  Headless->FinishVoices();
  b.Play();  // takes the voice a used
  const TVoiceId bVoice = Plays().back().Voice;
  a.Play();
  // a does not take the voice that b now plays on. It gets another voice.
  EXPECT_NE(Plays().back().Voice, bVoice);
  a.Stop();
  // Stopping a stops only a's own voices, so b keeps playing.
  EXPECT_TRUE(Headless->VoicePlaying(bVoice));
  EXPECT_EQ(a.PlayingCount(), 0);
  EXPECT_EQ(b.PlayingCount(), 1);
}

TEST_F(SoundTest, LoopedItemRestartsAsOneLoopingCopy) {
  TWaveCollectionItem music("music", Wav(), false, 0, 0);
  music.SetLooped(true);
  music.Play();
  music.Play();
  const auto plays = Plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_TRUE(plays[0].Loop && plays[1].Loop);
  EXPECT_EQ(plays[1].Voice, plays[0].Voice);
  // The record order is Play, Stop, Play: the looping copy is stopped and then started again on
  // the same voice.
  ASSERT_GE(Headless->Sounds.size(), 3u);
  EXPECT_EQ(Headless->Sounds[1].Action, TSoundRecord::TAction::Stop);  // stopped before the rewind
  EXPECT_EQ(music.PlayingCount(), 1);
  music.Stop();
  EXPECT_EQ(music.PlayingCount(), 0);
}

TEST_F(SoundTest, WithoutDeviceOrWithAnUnusableWaveEverythingIsSilent) {
  // Three bytes are not a wave, so Play records nothing and does not fail.
  TWaveCollectionItem broken("broken", {1, 2, 3}, false, 0, 0);
  broken.Play();
  broken.Play();
  EXPECT_TRUE(Headless->Sounds.empty());

  THeadlessBackend& mute = UseHeadlessBackend();
  // With audio turned off, Initialize fails. Items made after that accept Play and Stop but leave
  // no records.
  mute.SetNoAudio(true);
  TDXSound sound;
  EXPECT_FALSE(sound.Initialize());
  EXPECT_FALSE(sound.Initialized());
  TWaveCollectionItem item("fx", Wav(), true, 0, 0);
  item.Play();
  item.Stop();
  EXPECT_EQ(item.PlayingCount(), 0);
  EXPECT_TRUE(mute.Sounds.empty());
}

TEST_F(SoundTest, ArchiveLoadsInOrderAndClearStopsTheCopies) {
  TDXWaveList list(&Sound);
  // The record fields are, in order: name, looped, volume, maximum copies and wave data.
  list.LoadFromFile(WriteArchive({{"shot", false, -200, 1, Wav(8)}, {"music", true, 0, 0, Wav(16)}}));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Name(), "shot");
  EXPECT_EQ(list.Items(0).Volume(), -200);
  EXPECT_EQ(list.Items(0).MaxPlayingCount(), 1);
  EXPECT_TRUE(list.Items(1).Looped());
  // Out-of-range indexes on either side raise EListError.
  EXPECT_THROW((void)list.Items(2), EListError);
  EXPECT_THROW((void)list.Items(-1), EListError);

  list.Items(1).Play();
  const TVoiceId voice = Plays().back().Voice;
  // Clear empties the list and also stops the voice that item 1 was playing.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(Headless->VoicePlaying(voice));
}

TEST_F(SoundTest, DamagedArchiveRaisesNamingFileAndItemAndLeavesListEmpty) {
  struct TCase {
    const char* What;
    TLargeBytes Data;
    const char* Says;
  };
  TLargeBytes notRiff = Wav();
  notRiff[0] = 'X';
  const TCase cases[] = {
      {"not a wave", notRiff, "not a RIFF WAVE"},
      {"no data", Wav(16, 1, false), "no data chunk"},
      {"data past end", Wav(16, 1, true, 4000), "runs past the end"},
      {"24-bit", Wav(24), "24 bits"},
      {"float", Wav(16, 3), "not PCM"},
  };
  TDXWaveList list(&Sound);
  for (const TCase& c : cases) {
    // The good archive is loaded first, so the count check after the failure shows that a bad load
    // empties the list, not that it merely adds nothing.
    list.LoadFromFile(WriteArchive({{"good", false, 0, 0, Wav()}}));
    ASSERT_EQ(list.Count(), 1);
    const std::string name =
        WriteArchive({{"good", false, 0, 0, Wav()}, {"bad", false, 0, 0, c.Data}}, "Bad.dxw");
    try {
      list.LoadFromFile(name);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const EArchiveError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(name), std::string::npos) << msg;
      EXPECT_NE(msg.find("\"bad\""), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.Says), std::string::npos) << msg;
    }
    EXPECT_EQ(list.Count(), 0) << c.What;
  }

  const std::string truncated = WriteArchive({{"good", false, 0, 0, Wav()}}, "Cut.dxw");
  // Cutting the file to 20 bytes leaves it shorter than its first record, and loading it raises
  // EArchiveError.
  std::filesystem::resize_file(Dir / "Cut.dxw", 20);
  EXPECT_THROW(list.LoadFromFile(truncated), EArchiveError);
  EXPECT_THROW(list.LoadFromFile(Dir.string() + "\\Missing.dxw"), EArchiveError);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
