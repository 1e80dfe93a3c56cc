#include "scenes/sound_bank.h"

namespace game::sounds {

namespace {

using eng::Tone;
using eng::Wave;

// A tone of one phrase: a note at `start` for `duration`, ringing out.
Tone Note(Wave w, float start, float duration, float freq, float volume = 1, float decay = 2.f) {
  Tone t;
  t.wave = w;
  t.start = start;
  t.duration = duration;
  t.freq = freq;
  t.volume = volume;
  t.decayPower = decay;
  t.attack = 0.006f;
  return t;
}

// Shot: a very short, soft, falling blip (it plays at the fire rate, so it must stay out of the
// way).
eng::SoundDesc ShotSound() {
  Tone t = Note(Wave::Triangle, 0, 0.05f, 1500, 1, 2.5f);
  t.freqEnd = 700;
  t.lowpass = 3500;
  t.attack = 0.002f;
  return {Shot, {t}, 0.22f, 1};
}

// Hit: a tick, a few milliseconds of filtered noise over a high sine.
eng::SoundDesc HitSound() {
  Tone n = Note(Wave::Noise, 0, 0.025f, 1, 0.6f, 3);
  n.lowpass = 6000;
  n.attack = 0.001f;
  Tone s = Note(Wave::Sine, 0, 0.03f, 2600, 0.5f, 3);
  s.attack = 0.001f;
  return {Hit, {n, s}, 0.3f, 2};
}

// Pop: an upward blip with a breath of noise; played higher for yellow and red cubes.
eng::SoundDesc PopSound() {
  Tone s = Note(Wave::Sine, 0, 0.14f, 420, 1, 2);
  s.freqEnd = 1100;
  s.attack = 0.003f;
  Tone n = Note(Wave::Noise, 0, 0.06f, 1, 0.35f, 2);
  n.lowpass = 3000;
  return {Pop, {s, n}, 0.5f, 3};
}

// Boss banner: a rising alarm of three pulses.
eng::SoundDesc BossBannerSound() {
  std::vector<Tone> ts;
  for (int i = 0; i < 3; ++i) {
    Tone t = Note(Wave::Saw, 0.3f * static_cast<float>(i), 0.28f, 330, 1, 0.6f);
    t.freqEnd = 880;
    t.lowpass = 2200;
    t.attack = 0.02f;
    ts.push_back(t);
  }
  return {BossBanner, ts, 0.5f, 4};
}

// Boss destroyed: a low boom, a falling sine under low-passed noise.
eng::SoundDesc BossBoomSound() {
  Tone s = Note(Wave::Sine, 0, 1.2f, 120, 1, 2.2f);
  s.freqEnd = 32;
  s.attack = 0.004f;
  Tone n = Note(Wave::Noise, 0, 0.9f, 1, 0.8f, 3);
  n.lowpass = 420;
  n.attack = 0.002f;
  return {BossBoom, {s, n}, 0.7f, 5};
}

// Choice panel: a bright three-note chime.
eng::SoundDesc ChimeSound() {
  std::vector<Tone> ts;
  const float notes[] = {1046.5f, 1318.5f, 1568.f};
  for (int i = 0; i < 3; ++i) {
    float at = 0.07f * static_cast<float>(i);
    ts.push_back(Note(Wave::Sine, at, 0.6f, notes[i], 1, 2.5f));
    ts.push_back(Note(Wave::Sine, at, 0.3f, notes[i] * 2, 0.25f, 3));
  }
  return {Chime, ts, 0.45f, 6};
}

// Click: a card picked, a button pressed.
eng::SoundDesc ClickSound() {
  Tone t = Note(Wave::Square, 0, 0.03f, 1800, 1, 3);
  t.lowpass = 4000;
  t.attack = 0.001f;
  return {Click, {t}, 0.3f, 7};
}

// Coins: two quick bright notes.
eng::SoundDesc CoinsSound() {
  Tone a = Note(Wave::Square, 0, 0.08f, 987.8f, 1, 1.5f);
  a.lowpass = 5000;
  Tone b = Note(Wave::Square, 0.07f, 0.32f, 1318.5f, 1, 2);
  b.lowpass = 5000;
  return {Coins, {a, b}, 0.4f, 8};
}

// Win: a rising major arpeggio ending on a held octave.
eng::SoundDesc WinSound() {
  std::vector<Tone> ts;
  const float notes[] = {523.3f, 659.3f, 784.f, 1046.5f};
  for (int i = 0; i < 4; ++i) {
    float at = 0.12f * static_cast<float>(i);
    float len = i == 3 ? 0.7f : 0.2f;
    ts.push_back(Note(Wave::Triangle, at, len, notes[i], 1, 1.6f));
    ts.push_back(Note(Wave::Sine, at, len, notes[i] * 2, 0.3f, 2));
  }
  return {Win, ts, 0.55f, 9};
}

// Lose: a falling minor phrase, ending low and dull.
eng::SoundDesc LoseSound() {
  std::vector<Tone> ts;
  const float notes[] = {392.f, 311.1f, 261.6f, 196.f};
  for (int i = 0; i < 4; ++i) {
    float at = 0.16f * static_cast<float>(i);
    Tone t = Note(Wave::Saw, at, i == 3 ? 0.8f : 0.22f, notes[i], 1, 1.6f);
    t.lowpass = 1400;
    if (i == 3) t.freqEnd = 170;
    ts.push_back(t);
  }
  return {Lose, ts, 0.55f, 10};
}

std::vector<eng::SoundDesc> Make() {
  return {ShotSound(),  HitSound(),   PopSound(),   BossBannerSound(), BossBoomSound(),
          ChimeSound(), ClickSound(), CoinsSound(), WinSound(),        LoseSound()};
}

// The loops: two bars of four beats at 120 a minute over one chord a bar-half (i - VI - III -
// VII in the menu and play, a darker turn for the boss). Every note ends by the loop's end, so
// it joins itself without a click.
struct Chord {
  float bass;
  float notes[3];
};

eng::SoundDesc Loop(const char* name, const Chord (&chords)[4], int style, uint32_t seed) {
  constexpr float kBeat = 0.5f;
  std::vector<Tone> ts;
  for (int c = 0; c < 4; ++c) {
    const float at = static_cast<float>(c) * 2 * kBeat;
    const Chord& ch = chords[c];
    if (style == 0) {  // menu: a slow bass and a soft rising figure
      Tone b = Note(Wave::Triangle, at, 2 * kBeat, ch.bass, 1, 1.2f);
      b.lowpass = 500;
      ts.push_back(b);
      for (int i = 0; i < 4; ++i) {
        Tone t = Note(Wave::Triangle, at + 0.25f * static_cast<float>(i), 0.25f, ch.notes[i % 3] * (i == 3 ? 2.f : 1.f), 0.35f, 1.8f);
        t.lowpass = 2400;
        ts.push_back(t);
      }
      continue;
    }
    // Play and boss: a pulsing bass in eighths, the figure in eighths, a kick on the beat and a
    // tick off it; the boss adds a snare on the second and fourth beats and a brighter lead.
    for (int e = 0; e < 8; ++e) {
      const float t0 = at + 0.125f * static_cast<float>(e);
      Tone b = Note(Wave::Square, t0, 0.125f, ch.bass, 0.55f, 1.5f);
      b.lowpass = style == 2 ? 700 : 520;
      ts.push_back(b);
    }
    for (int i = 0; i < 4; ++i) {
      Tone t = Note(style == 2 ? Wave::Saw : Wave::Triangle, at + 0.25f * static_cast<float>(i), 0.25f,
                    ch.notes[(i * 2) % 3] * 2.f, style == 2 ? 0.3f : 0.35f, 1.6f);
      t.lowpass = style == 2 ? 2200 : 2600;
      ts.push_back(t);
    }
    for (int beat = 0; beat < 2; ++beat) {
      const float b0 = at + kBeat * static_cast<float>(beat);
      Tone kick = Note(Wave::Sine, b0, 0.18f, 95, 0.9f, 2.5f);
      kick.freqEnd = 42;
      kick.attack = 0.002f;
      ts.push_back(kick);
      Tone tick = Note(Wave::Noise, b0 + 0.25f, 0.04f, 1, 0.18f, 3);
      tick.lowpass = 9000;
      tick.attack = 0.001f;
      ts.push_back(tick);
      if (style == 2 && beat == 1) {
        Tone snare = Note(Wave::Noise, b0, 0.16f, 1, 0.45f, 2.5f);
        snare.lowpass = 3500;
        snare.attack = 0.001f;
        ts.push_back(snare);
      }
    }
  }
  return {name, ts, 0.55f, seed};
}

std::vector<eng::SoundDesc> MakeMusic() {
  // A minor: Am, F, C, G; the boss: Dm, Bb, A, A (the dominant leans back into the loop).
  const Chord calm[4] = {{110.f, {440.f, 523.3f, 659.3f}},
                         {87.31f, {349.2f, 440.f, 523.3f}},
                         {130.8f, {523.3f, 659.3f, 784.f}},
                         {98.f, {392.f, 493.9f, 587.3f}}};
  const Chord boss[4] = {{73.42f, {293.7f, 349.2f, 440.f}},
                         {58.27f, {233.1f, 293.7f, 349.2f}},
                         {110.f, {440.f, 554.4f, 659.3f}},
                         {110.f, {440.f, 554.4f, 659.3f}}};
  return {Loop(MusicMenu, calm, 0, 21), Loop(MusicPlay, calm, 1, 22), Loop(MusicBoss, boss, 2, 23)};
}

}  // namespace

const std::vector<eng::SoundDesc>& MusicDescriptions() {
  static const std::vector<eng::SoundDesc> descriptions = MakeMusic();
  return descriptions;
}

const std::vector<eng::SoundDesc>& Descriptions() {
  static const std::vector<eng::SoundDesc> descriptions = Make();
  return descriptions;
}

namespace {

eng::SoundClip Made(eng::Synthesis& s, bool loop) {
  eng::SoundClip c = s.Finish();
  if (loop) c.samples.resize(static_cast<size_t>(kBeats) * kBeatSamples, 0);  // exactly its beats
  return c;
}

}  // namespace

void AddTo(eng::AudioService& audio) {
  static const std::vector<eng::SoundClip> clips = [] {
    std::vector<eng::SoundClip> out;
    for (const auto& d : Descriptions()) {
      eng::Synthesis s(d);
      out.push_back(Made(s, false));
    }
    for (const auto& d : MusicDescriptions()) {
      eng::Synthesis s(d);
      out.push_back(Made(s, true));
    }
    return out;
  }();
  for (const auto& c : clips) audio.AddClip(c);
}

void AddSilent(eng::AudioService& audio) {
  for (const auto& d : Descriptions()) audio.AddClip({d.name, {}});
  for (const auto& d : MusicDescriptions()) audio.AddClip({d.name, {}});
}

Baking::Baking(eng::AudioService& audio) : audio_(audio) {
  for (const auto& d : Descriptions()) todo_.push_back({&d, false});
  for (const auto& d : MusicDescriptions()) todo_.push_back({&d, true});
  AddSilent(audio);
}

bool Baking::Step(size_t samples) {
  if (next_ >= todo_.size()) return true;
  const Todo& t = todo_[next_];
  if (!now_) now_ = std::make_unique<eng::Synthesis>(*t.desc);
  if (now_->Step(samples)) {
    audio_.AddClip(Made(*now_, t.loop));
    now_.reset();
    ++next_;
  }
  return next_ >= todo_.size();
}

}  // namespace game::sounds
