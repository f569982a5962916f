// The built sound archives: nine short, clean effects and a long seamless loop of music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/assets/Built.h"

namespace {

struct TPcm {
  int32_t Rate = 0;
  std::vector<int16_t> Samples;  // the first channel
};

// A RIFF WAVE file of 16-bit PCM.
TPcm Decode(const TLargeBytes& d) {
  auto u16 = [&](size_t o) { return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8; };
  auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
  TPcm pcm;
  EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF");
  uint32_t channels = 1;
  for (size_t o = 12; o + 8 <= d.size();) {
    const std::string id(d.begin() + long(o), d.begin() + long(o + 4));
    const uint32_t len = u32(o + 4);
    if (id == "fmt ") {
      EXPECT_EQ(u16(o + 8), 1u) << "PCM";
      channels = u16(o + 10);
      pcm.Rate = int32_t(u32(o + 12));
      EXPECT_EQ(u16(o + 22), 16u) << "16-bit";
    } else if (id == "data") {
      for (size_t i = o + 8; i + 1 < o + 8 + len; i += 2 * channels) pcm.Samples.push_back(int16_t(u16(i)));
    }
    o += 8 + len + (len & 1);
  }
  return pcm;
}

int32_t Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int32_t m = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) m = std::max(m, std::abs(int32_t(s[i])));
  return m;
}

TEST(Sounds, NineShortCleanEffects) {
  const auto waves = archive::ParseWaves(built::Bytes("Sound.dxw"), "Sound.dxw");
  ASSERT_GE(waves.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE("effect " + std::to_string(i) + " " + waves[i].Name);
    EXPECT_FALSE(waves[i].Looped);
    const TPcm pcm = Decode(waves[i].Data);
    ASSERT_GT(pcm.Rate, 0);
    const size_t n = pcm.Samples.size();
    EXPECT_GT(n, size_t(pcm.Rate) / 50) << "audible";
    EXPECT_LE(n, size_t(pcm.Rate) * 3) << "short";
    const int32_t peak = Peak(pcm.Samples, 0, n);
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 32000) << "below full scale";
    // Fades at both ends: the first and last millisecond stay near silence.
    const size_t ms = size_t(pcm.Rate) / 1000;
    EXPECT_LT(Peak(pcm.Samples, 0, ms), peak / 8);
    EXPECT_LT(Peak(pcm.Samples, n - ms, n), peak / 8);
    EXPECT_LT(std::abs(int32_t(pcm.Samples.front())), 200);
    EXPECT_LT(std::abs(int32_t(pcm.Samples.back())), 200);
  }
}

TEST(Sounds, MusicLoopsSeamlesslyForAMinute) {
  const auto waves = archive::ParseWaves(built::Bytes("Music.dxw"), "Music.dxw");
  ASSERT_GE(waves.size(), 1u);
  EXPECT_TRUE(waves[0].Looped);
  const TPcm pcm = Decode(waves[0].Data);
  ASSERT_GT(pcm.Rate, 0);
  const auto& s = pcm.Samples;
  EXPECT_GE(s.size(), size_t(pcm.Rate) * 60);
  EXPECT_LT(Peak(s, 0, s.size()), 32000);
  // The jump from the last sample back to the first is no larger than a step inside the piece.
  int32_t steepest = 0;
  for (size_t i = 1; i < s.size(); ++i)
    steepest = std::max(steepest, std::abs(int32_t(s[i]) - int32_t(s[i - 1])));
  EXPECT_LE(std::abs(int32_t(s.front()) - int32_t(s.back())), steepest);
  // And the level just before the end matches the level just after the start: no drop-out at the seam.
  const size_t w = size_t(pcm.Rate) / 10;
  const int32_t endLevel = Peak(s, s.size() - w, s.size()), startLevel = Peak(s, 0, w);
  EXPECT_GT(endLevel, 0);
  EXPECT_LT(std::abs(endLevel - startLevel), std::max(endLevel, startLevel) * 3 / 4);
}

}  // namespace
