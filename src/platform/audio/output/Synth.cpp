/*
 * Turns a clip name into mono samples computed from oscillators, filtered noise and envelopes,
 * with no sound files involved. A name is looked up in one recipe table, an alias leads on to the
 * row it names, and that row's function fills a buffer with the help of a fresh Kit. Most recipes
 * either compute samples in one pass or render separate notes and bursts and add them into a
 * longer buffer, and they end by scaling the result to a chosen peak. Looping clips need their
 * ends to meet, so their tones fit whole cycles into the buffer and their noise is crossfaded.
 * ClipLibrary keeps finished clips by the name asked for, so later requests skip the synthesis.
 */
#include "platform/audio/output/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace at::sound {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A xorshift generator: the same seed gives the same noise, so a clip comes out the same each time
// it is made. The state must not be zero, because shifts and xors of zero stay zero; a zero seed
// is therefore replaced by 1.
struct Rng {
  std::uint32_t state;
  explicit Rng(std::uint32_t seed) : state(seed ? seed : 1) {}
  float next() {  // -1..1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 maps the 32-bit state onto 0..2, and subtracting 1 centres it: a state of
    // 2^31 gives 0. Rounding to float lets the largest states reach exactly 1, so unit() can
    // return 1 as well.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
  float unit() { return 0.5f * (next() + 1.0f); }  // 0..1
};

// RBJ biquad filters.
struct Biquad {
  // The b and a values are the coefficients, z1 and z2 the memory of past samples. Because of that
  // memory one filter must serve one signal, fed in sample order.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  enum Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double freq, double q, int sr) { set(kind, freq, q, sr); }
  // Replaces the coefficients but leaves z1 and z2 alone, so a running filter can be retuned in
  // the middle of a sound without its memory being reset.
  void set(Kind kind, double freq, double q, int sr) {
    // The cutoff is held below half the sample rate, where the formulas stop making sense. At 8000
    // Hz a requested 7000 Hz becomes 3600 Hz.
    const double w = kTwoPi * std::clamp(freq, 10.0, 0.45 * sr) / sr;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
    switch (kind) {
      case LowPass:
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        break;
      case HighPass:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        break;
      case BandPass:
        // This form of band pass has a gain of 1 at its centre whatever q is, so changing q alters
        // the width and not the peak level.
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    // All coefficients are divided by a0 here so that the per-sample step needs no division.
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  // Transposed direct form II: z1 must be updated from the old z2 before z2 is overwritten.
  float operator()(float x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
};

using Buffer = std::vector<float>;

// Rounds to the nearest sample and returns at least one, so even a zero duration gives a buffer
// that addWrapped can take a remainder by. 0.3 s at 44100 Hz is 13230 zeros.
Buffer makeBuffer(double seconds, int sr) {
  return Buffer(static_cast<std::size_t>(std::max(1.0, std::round(seconds * sr))), 0.0f);
}

// The oscillators take phase in cycles, not radians, and use only its fractional part, so callers
// may let it grow. The saw is 0 at whole phases, 0.5 at a quarter, and drops from 1 to -1 at one
// half.
double saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }
double square(double phase) { return phase - std::floor(phase) < 0.5 ? 1.0 : -1.0; }
// Starts at its top like a cosine: 1 at phase 0, 0 at a quarter, -1 at one half.
double triangle(double phase) { return 1.0 - 4.0 * std::abs(phase - std::floor(phase + 0.5)); }

// Attack / release envelope over a note of `dur` seconds.
float envelope(double t, double dur, double attack, double release) {
  if (t < 0 || t > dur) return 0.0f;
  // An attack or release of zero switches that ramp off. The two ramps are multiplied, so a note
  // shorter than both together never reaches full level.
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double r = release > 0 ? std::min(1.0, (dur - t) / release) : 1.0;
  return static_cast<float>(a * r);
}

// Scales up as well as down: a buffer peaking at 0.35 is doubled for a peak of 0.7. A silent
// buffer is left as it is, which avoids dividing by zero.
void normalize(Buffer& b, float peak) {
  float m = 0;
  for (float s : b) m = std::max(m, std::abs(s));
  if (m > 1e-9f)
    for (float& s : b) s *= peak / m;
}

// Filtered noise that loops: N + fade samples, the tail faded into the head.
Buffer noiseLoop(std::size_t n, std::size_t fade, std::uint32_t seed,
                 const std::function<float(float)>& shape) {
  Rng rng(seed);
  Buffer x(n + fade);
  // The shape is called once per sample in order, so it may be a filter with memory. Running it
  // straight through the extra fade samples makes the tail a true continuation of the body.
  for (float& s : x) s = shape(rng.next());
  Buffer out(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t i = 0; i < fade; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 the output is x[n], the sample that naturally follows the last one at n - 1, so the
    // wrap has no step. With n = 44100 and a fade of 4410, sample 2205 is half x[2205] and half
    // x[46305]. The fade must not exceed n.
    out[i] = x[i] * t + x[n + i] * (1.0f - t);
  }
  return out;
}

// Adds `src` into `dst` from `start`, wrapping past the end (for loops).
void addWrapped(Buffer& dst, const Buffer& src, std::size_t start, float gain = 1.0f) {
  // The remainder lets start lie at or past the end: a start equal to the size lands on sample 0.
  // The destination must not be empty.
  for (std::size_t i = 0; i < src.size(); ++i) dst[(start + i) % dst.size()] += src[i] * gain;
}

// ---- instruments -------------------------------------------------------------

double midiFreq(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

enum class Inst { Pad, Bass, Pluck, Brass, Bell, Kick, Snare, Hat };

// Renders one note into its own buffer, which is longer than dur by the tail. The drums ignore
// freq and use dur only for the buffer length, since their sound comes from fixed pitches and
// decays. The seed matters only to the snare and the hat, which draw noise.
Buffer renderNote(Inst inst, double freq, double dur, float vel, int sr, std::uint32_t seed) {
  // Pad and bell ring on through their tails. Bass, pluck and brass have envelopes that close at
  // dur, so their last 0.1 s is silent.
  const double tail = inst == Inst::Pad ? 0.4 : inst == Inst::Bell ? 0.6 : 0.1;
  Buffer b = makeBuffer(dur + tail, sr);
  Rng rng(seed);
  // The phases start apart so that the pad's three saws do not jump together at the first sample.
  double p1 = 0, p2 = 0.3, p3 = 0.6;
  switch (inst) {
    case Inst::Pad: {
      Biquad lp(Biquad::LowPass, 1400, 0.7, sr);
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        // Two of the saws are detuned by 0.4 percent either way, 441.76 and 438.24 Hz around 440,
        // and the slow beating between them thickens the sound.
        p1 += freq / sr, p2 += freq * 1.004 / sr, p3 += freq * 0.996 / sr;
        const float env = envelope(t, dur + tail, 0.25, 0.5);
        b[i] = lp(static_cast<float>((saw(p1) + saw(p2) + saw(p3)) / 3.0)) * env * vel;
      }
      break;
    }
    case Inst::Bass: {
      Biquad lp(Biquad::LowPass, 600, 0.9, sr);
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        p1 += freq / sr;
        // After the 5 ms attack the level sinks from full towards 0.6 of it, giving each bass note
        // a stressed start without letting it die away.
        const float env = envelope(t, dur, 0.005, 0.05) * static_cast<float>(0.6 + 0.4 * std::exp(-t * 6));
        b[i] = lp(static_cast<float>(0.6 * std::sin(kTwoPi * p1) + 0.5 * saw(p1))) * env * vel;
      }
      break;
    }
    case Inst::Pluck: {
      Biquad lp(Biquad::LowPass, 2500, 0.7, sr);
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        p1 += freq / sr;
        const float env = envelope(t, dur, 0.003, 0.04) * static_cast<float>(std::exp(-t * 9));
        b[i] = lp(static_cast<float>(0.5 * square(p1) + 0.5 * triangle(p1 * 2))) * env * vel;
      }
      break;
    }
    case Inst::Brass: {
      Biquad lp(Biquad::LowPass, 1800, 0.8, sr);
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        // Vibrato of 0.6 percent at 5.5 Hz, faded in over the first half second so that short
        // notes stay nearly steady.
        const double vib = 1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 2);
        // The phase is summed step by step because the frequency changes; multiplying the current
        // frequency by t would bend the pitch far more than intended.
        p1 += freq * vib / sr;
        const float env = envelope(t, dur, 0.04, 0.12);
        b[i] = lp(static_cast<float>(saw(p1))) * env * vel;
      }
      break;
    }
    case Inst::Bell: {
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        // The third partial sits slightly off the harmonic for a metallic ring. With the common
        // decay below, the partials fade at rates of 4, 10 and 14 per second, so the tone grows
        // purer as it rings.
        const double s = std::sin(kTwoPi * freq * t) +
                         0.4 * std::sin(kTwoPi * freq * 2.0 * t) * std::exp(-t * 6) +
                         0.2 * std::sin(kTwoPi * freq * 3.01 * t) * std::exp(-t * 10);
        b[i] = static_cast<float>(s * std::exp(-t * 4)) * envelope(t, dur + tail, 0.002, 0.05) * vel;
      }
      break;
    }
    case Inst::Kick: {
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        // The pitch falls from 125 Hz towards 45 Hz, most of the way within the first tenth of a
        // second, which gives the drum its punch.
        p1 += (45.0 + 80.0 * std::exp(-t * 30)) / sr;
        b[i] = static_cast<float>(std::sin(kTwoPi * p1) * std::exp(-t * 9)) * vel;
      }
      break;
    }
    case Inst::Snare: {
      Biquad bp(Biquad::BandPass, 2200, 0.8, sr);
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        const double body = 0.4 * std::sin(kTwoPi * 185.0 * t) * std::exp(-t * 25);
        b[i] = static_cast<float>(body + 1.2 * bp(rng.next()) * std::exp(-t * 18)) * vel;
      }
      break;
    }
    case Inst::Hat: {
      Biquad hp(Biquad::HighPass, 7000, 0.7, sr);
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        b[i] = hp(rng.next()) * static_cast<float>(std::exp(-t * 60)) * vel;
      }
      break;
    }
  }
  return b;
}

// A song is a chord list plus switches for its layers. The chords start over when the bars
// outnumber them, and the list must not be empty because it is indexed by a remainder of its size.
struct Song {
  double bpm;
  int bars;
  std::vector<std::array<int, 3>> chords;  // one per two bars: root-position triads (MIDI)
  bool drums;
  bool busyDrums;
  int arpPerBeat;  // 0 none, 2 eighths, 4 sixteenths
};

// Builds the song by rendering each note separately and adding it at its beat. At 120 beats a
// minute a beat is 0.5 s, so 8 bars are 32 beats, 16 s or 705600 samples at 44100 Hz.
Buffer renderSong(const Song& song, int sr, std::uint32_t seed) {
  const double beat = 60.0 / song.bpm;
  const int beats = song.bars * 4;
  // The length is exactly the bars with no room for tails. Notes that ring past the end wrap into
  // the opening bar, as they would when the loop comes round.
  Buffer out(static_cast<std::size_t>(std::llround(beats * beat * sr)), 0.0f);
  // Each position is rounded from the start of the song, so rounding errors do not add up over the
  // bars.
  auto at = [&](double beatPos) { return static_cast<std::size_t>(std::llround(beatPos * beat * sr)); };
  std::uint32_t s = seed;
  for (int bar = 0; bar < song.bars; ++bar) {
    const auto& chord = song.chords[static_cast<std::size_t>(bar / 2) % song.chords.size()];
    const double b0 = bar * 4.0;
    // A pad chord covers two bars. At 120 beats a minute it lasts 3.7 s plus a 0.4 s tail, so its
    // release overlaps the next chord by 0.1 s and leaves no gap.
    if (bar % 2 == 0)
      for (int n : chord)
        addWrapped(out, renderNote(Inst::Pad, midiFreq(n), 8 * beat - 0.3, 0.16f, sr, ++s), at(b0));
    // Bass: roots on the beat (on eighths when the song is busy).
    const int bassSteps = song.busyDrums ? 8 : 2;
    for (int k = 0; k < bassSteps; ++k) {
      const double pos = b0 + k * (4.0 / bassSteps);
      // The bass plays an octave below the chord's root, and in busy songs steps 3 and 7 of the
      // eight leap back up. A root of 60 gives 48, with 60 on those steps.
      const int note = chord[0] - 12 + ((song.busyDrums && k % 4 == 3) ? 12 : 0);
      addWrapped(out, renderNote(Inst::Bass, midiFreq(note), 4.0 / bassSteps * beat * 0.8, 0.45f, sr, ++s),
                 at(pos));
    }
    if (song.arpPerBeat > 0) {
      const int steps = 4 * song.arpPerBeat;
      for (int k = 0; k < steps; ++k) {
        // Runs up the triad one octave above the pads, then again an octave higher. The chord 60,
        // 64, 67 gives 72, 76, 79, 84, 88, 91 and starts over; each bar begins the figure anew.
        const int note = chord[static_cast<std::size_t>(k % 3)] + 12 * (1 + (k / 3) % 2);
        addWrapped(out, renderNote(Inst::Pluck, midiFreq(note), beat / song.arpPerBeat * 0.9, 0.16f, sr, ++s),
                   at(b0 + k / static_cast<double>(song.arpPerBeat)));
      }
    }
    if (song.drums) {
      // Plain drums have a kick on the first and third beats and a hat between beats. Busy drums
      // kick on every beat, add a snare on the second and fourth, and a softer hat on the beat.
      for (int k = 0; k < 4; ++k) {
        if (k % 2 == 0 || song.busyDrums)
          addWrapped(out, renderNote(Inst::Kick, 0, 0.3, 0.7f, sr, ++s), at(b0 + k));
        if (song.busyDrums && k % 2 == 1)
          addWrapped(out, renderNote(Inst::Snare, 0, 0.2, 0.35f, sr, ++s), at(b0 + k));
        addWrapped(out, renderNote(Inst::Hat, 0, 0.05, 0.18f, sr, ++s), at(b0 + k + 0.5));
        if (song.busyDrums) addWrapped(out, renderNote(Inst::Hat, 0, 0.05, 0.1f, sr, ++s), at(b0 + k));
      }
    }
  }
  // The layers simply add up, so the level is only known, and brought to the peak, once the last
  // note is in.
  normalize(out, 0.7f);
  return out;
}

// ---- the clips ---------------------------------------------------------------

// An engine loop of one second: a buzz of harmonics over the fundamental, a
// firing pulse at half of it and a rumble of noise. Whole cycles per second
// keep the loop seamless.
Buffer engineLoop(int sr, int fundamental, float rumble, std::uint32_t seed) {
  const std::size_t n = static_cast<std::size_t>(sr);
  Biquad lp(Biquad::LowPass, 220, 0.8, sr);
  Buffer noise = noiseLoop(n, n / 10, seed, [&](float x) { return lp(x); });
  Buffer b(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    double s = 0;
    // The harmonics weaken with their number, and the growing phase offset keeps them from all
    // peaking at the same moment.
    for (int k = 1; k <= 10; ++k) s += std::sin(kTwoPi * fundamental * k * t + 0.7 * k) / std::pow(k, 1.3);
    // The pulse swings the level between 0.3 and 1. It runs at half the fundamental, so the
    // fundamental must be even to fit whole cycles into the second: 40 gives 20 and 28 gives 14.
    const double pulse = 0.65 + 0.35 * std::sin(kTwoPi * (0.5 * fundamental) * t);
    b[i] = static_cast<float>(s * pulse) * 0.5f + noise[i] * rumble;
  }
  normalize(b, 0.8f);
  return b;
}

// Two saws at different pitches, the second a little softer, share one low pass; a lower cutoff
// makes a duller horn. The clip fades to silence at its end, so the pitches need not fit whole
// cycles.
Buffer hornClip(int sr, double f1, double f2, double dur, double cutoff) {
  Buffer b = makeBuffer(dur, sr);
  Biquad lp(Biquad::LowPass, cutoff, 0.9, sr);
  double p1 = 0, p2 = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    p1 += f1 / sr, p2 += f2 / sr;
    b[i] = lp(static_cast<float>(saw(p1) + 0.8 * saw(p2))) * envelope(t, dur, 0.03, 0.1);
  }
  normalize(b, 0.8f);
  return b;
}

// What a recipe makes its clip with: the sample rate, a noise source that
// starts from the same seed for every clip, and buffer and time helpers.
struct Kit {
  int sr;
  Rng rng{0x5eed};
  Buffer seconds(double s) const { return makeBuffer(s, sr); }
  double tOf(std::size_t i) const { return static_cast<double>(i) / sr; }
};

// Serves two recipes and tells them apart by the recipe's own name, so a request for the alias
// taktak arrives here as typing.
Buffer makeClicks(std::string_view name, Kit& kit) {
  const bool typing = name == "typing";
  Buffer b = kit.seconds(typing ? 0.04 : 0.035);
  Biquad bp(Biquad::BandPass, typing ? 3200 : 1800, 1.2, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    b[i] = static_cast<float>(std::sin(kTwoPi * (typing ? 900 : 1800) * t) * std::exp(-t * 220)) +
           bp(kit.rng.next()) * static_cast<float>(std::exp(-t * (typing ? 300 : 400))) * 2.0f;
  }
  normalize(b, typing ? 0.5f : 0.7f);
  return b;
}

Buffer makeBeep(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.15);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<float>(std::sin(kTwoPi * 1000 * kit.tOf(i))) * envelope(kit.tOf(i), 0.15, 0.005, 0.03);
  normalize(b, 0.7f);
  return b;
}

Buffer makeCoin(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.3);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // Two notes, the second starting at 0.07 s. The decay below restarts with it: at 0.17 s only
    // 0.1 s has counted, leaving about 0.30 of the level.
    const double f = t < 0.07 ? 988 : 1319;
    b[i] = static_cast<float>(0.5 * square(f * t) * std::exp(-(t < 0.07 ? t : t - 0.07) * 12)) *
           envelope(t, 0.3, 0.002, 0.05);
  }
  normalize(b, 0.6f);
  return b;
}

Buffer makePurchase(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.8);
  Biquad hp(Biquad::HighPass, 3000, 0.7, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    b[i] = hp(kit.rng.next()) * static_cast<float>(std::exp(-t * 40)) * 0.6f;
  }
  // Two bell notes follow the burst of noise, at 0.05 s and 0.14 s. They are added to what the
  // loop wrote, so the loop has to run first.
  addWrapped(b, renderNote(Inst::Bell, 1318.5, 0.1, 0.6f, kit.sr, 3),
             static_cast<std::size_t>(0.05 * kit.sr));
  addWrapped(b, renderNote(Inst::Bell, 1760.0, 0.1, 0.6f, kit.sr, 4),
             static_cast<std::size_t>(0.14 * kit.sr));
  normalize(b, 0.75f);
  return b;
}

Buffer makeLevelUp(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(1.0);
  const int notes[] = {72, 76, 79, 84};
  // Four rising bell notes start 0.1 s apart. The bell decays at a fixed rate, so the longer last
  // note only postpones its final fade.
  for (int k = 0; k < 4; ++k)
    addWrapped(b,
               renderNote(Inst::Bell, midiFreq(notes[k]), k == 3 ? 0.3 : 0.1, 0.5f, kit.sr,
                          static_cast<std::uint32_t>(5 + k)),
               static_cast<std::size_t>(k * 0.1 * kit.sr));
  normalize(b, 0.75f);
  return b;
}

Buffer makeVictory(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(2.4);
  const int run[] = {67, 72, 76};
  for (int k = 0; k < 3; ++k)
    addWrapped(
        b, renderNote(Inst::Brass, midiFreq(run[k]), 0.14, 0.5f, kit.sr, static_cast<std::uint32_t>(20 + k)),
        static_cast<std::size_t>(k * 0.16 * kit.sr));
  // The full chord enters at 0.5 s, just after the third note of the run, which starts at 0.32 s
  // and closes at 0.46 s.
  for (int n : {72, 76, 79, 84})
    addWrapped(b,
               renderNote(Inst::Brass, midiFreq(n), 1.3, 0.35f, kit.sr, 30 + static_cast<std::uint32_t>(n)),
               static_cast<std::size_t>(0.5 * kit.sr));
  normalize(b, 0.75f);
  return b;
}

Buffer makeGameOver(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(1.5);
  const int notes[] = {67, 66, 65, 64};
  // Four brass notes fall by semitones from 55 to 52, an octave below the listed numbers. Each
  // sounds 0.24 s in a slot of 0.27 s, so they stay separate; the last is held longer.
  for (int k = 0; k < 4; ++k)
    addWrapped(b,
               renderNote(Inst::Brass, midiFreq(notes[k] - 12), k == 3 ? 0.45 : 0.24, 0.5f, kit.sr,
                          40 + static_cast<std::uint32_t>(k)),
               static_cast<std::size_t>(k * 0.27 * kit.sr));
  normalize(b, 0.75f);
  return b;
}

Buffer makeSiren(std::string_view, Kit& kit) {
  // Two wails of one second; their phase comes back whole at the loop point.
  Buffer b = kit.seconds(2.0);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // The pitch swings between 500 and 1400 Hz. The sine part cancels over each second, leaving
    // 950 cycles a second and 1900 for the clip; a centre that did not give a whole total would
    // click at the loop point.
    phase += (950.0 + 450.0 * std::sin(kTwoPi * t)) / kit.sr;
    b[i] = static_cast<float>(0.6 * std::sin(kTwoPi * phase) + 0.4 * triangle(phase));
  }
  normalize(b, 0.7f);
  return b;
}

Buffer makeAlarm(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.8);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // Each 0.2 s holds a beep of 0.1 s and then silence, so the 0.8 s loop has four beeps and its
    // seam falls in a silent gap.
    const double local = std::fmod(t, 0.2);
    const float gate = envelope(local, 0.1, 0.004, 0.01);
    b[i] = static_cast<float>(std::sin(kTwoPi * 880 * t) + 0.3 * std::sin(kTwoPi * 2640 * t)) * gate;
  }
  normalize(b, 0.7f);
  return b;
}

Buffer makeBark(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.32);
  Biquad bp(Biquad::BandPass, 1100, 1.5, kit.sr);
  Biquad lp(Biquad::LowPass, 1800, 1.2, kit.sr);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // The pitch drops steadily from 560 Hz to 336 Hz at the end of the 0.32 s.
    phase += (560.0 - 700.0 * t) / kit.sr;
    const float env = envelope(t, 0.32, 0.008, 0.12) * static_cast<float>(std::exp(-t * 6));
    b[i] = (lp(static_cast<float>(saw(phase))) + bp(kit.rng.next()) * 1.5f) * env;
  }
  normalize(b, 0.8f);
  return b;
}

Buffer makeThunder(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(3.5);
  Biquad lp(Biquad::LowPass, 260, 0.7, kit.sr);
  Biquad hp(Biquad::HighPass, 1500, 0.7, kit.sr);
  // Noise below 6 Hz serves as a slowly wandering loudness, so the rumble swells at irregular
  // moments. So little of the noise passes this filter that it is multiplied by 8 where it is
  // used.
  Biquad slow(Biquad::LowPass, 6, 0.7, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    const float rumble = lp(kit.rng.next()) * (0.5f + 8.0f * std::abs(slow(kit.rng.next())));
    const float crack = hp(kit.rng.next()) * static_cast<float>(std::exp(-t * 14));
    b[i] =
        (rumble * 2.0f + crack * 0.8f) * static_cast<float>(std::exp(-t * 1.1)) * envelope(t, 3.5, 0.01, 0.5);
  }
  normalize(b, 0.85f);
  return b;
}

Buffer makeRain(std::string_view, Kit& kit) {
  const std::size_t n = 4 * static_cast<std::size_t>(kit.sr);
  Biquad hp(Biquad::HighPass, 500, 0.7, kit.sr);
  Biquad lp(Biquad::LowPass, 5000, 0.7, kit.sr);
  // The filters are captured by reference and keep their memory from one sample to the next. The
  // noise has its own seed, so kit.rng is still at its start when the droplets draw from it.
  Buffer b = noiseLoop(n, n / 8, 21, [&](float x) { return lp(hp(x)) * 0.35f; });
  // 280 drops over four seconds, each with a random pitch from 2000 to 5000 Hz, a random place and
  // a random loudness. One near the end wraps to the start, so the loop point has no gap in the
  // rain.
  for (int k = 0; k < 4 * 70; ++k) {  // droplets
    const double f = 2000 + 3000 * kit.rng.unit();
    Buffer drop = kit.seconds(0.012);
    for (std::size_t i = 0; i < drop.size(); ++i)
      drop[i] = static_cast<float>(std::sin(kTwoPi * f * kit.tOf(i)) * std::exp(-kit.tOf(i) * 400));
    addWrapped(b, drop, static_cast<std::size_t>(kit.rng.unit() * static_cast<float>(n)),
               0.15f * kit.rng.unit());
  }
  normalize(b, 0.6f);
  return b;
}

Buffer makeWaterJet(std::string_view, Kit& kit) {
  const std::size_t n = 2 * static_cast<std::size_t>(kit.sr);
  Biquad hp(Biquad::HighPass, 1500, 0.7, kit.sr);
  Biquad bp(Biquad::BandPass, 3500, 0.6, kit.sr);
  Buffer b = noiseLoop(n, n / 8, 22, [&](float x) { return bp(hp(x)); });
  // A 7 Hz flutter between 0.7 and 1. Two seconds hold 14 whole cycles, so the level matches at
  // the loop point.
  for (std::size_t i = 0; i < n; ++i)
    b[i] *= static_cast<float>(0.85 + 0.15 * std::sin(kTwoPi * 7 * kit.tOf(i)));
  normalize(b, 0.6f);
  return b;
}

Buffer makeWind(std::string_view, Kit& kit) {
  const std::size_t n = 4 * static_cast<std::size_t>(kit.sr);
  Biquad lp(Biquad::LowPass, 500, 1.5, kit.sr);
  Buffer b = noiseLoop(n, n / 6, 23, [&](float x) { return lp(x); });
  // Gusts between 0.2 and 1 of the level, one every two seconds. The four-second loop holds two
  // whole swells, so the rate and the length must be changed together.
  for (std::size_t i = 0; i < n; ++i)
    b[i] *= static_cast<float>(0.6 + 0.4 * std::sin(kTwoPi * 0.5 * kit.tOf(i)));
  normalize(b, 0.6f);
  return b;
}

Buffer makeNitro(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(1.6);
  Biquad bp(Biquad::BandPass, 400, 1.0, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // The band climbs from 400 Hz to 3000 Hz over 1.2 s and then stays; at 0.6 s it is at 1700 Hz.
    // Retuning only every 64 samples spares a sine and cosine per sample, and the steps are too
    // small to stand out.
    if (i % 64 == 0) bp.set(Biquad::BandPass, 400 + 2600 * std::min(1.0, t / 1.2), 1.0, kit.sr);
    const double rumble = 0.4 * std::sin(kTwoPi * 60 * t) * std::exp(-t * 1.5);
    b[i] = (bp(kit.rng.next()) * 2.0f + static_cast<float>(rumble)) * envelope(t, 1.6, 0.08, 0.4);
  }
  normalize(b, 0.8f);
  return b;
}

Buffer makeSplash(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.9);
  Biquad bp(Biquad::BandPass, 1800, 0.5, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    b[i] = bp(kit.rng.next()) * static_cast<float>(std::exp(-t * 4)) * envelope(t, 0.9, 0.02, 0.1);
  }
  normalize(b, 0.7f);
  return b;
}

Buffer makeCrash(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.9);
  Biquad lp(Biquad::LowPass, 2000, 0.7, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // Three pitches with no simple ratio between them sound like struck metal rather than a chord.
    // They fade a little slower than the noise and so ring on after it.
    const double metal =
        (std::sin(kTwoPi * 523 * t) + 0.7 * std::sin(kTwoPi * 1367 * t) + 0.5 * std::sin(kTwoPi * 2811 * t)) *
        std::exp(-t * 7);
    b[i] =
        lp(kit.rng.next()) * static_cast<float>(std::exp(-t * 9)) * 1.5f + static_cast<float>(metal * 0.25);
  }
  normalize(b, 0.85f);
  return b;
}

Buffer makeMotors(std::string_view name, Kit& kit) {
  // Whole cycles per second again, so the motor hums on without a seam.
  // The feet and hydraulic loops last half a second: three fill the 1.5 s
  // the scenes count for them.
  const bool feet = name != "crane_motor";
  const std::size_t n = static_cast<std::size_t>(feet ? kit.sr / 2 : kit.sr);
  Biquad bp(Biquad::BandPass, feet ? 800 : 2400, 0.8, kit.sr);
  Buffer noise = noiseLoop(n, n / 10, feet ? 24 : 25, [&](float x) { return bp(x); });
  Buffer b(n);
  // The hydraulic clip shares the half-second branch with the feet. Half a second must hold whole
  // cycles, so these pitches have to be even: 110 gives 55 cycles and 90 gives 45.
  const int f = name == "hydraulic" ? 110 : feet ? 90 : 150;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = kit.tOf(i);
    const double hum = 0.6 * saw(f * t) + 0.3 * std::sin(kTwoPi * 2 * f * t) +
                       (feet ? 0.25 * std::sin(kTwoPi * 220 * t) : 0.15 * std::sin(kTwoPi * 1200 * t));
    b[i] = static_cast<float>(hum) * 0.6f + noise[i] * (feet ? 0.5f : 0.25f);
  }
  normalize(b, 0.6f);
  return b;
}

Buffer makeHelicopter(std::string_view, Kit& kit) {
  const std::size_t n = static_cast<std::size_t>(kit.sr);
  Biquad lp(Biquad::LowPass, 400, 0.8, kit.sr);
  Buffer b(n, 0.0f);
  for (int k = 0; k < 12; ++k) {  // rotor blades passing, twelve a second
    Buffer thump = kit.seconds(0.07);
    for (std::size_t i = 0; i < thump.size(); ++i)
      thump[i] = static_cast<float>((lp(kit.rng.next()) * 2.0 + std::sin(kTwoPi * 70 * kit.tOf(i))) *
                                    std::exp(-kit.tOf(i) * 50));
    // Multiplying before dividing keeps the blades evenly spaced, 3675 samples apart at 44100 Hz.
    // A thump of 0.07 s ends before the next one starts, about 0.083 s later.
    addWrapped(b, thump, static_cast<std::size_t>(k) * n / 12);
  }
  for (std::size_t i = 0; i < n; ++i) b[i] += static_cast<float>(0.05 * std::sin(kTwoPi * 1200 * kit.tOf(i)));
  normalize(b, 0.7f);
  return b;
}

Buffer makeChimes(std::string_view name, Kit& kit) {
  // Short rising chimes: two notes for a checkpoint and a pass, three for a friend.
  const bool three = name == "friendly";
  Buffer b = kit.seconds(name == "checkpoint" ? 0.9 : name == "pass" ? 0.5 : 0.7);
  const int base = name == "checkpoint" ? 79 : name == "pass" ? 84 : 76;
  const int steps[] = {0, 5, 9};
  // The steps are semitones above the base: a checkpoint plays 79 and 84, a pass 84 and 89, a
  // friend 76, 81 and 85.
  for (int k = 0; k < (three ? 3 : 2); ++k)
    addWrapped(b,
               renderNote(Inst::Bell, midiFreq(base + steps[k]), 0.08, 0.5f, kit.sr,
                          60 + static_cast<std::uint32_t>(k)),
               static_cast<std::size_t>(k * 0.09 * kit.sr));
  // The bells can still be ringing when the buffer ends, so the last 50 ms are faded to avoid a
  // click.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= envelope(kit.tOf(i), kit.tOf(b.size()), 0.0, 0.05);
  normalize(b, 0.7f);
  return b;
}

Buffer makeJump(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.6);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // The pitch rises from 220 Hz towards 720 Hz, quickly at first and then levelling off. The
    // envelope closes at 0.45 s, so the rest of the clip is silent.
    phase += (220.0 + 500.0 * (1.0 - std::exp(-t * 6))) / kit.sr;
    b[i] = static_cast<float>(triangle(phase)) * envelope(t, 0.45, 0.005, 0.2);
  }
  normalize(b, 0.6f);
  return b;
}

Buffer makeBursts(std::string_view name, Kit& kit) {
  const bool fireworks = name == "fireworks";
  Buffer b = kit.seconds(fireworks ? 3.0 : 1.8);
  Biquad lp(Biquad::LowPass, fireworks ? 900 : 500, 0.7, kit.sr);
  Biquad hp(Biquad::HighPass, 4000, 0.7, kit.sr);
  const int bangs = fireworks ? 4 : 1;
  for (int k = 0; k < bangs; ++k) {
    const double start = fireworks ? 0.1 + 0.65 * k : 0.0;
    Buffer bang = kit.seconds(fireworks ? 1.0 : 1.8);
    for (std::size_t i = 0; i < bang.size(); ++i) {
      const double t = kit.tOf(i);
      const float boom = lp(kit.rng.next()) * static_cast<float>(std::exp(-t * (fireworks ? 8 : 2.5)));
      // About 4 samples in 1000 trigger a crackle, some 176 a second at 44100 Hz. The high pass is
      // fed only at those samples.
      const float crackle =
          kit.rng.unit() > 0.996f ? hp(kit.rng.next()) * 6.0f * static_cast<float>(std::exp(-t * 2)) : 0.0f;
      bang[i] = boom * 3.0f + (fireworks ? crackle : 0.0f);
    }
    // Unlike addWrapped this stops at the end of the buffer. The fireworks start at 0.1, 0.75, 1.4
    // and 2.05 s and last 1 s each, so the fourth loses its final 0.05 s instead of spilling into
    // the start.
    for (std::size_t i = 0; i < bang.size() && static_cast<std::size_t>(start * kit.sr) + i < b.size(); ++i)
      b[static_cast<std::size_t>(start * kit.sr) + i] += bang[i];
  }
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= envelope(kit.tOf(i), kit.tOf(b.size()), 0.002, 0.1);
  normalize(b, 0.85f);
  return b;
}

Buffer makeThuds(std::string_view name, Kit& kit) {
  // Thuds: a falling body tone and a burst of low noise; the door latches.
  const double dur = name == "hit" ? 0.3 : name == "load" ? 0.6 : 0.7;
  const double f0 = name == "hit" ? 140 : name == "load" ? 90 : 110;
  Buffer b = kit.seconds(dur);
  Biquad lp(Biquad::LowPass, name == "hit" ? 1200 : 700, 0.8, kit.sr);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // The body tone starts at one and a half times its pitch and settles quickly: a hit goes from
    // 210 Hz towards 140 Hz.
    phase += f0 * (1.0 + 0.5 * std::exp(-t * 30)) / kit.sr;
    const double body = std::sin(kTwoPi * phase) * std::exp(-t * 14);
    b[i] = static_cast<float>(body) + lp(kit.rng.next()) * static_cast<float>(std::exp(-t * 25)) * 1.5f;
    // The latch is a short 2200 Hz tick at 0.42 s, when the thud itself has all but faded.
    if (name == "door" && t > 0.42)
      b[i] += static_cast<float>(std::sin(kTwoPi * 2200 * t) * std::exp(-(t - 0.42) * 90) * 0.4);
    b[i] *= envelope(t, dur, 0.001, 0.03);
  }
  normalize(b, 0.8f);
  return b;
}

// an indicator tick
Buffer makeTurn(std::string_view, Kit& kit) {
  Buffer b = kit.seconds(0.25);
  Biquad bp(Biquad::BandPass, 1500, 2.0, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    b[i] = bp(kit.rng.next()) * static_cast<float>(std::exp(-t * 120)) * 3.0f +
           static_cast<float>(std::sin(kTwoPi * 600 * t) * std::exp(-t * 80));
  }
  normalize(b, 0.6f);
  return b;
}

Buffer makeSwishes(std::string_view name, Kit& kit) {
  const bool wipers = name == "wipers";
  const double dur = wipers ? 1.0 : 0.5;
  Buffer b = kit.seconds(dur);
  Biquad bp(Biquad::BandPass, 600, 0.9, kit.sr);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = kit.tOf(i);
    // A wiper sweeps there and back: two swishes a second.
    const double sweep = wipers ? std::sin(kTwoPi * t) : std::sin(3.14159265 * t / dur);
    // The band follows the sweep between 500 and 3000 Hz, so the swish is brightest when it is
    // loudest. A wiper peaks at 0.25 s and 0.75 s with silence between them; a whoosh peaks once,
    // at 0.25 s.
    if (i % 64 == 0) bp.set(Biquad::BandPass, 500 + 2500 * std::abs(sweep), 0.9, kit.sr);
    b[i] = bp(kit.rng.next()) * static_cast<float>(std::abs(sweep)) * envelope(t, dur, 0.01, 0.05);
  }
  normalize(b, 0.6f);
  return b;
}

// Every clip by name: how it is made and whether it loops. An alias is another
// name the scenes use for the same sound (made once per name asked for).
struct Recipe {
  std::string_view name;
  // Null in an alias row, so a row must be reached through recipeOf before this is called. It is
  // passed the recipe's name, which lets one function make several related clips.
  Buffer (*make)(std::string_view name, Kit& kit);
  // Alias rows hold false here whatever their target does; the true answer is in the row recipeOf
  // returns.
  bool loop;
  std::string_view aliasOf;
  bool music = false;  // a song: long to make and megabytes to hold
};

// Another name for a clip: it plays and loops as the clip it names.
constexpr Recipe alias(std::string_view name, std::string_view of) { return {name, nullptr, false, of}; }

// The order of the rows is the order clipNames gives. If a name appeared twice, the first row
// would win. An alias must name another row and must not lead back to itself, or recipeOf would
// never return.
const Recipe kRecipes[] = {
    {"engine", [](std::string_view, Kit& kit) { return engineLoop(kit.sr, 40, 0.4f, 11); }, true, {}},
    {"truck_engine", [](std::string_view, Kit& kit) { return engineLoop(kit.sr, 28, 0.7f, 12); }, true, {}},
    {"horn", [](std::string_view, Kit& kit) { return hornClip(kit.sr, 415, 523, 0.6, 2600); }, false, {}},
    alias("car_horn", "horn"),
    {"truck_horn",
     [](std::string_view, Kit& kit) { return hornClip(kit.sr, 185, 233, 1.05, 1500); },
     false,
     {}},
    {"ship_horn", [](std::string_view, Kit& kit) { return hornClip(kit.sr, 98, 147, 2.5, 700); }, false, {}},
    {"click", makeClicks, false, {}},
    alias("button", "click"),
    {"typing", makeClicks, false, {}},
    alias("taktak", "typing"),
    {"beep", makeBeep, false, {}},
    {"coin", makeCoin, false, {}},
    {"purchase", makePurchase, false, {}},
    alias("cash", "purchase"),
    {"checkpoint", makeChimes, false, {}},
    {"pass", makeChimes, false, {}},
    {"friendly", makeChimes, false, {}},
    {"level_up", makeLevelUp, false, {}},
    {"victory", makeVictory, false, {}},
    alias("win", "victory"),
    {"game_over", makeGameOver, false, {}},
    alias("fail", "game_over"),
    {"siren", makeSiren, true, {}},
    alias("police_siren", "siren"),
    {"alarm", makeAlarm, true, {}},
    {"bark", makeBark, false, {}},
    {"thunder", makeThunder, false, {}},
    {"rain", makeRain, true, {}},
    {"water_jet", makeWaterJet, true, {}},
    {"wind", makeWind, true, {}},
    {"wipers", makeSwishes, false, {}},
    {"nitro", makeNitro, false, {}},
    {"jump", makeJump, false, {}},
    {"whoosh", makeSwishes, false, {}},
    {"splash", makeSplash, false, {}},
    {"crash", makeCrash, false, {}},
    {"hit", makeThuds, false, {}},
    {"load", makeThuds, false, {}},
    {"door", makeThuds, false, {}},
    {"turn", makeTurn, false, {}},
    {"explosion", makeBursts, false, {}},
    {"fireworks", makeBursts, false, {}},
    {"crane_motor", makeMotors, true, {}},
    {"feet_motor", makeMotors, true, {}},
    alias("feet", "feet_motor"),
    {"hydraulic", makeMotors, true, {}},
    {"helicopter", makeHelicopter, true, {}},
    // Every song is 8 bars at 120 beats a minute: 16 s, half of the 32 s the
    // scenes count for a pass of the music.
    {"music_menu",
     [](std::string_view, Kit& kit) {
       // The chords are C major, A minor, F major and G major, two bars each, which fills the 8
       // bars once. The drums are plain and the arpeggio runs in eighths.
       return renderSong({120, 8, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, true, false, 2},
                         kit.sr, 100);
     },
     true,
     {},
     true},
    {"music_gameplay",
     [](std::string_view, Kit& kit) {
       return renderSong({120, 8, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, true, true, 2},
                         kit.sr, 200);
     },
     true,
     {},
     true},
    alias("music_game", "music_gameplay"),
    {"music_runner",
     [](std::string_view, Kit& kit) {
       // E minor, C, G and D major with busy drums and sixteenths, which makes 16 arpeggio notes a
       // bar.
       return renderSong({120, 8, {{52, 55, 59}, {48, 52, 55}, {55, 59, 62}, {50, 54, 57}}, true, true, 4},
                         kit.sr, 300);
     },
     true,
     {},
     true},
    {"music_dog",
     [](std::string_view, Kit& kit) {
       return renderSong({120, 8, {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}}, true, false, 4},
                         kit.sr, 400);
     },
     true,
     {},
     true},
};

// The recipe of a name, aliases followed; nullptr for an unknown name.
const Recipe* recipeOf(std::string_view name) {
  // A plain search from the top; an alias starts a second search for its target, so cash ends at
  // the purchase row. An alias whose target is not in the table gives nullptr too.
  for (const Recipe& r : kRecipes)
    if (r.name == name) return r.aliasOf.empty() ? &r : recipeOf(r.aliasOf);
  return nullptr;
}

// Filled at start-up from kRecipes, which has to stay above it: objects in one source file are
// initialized in the order they are defined. Aliases are listed as names of their own.
const std::vector<std::string_view> kNames = [] {
  std::vector<std::string_view> names;
  for (const Recipe& r : kRecipes) names.push_back(r.name);
  return names;
}();

}  // namespace

const std::vector<std::string_view>& clipNames() { return kNames; }

// The flag comes from the row behind an alias, so police_siren loops because siren does. An
// unknown name counts as not looping.
bool isLoopClip(std::string_view name) {
  const Recipe* r = recipeOf(name);
  return r && r->loop;
}

// Names with the same answer share one sound: win and victory both give victory. An unknown name
// gives an empty view.
std::string_view soundOf(std::string_view name) {
  const Recipe* r = recipeOf(name);
  return r ? r->name : std::string_view{};
}

bool isMusicClip(std::string_view name) {
  const Recipe* r = recipeOf(name);
  return r && r->music;
}

// Makes the whole clip before returning, which for a song means rendering every note, and returns
// null for an unknown name. Nothing is remembered between calls, so the same name and rate give
// the same samples again.
ClipPtr synthesizeClip(std::string_view name, int sampleRate) {
  const Recipe* recipe = recipeOf(name);
  if (!recipe) return nullptr;
  auto clip = std::make_shared<Clip>();
  // The clip carries the name that was asked for, even an alias, while the recipe below is given
  // its own name.
  clip->name = std::string(name);
  clip->sampleRate = sampleRate;
  Kit kit{sampleRate};
  clip->samples = recipe->make(recipe->name, kit);
  return clip;
}

float enginePitch(float speedFraction) {
  // Reversing counts like driving forward, and speeds above full are held at 1. An infinite or
  // undefined value is treated as standing still, since clamp would let an undefined one through.
  const float f = std::clamp(std::isfinite(speedFraction) ? std::abs(speedFraction) : 0.0f, 0.0f, 1.0f);
  // 0.8 at rest, 1.4 at half speed and 2.0 at full speed, as a playback rate.
  return 0.8f + 1.2f * f;
}

// The first request for a name pays for the synthesis. An alias is stored under its own name, so
// asking for horn and car_horn makes and holds two clips.
ClipPtr ClipLibrary::get(std::string_view name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  ClipPtr c = synthesizeClip(name, sampleRate_);
  // A failed lookup is not stored, so an unknown name returns null and is searched for again on
  // the next call.
  if (c) clips_.emplace(std::string(name), c);
  return c;
}

}  // namespace at::sound
