// The sounds: nine short effects and a looping piece of space music, synthesised sample by sample.
#include <algorithm>
#include <cmath>

#include "assets/Pictures.h"

namespace art {
namespace {

// Samples per second. Every duration becomes a sample count as seconds * Rate; for example,
// Silence(0.34) holds 7497 samples.
constexpr int Rate = 22050;
// Two pi. The phase accumulators below count cycles, and each is multiplied by Tau before it goes
// into a sine.
constexpr double Tau = 6.283185307179586;

// A repeatable white noise source.
class TNoise {
 public:
  // The multiply spreads nearby seeds apart. The +1 makes seed 0 start at 1 rather than 0, because
  // a zero state would stay zero under the xorshift steps.
  explicit TNoise(uint32_t seed) : FState(seed * 2654435761u + 1) {}
  float Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    // Keeps the low 24 bits (0..16777215) and divides by 8388607, which gives 0..about 2.
    // Subtracting 1 then centres the result on zero, at about -1..1.
    return float(FState & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
  }

 private:
  uint32_t FState;
};

// A one-pole low-pass filter.
struct TLowPass {
  float Y = 0;
  float Run(float x, float cutoff) {
    // The smoothing coefficient is a = 1 - e^(-Tau*cutoff/Rate). For a 300 Hz cutoff, a is about
    // 0.082. It is recomputed on every call, so callers can sweep the cutoff sample by sample.
    const float a = 1 - std::exp(float(-Tau * cutoff / Rate));
    Y += (x - Y) * a;
    return Y;
  }
};

// A state-variable band-pass filter.
struct TBandPass {
  float Low = 0, Band = 0;
  float Run(float x, float freq, float q) {
    // The tuning coefficient is f = 2 sin(pi*freq/Rate). The requested frequency is capped at
    // Rate/6 (3675 Hz), where f reaches 1. So Hat's 7000 Hz and the top of Warp's sweep both sound
    // at the cap.
    const float f = float(2 * std::sin(M_PI * std::min(freq, Rate / 6.0f) / Rate));
    Low += f * Band;
    // The high-pass part of the state-variable filter. A larger q damps the band state less, so
    // the passband is narrower.
    const float high = x - Low - Band / q;
    Band += f * high;
    return Band;
  }
};

// Zero-filled. The sample count is truncated: 0.09 s gives 1984 samples.
std::vector<float> Silence(double seconds) { return std::vector<float>(size_t(seconds * Rate)); }

// Scales to a peak of `peak` and fades the ends so that no effect starts or stops with a click.
void Finish(std::vector<float>& s, float peak, double fadeIn = 0.004, double fadeOut = 0.03) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // An all-zero buffer is left unscaled, which avoids dividing by zero.
  if (m > 0)
    for (float& v : s) v *= peak / m;
  // At least 12 ms in and 10 ms out: shorter ramps still click.
  const size_t in = size_t(std::max(fadeIn, 0.012) * Rate), out = size_t(std::max(fadeOut, 0.01) * Rate);
  // Linear ramp from 0 up to full over the first `in` samples, 264 of them at the 12 ms minimum.
  // Both ramps stop at s.size(), so very short buffers are fine.
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= float(i) / float(in);
  // Mirrors the fade-in from the end: the last sample is multiplied by 0, and the one `out`
  // samples from the end by almost 1.
  for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

// Encodes the samples as a WAV at Rate and copies the bytes into the record. Looped is only stored
// here; it does not change the encoding.
archive::TWaveRecord Wave(const std::string& name, const std::vector<float>& s, bool looped = false) {
  archive::TWaveRecord r;
  r.Name = name;
  r.Looped = looped;
  const std::vector<uint8_t> wav = EncodeWav(s, Rate);
  r.Data.assign(wav.begin(), wav.end());
  return r;
}

std::vector<float> Phaser() {
  // A searing disruptor zap: a falling buzz with a crackle of noise.
  auto s = Silence(0.34);
  TNoise n(1);
  TBandPass bp;
  double ph = 0, ph2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    // The pitch glides from 1760 Hz down toward 260 Hz. By the end (t = 0.34) it has fallen to
    // about 491 Hz.
    const double f = 1500 * std::exp(-t * 5.5) + 260;
    // Pitch is integrated into phase, not multiplied by time, so the gliding pitch has no jumps.
    // ph2 runs at 1.503 times the rate of ph.
    ph += f / Rate;
    ph2 += f * 1.503 / Rate;
    // Sawtooth made from the fractional part of the phase, in the range -1..1.
    const float saw = float(2 * (ph - std::floor(ph)) - 1);
    // FM tone: the carrier follows ph2 and is modulated at half the rate of ph, with an index of
    // 2.5.
    const float fm = float(std::sin(Tau * ph2 + 2.5 * std::sin(Tau * ph * 0.5)));
    const float buzz = saw * 0.5f + fm * 0.6f;
    // The noise band sits at 2.2 times the buzz pitch, starting around 3870 Hz, so at first it is
    // held at the band-pass cap.
    const float hiss = bp.Run(n.Next(), float(f * 2.2), 3) * 0.5f;
    // The attack (1 - e^(-900t)) rises in about a millisecond, and e^(-9t) makes the decay.
    const float env = float(std::exp(-t * 9) * (1 - std::exp(-t * 900)));
    s[i] = (buzz + hiss) * env;
  }
  Finish(s, 0.62f);
  return s;
}

std::vector<float> Launch() {
  // A heavy thump and a rising whoosh as the torpedo leaves the tube.
  auto s = Silence(0.7);
  TNoise n(2);
  TBandPass bp;
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    // The thump's pitch drops from 155 Hz to 45 Hz. It is integrated into phase, like the other
    // sweeps.
    ph += (45 + 110 * std::exp(-t * 14)) / Rate;
    const float thump = float(std::sin(Tau * ph) * std::exp(-t * 9));
    // The centre of the noise band rises linearly, from 300 Hz to 2900 Hz over the 0.7 s.
    const float sweep = float(300 + 2600 * t / 0.7);
    // A half-sine swell on the whoosh: it is silent at both ends and loudest at 0.35 s.
    const float whoosh = bp.Run(n.Next(), sweep, 2.5f) * float(std::sin(M_PI * std::min(1.0, t / 0.7)) * 0.9);
    // The phase here is (520 + 900t)t, so the instantaneous pitch is 520 + 1800t: it rises from
    // 520 Hz to about 1780 Hz.
    const float ring = float(std::sin(Tau * (520 + 900 * t) * t) * std::exp(-t * 6) * 0.25);
    s[i] = thump * 0.9f + whoosh + ring;
  }
  Finish(s, 0.66f);
  return s;
}

std::vector<float> Transport() {
  // A shimmer of rising bell partials with a fluttering tremolo.
  auto s = Silence(1.5);
  // Five partials, started 0.12 s apart. The last one enters at 0.48 s.
  const double notes[] = {659.25, 783.99, 987.77, 1318.5, 1567.98};
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    double v = 0;
    for (int k = 0; k < 5; ++k) {
      const double start = k * 0.12;
      if (t < start) continue;
      const double u = t - start;
      // Each partial rises over about 16 ms after its own start, then decays with e^(-2.2u).
      const double env = (1 - std::exp(-u * 60)) * std::exp(-u * 2.2);
      // A quieter overtone at 2.01 times the partial frequency, slightly off an exact octave so
      // that it shimmers.
      v += env * (std::sin(Tau * notes[k] * u) + 0.3 * std::sin(Tau * notes[k] * 2.01 * u));
    }
    // Tremolo at 17 Hz. It swings the level between 0.3 and 1.0.
    const double trem = 0.65 + 0.35 * std::sin(Tau * 17 * t);
    s[i] = float(v * trem);
  }
  Finish(s, 0.55f, 0.004, 0.2);
  return s;
}

std::vector<float> Blast() {
  // A deep boom under a roar of noise that darkens as it dies, with crackles.
  auto s = Silence(1.7);
  TNoise n(3), crackle(4);
  TLowPass lp, lp2;
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    // The boom's pitch falls from 102 Hz to 32 Hz.
    ph += (32 + 70 * std::exp(-t * 6)) / Rate;
    const float boom = float(std::sin(Tau * ph) * std::exp(-t * 2.6));
    // Two one-pole low-passes in series, sharing one cutoff that falls from 5200 Hz toward 200 Hz.
    // By t = 1 the cutoff is about 292 Hz, which is what darkens the roar.
    const float roar =
        lp2.Run(lp.Run(n.Next(), float(200 + 5000 * std::exp(-t * 4))), float(200 + 5000 * std::exp(-t * 4)));
    const float c = crackle.Next();
    // A pop occurs only when the second noise source exceeds 0.985, which is roughly 0.75% of
    // samples. It is scaled so the largest pop is about 0.6.
    const float pop = (c > 0.985f ? (c - 0.985f) * 40 : 0.0f) * float(std::exp(-t * 3));
    const float env = float((1 - std::exp(-t * 400)) * std::exp(-t * 1.9));
    // The boom carries its own decay. Only the roar follows env, whose attack is about 2.5 ms.
    s[i] = boom * 0.85f + roar * 1.6f * env + pop * 0.4f;
  }
  Finish(s, 0.72f, 0.003, 0.25);
  return s;
}

// A tone that glides linearly from f0 to f1 over the full length. It is a sine plus a
// quarter-level third harmonic under an exponential decay. Toggle uses it, and so does the Spare
// effect.
std::vector<float> Blip(double seconds, double f0, double f1, double decay, double peak) {
  auto s = Silence(seconds);
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    // The instantaneous pitch at time t. Accumulating it keeps the glide continuous.
    ph += (f0 + (f1 - f0) * t / seconds) / Rate;
    s[i] = float((std::sin(Tau * ph) + 0.25 * std::sin(Tau * ph * 3)) * std::exp(-t * decay));
  }
  Finish(s, float(peak), 0.002, 0.01);
  return s;
}

std::vector<float> Toggle() {
  // A clipped mechanical click over a short electronic ping.
  auto s = Blip(0.09, 1900, 1500, 55, 1.0);
  TNoise n(5);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    // A noise burst with a time constant of about 2.5 ms, which makes the click. Finish then
    // renormalises the whole mix to 0.5.
    s[i] = s[i] * 0.6f + n.Next() * float(std::exp(-t * 400)) * 0.6f;
  }
  Finish(s, 0.5f, 0.001, 0.01);
  return s;
}

// Note k starts k*step seconds in. Each note is a sine plus a 2.76-times partial that dies faster
// (e^(-12u) more), which gives a bell-like strike. Open plays the pair rising and Close plays it
// falling.
std::vector<float> Chime(const std::vector<double>& notes, double step, double length, float peak) {
  auto s = Silence(length);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    double v = 0;
    for (size_t k = 0; k < notes.size(); ++k) {
      const double u = t - double(k) * step;
      if (u < 0) continue;
      // About 3 ms of attack, then a decay of e^(-7u).
      const double env = (1 - std::exp(-u * 300)) * std::exp(-u * 7);
      v += env *
           (std::sin(Tau * notes[k] * u) + 0.35 * std::sin(Tau * notes[k] * 2.76 * u) * std::exp(-u * 12));
    }
    s[i] = float(v);
  }
  Finish(s, peak, 0.002, 0.06);
  return s;
}

std::vector<float> Warp() {
  // The warp drive: a rising tone through a sweeping comb, ending in a rush.
  auto s = Silence(2.1);
  TNoise n(6);
  TBandPass bp;
  double ph = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / Rate;
    const double u = t / 2.1;
    // The pitch is 90 * 20^(u squared). It starts at 90 Hz and ends at 1800 Hz, and rises slowly
    // at first: halfway through it is only about 190 Hz.
    const double f = 90 * std::pow(20.0, u * u);
    ph += f / Rate;
    const double tone =
        std::sin(Tau * ph) + 0.5 * std::sin(Tau * ph * 2.01) + 0.25 * std::sin(Tau * ph * 3.02);
    // The rush band climbs from 400 Hz to 5400 Hz. From about u = 0.81 it sits at the band-pass
    // cap of 3675 Hz.
    const float rush = bp.Run(n.Next(), float(400 + 5000 * u * u), 1.6f);
    // A sine-shaped swell that also grows with u. Because of the 1.05 factor it reaches zero at u
    // of about 0.95 (2.0 s), and the last 0.1 s stays silent.
    const double env = std::sin(M_PI * std::min(1.0, u * 1.05)) * (0.4 + 0.6 * u);
    // The rush gain rises from 0.3 to 1.3, so the noise takes over toward the end.
    s[i] = float((tone * 0.5 + rush * (0.3 + u)) * env);
  }
  Finish(s, 0.62f, 0.01, 0.12);
  return s;
}

// ---- Music -----------------------------------------------------------------------------------

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Everything in the piece is rendered into a ring: sounds that run past the end come back at the
// start, so the loop point is seamless.
class TRing {
 public:
  // A loop of n samples, all starting at zero.
  explicit TRing(size_t n) : FS(n) {}
  // Mixes v into position i, wrapped into 0..n-1. The double modulo also handles negative indices:
  // with n = 1000, i = 1005 lands at 5 and i = -3 lands at 997.
  void Add(long i, float v) { FS[size_t(((i % long(FS.size())) + long(FS.size())) % long(FS.size()))] += v; }
  // Returns a reference, so the echo pass in Piece works on the ring in place.
  std::vector<float>& Samples() { return FS; }

 private:
  std::vector<float> FS;
};

// Three sawtooths detuned by -0.09, 0 and +0.11 semitones, with staggered start phases, averaged
// and low-passed. The note plays for `seconds` and then rings for one more second of release. That
// tail overlaps the next bar, or wraps to the start of the loop.
void Pad(TRing& ring, long start, double seconds, int note, float gain) {
  const long n = long(seconds * Rate);
  const double det[] = {-0.09, 0.0, 0.11};
  TLowPass lp;
  double ph[3] = {0.13, 0.57, 0.81};
  for (long i = 0; i < n + Rate; ++i) {
    const double t = double(i) / Rate;
    // A linear attack over 0.9 s.
    const double att = std::min(1.0, t / 0.9);
    // Full level while the note is held, then an exponential release with e^(-4) per second.
    const double rel = i < n ? 1.0 : std::exp(-(t - seconds) * 4);
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      ph[k] += Midi(note) * std::pow(2.0, det[k] / 12) / Rate;
      v += 2 * (ph[k] - std::floor(ph[k])) - 1;
    }
    // The filter cutoff wanders between 120 Hz and 880 Hz at 0.07 Hz. Adding `note` to the phase
    // keeps the tones of one chord from moving together.
    const float cut = float(500 + 380 * std::sin(Tau * 0.07 * t + note));
    ring.Add(start + i, lp.Run(float(v / 3), cut) * float(att * rel) * gain);
  }
}

// A fixed 0.9 s note, whatever the decay. It is a sine whose phase is modulated at twice its pitch
// with index 0.8. The modulation dies with e^(-8t), so the tone starts bright and softens.
void Pluck(TRing& ring, long start, int note, float gain, double decay = 5.0) {
  const long n = long(0.9 * Rate);
  for (long i = 0; i < n; ++i) {
    const double t = double(i) / Rate;
    const double f = Midi(note);
    const double env = (1 - std::exp(-t * 400)) * std::exp(-t * decay);
    const double v = std::sin(Tau * f * t + 0.8 * std::sin(Tau * f * 2 * t) * std::exp(-t * 8));
    ring.Add(start + i, float(v * env) * gain);
  }
}

// A sine plus a low-passed square wave at the same pitch. The last factor of env ramps linearly to
// zero over the final 25 ms, so each note stops without a click.
void Bass(TRing& ring, long start, double seconds, int note, float gain) {
  const long n = long(seconds * Rate);
  TLowPass lp;
  double ph = 0;
  for (long i = 0; i < n; ++i) {
    const double t = double(i) / Rate;
    ph += Midi(note) / Rate;
    // The square wave is read from the same phase as the sine, so the two stay locked.
    const double sq = (ph - std::floor(ph)) < 0.5 ? 1.0 : -1.0;
    const double env = (1 - std::exp(-t * 200)) * std::exp(-t * 3) * std::min(1.0, (seconds - t) * 40);
    const double v = std::sin(Tau * ph) * 0.8 + lp.Run(float(sq), 300) * 0.4;
    ring.Add(start + i, float(v * env) * gain);
  }
}

// 0.35 s long. The pitch drops from 135 Hz to 45 Hz, with a fraction of a millisecond of attack.
void Kick(TRing& ring, long start, float gain) {
  double ph = 0;
  for (long i = 0; i < long(0.35 * Rate); ++i) {
    const double t = double(i) / Rate;
    ph += (45 + 90 * std::exp(-t * 30)) / Rate;
    ring.Add(start + i, float(std::sin(Tau * ph) * std::exp(-t * 9) * (1 - std::exp(-t * 2000))) * gain);
  }
}

// The seed gives each hit its own noise. The burst lasts 0.06 s (1323 samples) through a band that
// TBandPass holds at its 3675 Hz cap.
void Hat(TRing& ring, long start, float gain, uint32_t seed) {
  TNoise n(seed);
  TBandPass bp;
  for (long i = 0; i < long(0.06 * Rate); ++i) {
    const double t = double(i) / Rate;
    ring.Add(start + i,
             bp.Run(n.Next(), 7000, 1.2f) * float(std::exp(-t * 70) * (1 - std::exp(-t * 3000))) * gain);
  }
}

// Mostly sine with 30% triangle. A 5.2 Hz vibrato of 0.4% fades in over 0.6 s, and a 0.5 s release
// tail follows the held note.
void Lead(TRing& ring, long start, double seconds, int note, float gain) {
  const long n = long(seconds * Rate);
  double ph = 0;
  for (long i = 0; i < n + Rate / 2; ++i) {
    const double t = double(i) / Rate;
    const double vib = 1 + 0.004 * std::sin(Tau * 5.2 * t) * std::min(1.0, t / 0.6);
    ph += Midi(note) * vib / Rate;
    const double att = std::min(1.0, t / 0.12);
    const double rel = i < n ? 1.0 : std::exp(-(t - seconds) * 9);
    // ph - floor(ph + 0.5) runs through -0.5..0.5. Taking its absolute value, doubling it,
    // doubling again and subtracting 1 gives a triangle in -1..1.
    const double tri = 2 * std::fabs(2 * (ph - std::floor(ph + 0.5))) - 1;
    ring.Add(start + i, float((std::sin(Tau * ph) * 0.7 + tri * 0.3) * att * rel) * gain);
  }
}

// One beat is 0.625 s and one bar 2.5 s, so the ring holds 60 s, which is 1,323,000 samples.
std::vector<float> Piece() {
  // 24 bars at 96 beats a minute: exactly 60 seconds.
  const double beat = 60.0 / 96.0, bar = beat * 4;
  const int bars = 24;
  // Every voice below is added into this ring, so notes that run past the end land at the start.
  TRing ring(size_t(bars * bar * Rate));
  // A minor, drifting: Am9, Fmaj7, Dm9, Em7 (roots and voicings in MIDI notes).
  const int roots[4] = {45, 41, 38, 40};
  // Pads play these voicings an octave down (-12). Plucks arpeggiate them an octave up (+12).
  const int chords[4][4] = {{57, 60, 64, 71}, {53, 57, 60, 64}, {50, 57, 60, 64}, {52, 55, 59, 62}};
  // The order in which chord tones are picked for the eight half-beat plucks of each bar.
  const int arp[8] = {0, 1, 2, 3, 2, 1, 3, 2};
  const int melody[4][4] = {{76, 74, 72, 71}, {72, 69, 67, 69}, {74, 72, 69, 72}, {71, 67, 71, 74}};
  for (int b = 0; b < bars; ++b) {
    // The four-bar chord cycle repeats six times.
    const int c = b % 4;
    // The sample where bar b starts: b * 55125.
    const long at = long(b * bar * Rate);
    // Bars 0-7, 8-15 and 16-23.
    const int section = b / 8;  // 0 calm, 1 pulse, 2 theme
    for (int k = 0; k < 4; ++k) Pad(ring, at, bar, chords[c][k] - 12, 0.16f);
    for (int s = 0; s < 8; ++s) {
      const int note = chords[c][arp[s]] + 12;
      // The plucks fall on half beats, 0.3125 s apart. In the calm section the off-beat plucks are
      // softer, 0.06 against 0.11.
      Pluck(ring, at + long(s * beat / 2 * Rate), note, section == 0 ? (s % 2 ? 0.06f : 0.11f) : 0.12f);
    }
    // The calm part keeps a soft pulse, so that the loop back to it from the end is no drop.
    const float bass = section == 0 ? 0.11f : 0.2f;
    // The calm section skips the odd eighths. That leaves four notes, each 0.5625 s long. The
    // other sections play eight shorter notes of 0.28 s.
    for (int q = 0; q < 8; ++q) {
      if (section == 0 && q % 2 == 1) continue;
      // Eighths 3 and 7 jump an octave up. Both are odd, so this happens only outside the calm
      // section.
      Bass(ring, at + long(q * beat / 2 * Rate), beat / 2 * (section == 0 ? 1.8 : 0.9),
           roots[c] - (q % 4 == 3 ? -12 : 0), bass);
    }
    // Drums run from bar 8 through bar 22. The last bar drops them, so the return to the calm
    // start is smooth.
    const bool drums = section >= 1 && b < bars - 1;
    for (int q = 0; q < 4; ++q) {
      // Kicks on beats 1 and 3.
      if (drums && q % 2 == 0) Kick(ring, at + long(q * beat * Rate), 0.35f);
      // Hats fall on the off-beats. Bar 7 gets only soft hats, with no kick, leading into the
      // pulse section. The seed b*4+q differs for every hit.
      if (drums || b == 7)
        Hat(ring, at + long((q + 0.5) * beat * Rate), b == 7 ? 0.05f : 0.08f, uint32_t(b * 4 + q));
    }
    if (section == 2)
      for (int q = 0; q < 4; ++q) {
        const int note = melody[c][q];
        // In the second and fourth chord of each cycle the fourth melody note is left out. The
        // third note, held for 1.9 beats, fills the gap.
        if (q == 3 && c % 2 == 1) continue;
        Lead(ring, at + long(q * beat * Rate), beat * (q == 2 ? 1.9 : 0.95), note, 0.09f);
      }
    // A soft swell at the top of every four bars keeps the pulse moving between sections.
    if (c == 0) Pluck(ring, at, roots[c] + 24, 0.12f, 1.5);
  }
  // Echo, in the ring as well.
  std::vector<float>& s = ring.Samples();
  // A copy made before the echo, so every tap reads the unechoed signal. Reading s itself would
  // feed echoes back into later echoes.
  const std::vector<float> dry = s;
  // Three quarters of a beat, which is 10335 samples.
  const long d = long(beat * 0.75 * Rate);
  const float taps[] = {0.32f, 0.16f, 0.07f};
  for (size_t i = 0; i < s.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      // Wraps like TRing::Add. Echoes of notes near the end therefore sound at the start of the
      // loop.
      const long j = (long(i) - d * (k + 1)) % long(s.size());
      s[i] += dry[size_t(j < 0 ? j + long(s.size()) : j)] * taps[k];
    }
  // Normalised to a peak of 0.6 without calling Finish, whose end fades would leave a dip at the
  // loop point.
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  for (float& v : s) v *= 0.6f / m;
  return s;
}

}  // namespace

// Each effect is rendered, encoded and put into the slot named by its effect constant. Take hands
// over the records.
std::vector<archive::TWaveRecord> Effects() {
  TCatalogued<archive::TWaveRecord> out("Sound.dxw", effect::Count);
  out.Put(effect::Phaser, Wave("Phaser", Phaser()));
  out.Put(effect::TorpedoLaunch, Wave("TorpedoLaunch", Launch()));
  out.Put(effect::Transport, Wave("Transport", Transport()));
  out.Put(effect::Explosion, Wave("Explosion", Blast()));
  out.Put(effect::Toggle, Wave("Toggle", Toggle()));
  // A 0.18 s blip that falls from 880 Hz to 660 Hz.
  out.Put(effect::Spare, Wave("Spare", Blip(0.18, 880, 660, 18, 0.4)));
  // Two notes 70 ms apart, low then high. Close plays them high then low, slightly faster and
  // shorter.
  out.Put(effect::Open, Wave("Open", Chime({659.25, 987.77}, 0.07, 0.55, 0.5f)));
  out.Put(effect::Close, Wave("Close", Chime({987.77, 659.25}, 0.06, 0.45, 0.45f)));
  out.Put(effect::Warp, Wave("Warp", Warp()));
  return out.Take();
}

std::vector<archive::TWaveRecord> Music() {
  TCatalogued<archive::TWaveRecord> out("Music.dxw", music::Count);
  // The only music record. It is marked as looped, matching the ring rendering in Piece.
  out.Put(music::Space, Wave("Space", Piece(), true));
  return out.Take();
}

}  // namespace art
