// Sound recipes: a small line language of oscillator and noise layers, and looping songs.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "packlib.h"

namespace pack {
namespace {

// Turns the words of a recipe into float samples. Both renderers read key=value words, fill in a
// Voice for each note, render it to its own buffer and mix that into the output, which is scaled
// to a common peak at the end. A sound's buffer grows with its notes, while a song's has a fixed
// length and wraps. The voices of one recipe draw from one noise generator in turn, so reordering
// or adding noise voices changes the noise of those after them.
constexpr double kPi = 3.14159265358979323846;

// Puts the list line and recipe name before the message. Being noreturn, it lets number() end in
// its catch block without returning a value.
[[noreturn]] void fail(const AudioRecipe& r, const std::string& what) {
    throw std::runtime_error("audio list line " + std::to_string(r.line) + " (" + r.name + "): " + what);
}

/// A small deterministic generator (xorshift32), independent of the standard library.
struct Noise {
    std::uint32_t s;
    // Xorshift maps zero to zero for ever, so a zero seed is replaced by a fixed nonzero one.
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Keeps the top 24 bits, so the largest result is (2^24 - 1) / 2^24, just below 1.
    double uniform() { return double(next() >> 8) / double(1u << 24); }  // [0, 1)
    double white() { return uniform() * 2 - 1; }
};

// Phase counts cycles and only its fraction is used: tri gives -1 at 0, 0 at 0.25 and 1 at 0.5.
// Square and saw peak at 0.6, sine and tri at 1. Noise ignores the phase and draws a new value on
// each call.
double wave(const std::string& kind, double phase, Noise& noise) {
    double p = phase - std::floor(phase);
    if (kind == "sine") return std::sin(2 * kPi * p);
    if (kind == "tri") return 1 - 4 * std::fabs(p - 0.5);
    if (kind == "square") return p < 0.5 ? 0.6 : -0.6;
    if (kind == "saw") return (2 * p - 1) * 0.6;
    if (kind == "noise") return noise.white();
    throw std::runtime_error("unknown wave " + kind);
}

double number(const AudioRecipe& r, const std::map<std::string, std::string>& kv, const std::string& key,
              double fallback) {
    auto it = kv.find(key);
    if (it == kv.end()) return fallback;
    try {
        // Only these two keys accept note names, and through parseFrequency they must be above
        // zero when given. A fallback of 0 bypasses that check, which is how an absent f2 can mean
        // no glide.
        if (key == "f" || key == "f2") return parseFrequency(it->second);
        std::size_t used = 0;
        double v = std::stod(it->second, &used);
        // stod stops at the first character it cannot use, so "0.1s" would pass as 0.1 without
        // this length check.
        if (used != it->second.size()) throw std::invalid_argument(it->second);
        return v;
    } catch (const std::exception&) {
        fail(r, "bad value " + key + "=" + it->second);
    }
}

// An empty item between commas is kept and then refused by the note or chord parser; a single
// trailing comma adds no item.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, ',')) out.push_back(item);
    return out;
}

// Adds a voice on top of what is there. Without wrap the buffer grows to fit; with wrap its length
// stays fixed and must not be zero. In a wrapped buffer of 1000, a voice of 20 samples at 990
// fills 990 to 999 and then 0 to 9.
void mix(std::vector<float>& buf, std::size_t at, const std::vector<double>& voice, bool wrap) {
    std::size_t end = at + voice.size();
    if (!wrap && buf.size() < end) buf.resize(end, 0.f);
    for (std::size_t i = 0; i < voice.size(); ++i) {
        std::size_t k = at + i;
        if (wrap) k %= buf.size();
        buf[k] += float(voice[i]);
    }
}

/// One note of a layer: an oscillator with glide, vibrato, envelope and filters.
struct Voice {
    std::string waveKind = "sine";
    // Times d and a are in seconds, f, f2, vibf and trem in hertz, and vib is a depth in
    // semitones. Zero switches off f2, vib and trem, as it does the filter cutoffs below.
    double f = 440, f2 = 0, d = 0.1, v = 0.5, a = 0.004, vib = 0, vibf = 6, trem = 0;
    double lp = 0, lp2 = 0, hp = 0;
    std::string env = "exp";

    std::vector<double> render(Noise& noise) const {
        // At least one sample is made however short the note; 0.1 s gives 2205.
        std::size_t n = std::size_t(std::max(1.0, d * kSampleRate));
        std::vector<double> out(n);
        double phase = 0, low = 0, lowHp = 0;
        double endF = f2 > 0 ? f2 : f;
        for (std::size_t i = 0; i < n; ++i) {
            double t = double(i) / kSampleRate;
            double u = double(i) / double(n);
            // The glide is exponential, covering equal musical intervals in equal times: from 110
            // to 45 Hz it passes about 70.4 Hz halfway. Without f2 the ratio is 1 and the pitch
            // stays put.
            double freq = f * std::pow(endF / f, u);
            if (vib > 0) freq *= std::pow(2.0, vib / 12 * std::sin(2 * kPi * vibf * t));
            // Phase is summed sample by sample rather than computed as frequency times time, so
            // glide and vibrato bend the pitch without jumps in the waveform.
            phase += freq / kSampleRate;
            double x = wave(waveKind, phase, noise);
            if (lp > 0) {
                double cut = lp2 > 0 ? lp * std::pow(lp2 / lp, u) : lp;
                // One-pole low-pass: low moves a fixed share of the way towards the input. A
                // cutoff of 1800 Hz gives a share of about 0.40 per sample.
                low += (1 - std::exp(-2 * kPi * cut / kSampleRate)) * (x - low);
                x = low;
            }
            if (hp > 0) {
                // The high-pass follows the slow part of the signal and subtracts it. It works on
                // the low-passed signal, so setting both lp and hp leaves a band.
                lowHp += (1 - std::exp(-2 * kPi * hp / kSampleRate)) * (x - lowHp);
                x -= lowHp;
            }
            // u runs from 0 to just under 1 over the note. In "hold", (1 - u) * d is the time
            // left, so the level stays at 1 until the last 0.03 s and then falls in a straight
            // line.
            double e;
            if (env == "exp")
                e = std::exp(-5 * u) * (1 - u);
            else if (env == "lin")
                e = 1 - u;
            else if (env == "hold")
                e = std::min(1.0, (1 - u) * d / 0.03);
            else if (env == "swell")
                e = std::sin(kPi * u);
            else
                throw std::runtime_error("unknown env " + env);
            // A linear rise from zero over the first a seconds avoids a click at the start. When a
            // is 0 the test is never true, so nothing is divided by zero.
            if (t < a) e *= t / a;
            // Tremolo swings the level between 0.3 and 1, starting at 1.
            if (trem > 0) e *= 0.65 + 0.35 * std::cos(2 * kPi * trem * t);
            out[i] = x * e * v;
        }
        return out;
    }
};

/// Every sound and song is brought to the same peak level, so that no effect drowns another;
/// the layers' volumes only set their balance within one recipe.
std::vector<float> finishSamples(std::vector<float> buf) {
    constexpr float kPeak = 0.7f;
    float peak = 0;
    for (float s : buf) peak = std::max(peak, std::fabs(s));
    // A silent buffer has peak 0 and is returned as it is, which avoids a division by zero.
    if (peak > 0)
        for (float& s : buf) s *= kPeak / peak;
    return buf;
}

/// Semitone offsets from the root for a chord name's quality: "C", "Am", "G7", "F#m".
std::pair<int, std::vector<int>> parseChord(const std::string& name) {
    static const int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad chord " + name);
    int root = letters[name[0] - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#')
        ++root, ++i;
    else if (i < name.size() && name[i] == 'b')
        --root, ++i;
    std::string rest = name.substr(i);
    std::vector<int> tones;
    if (rest == "")
        tones = {0, 4, 7};
    else if (rest == "m")
        tones = {0, 3, 7};
    else if (rest == "7")
        tones = {0, 4, 7, 10};
    else if (rest == "m7")
        tones = {0, 3, 7, 10};
    else if (rest == "maj7")
        tones = {0, 4, 7, 11};
    else if (rest == "sus")
        tones = {0, 5, 7};
    else
        throw std::runtime_error("bad chord " + name);
    // Adding 12 before the remainder keeps flats in range: "Cb" gives -1 and becomes 11, while
    // "B#" gives 12 and becomes 0.
    return {(root + 12) % 12, tones};
}

// Note 69 is 440 Hz and 12 steps double the frequency, so note 60 is about 261.63 Hz.
double midiFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12); }

}  // namespace

// A capital A to G selects the note form; all other text must be a plain number. "C#5" gives 1
// semitone in octave 5, so 12 * 6 + 1 = 73, about 554.37 Hz. A letter without an octave is
// refused.
double parseFrequency(const std::string& text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'G') {
        static const int letters[] = {9, 11, 0, 2, 4, 5, 7};
        int semis = letters[text[0] - 'A'];
        std::size_t i = 1;
        if (i < text.size() && text[i] == '#')
            ++semis, ++i;
        else if (i < text.size() && text[i] == 'b')
            --semis, ++i;
        if (i >= text.size()) throw std::invalid_argument(text);
        int octave = std::stoi(text.substr(i));
        return midiFrequency(12 * (octave + 1) + semis);
    }
    std::size_t used = 0;
    double v = std::stod(text, &used);
    // Written as !(v > 0) so that NaN is refused along with zero and negative numbers.
    if (used != text.size() || !(v > 0)) throw std::invalid_argument(text);
    return v;
}

std::vector<float> renderSound(const AudioRecipe& r) {
    // Begins with one open layer, so a leading, trailing or doubled "|" leaves an empty layer that
    // is refused below.
    std::vector<std::vector<std::string>> layers(1);
    for (const auto& w : r.words) {
        if (w == "|")
            layers.emplace_back();
        else
            layers.back().push_back(w);
    }
    std::vector<float> buf;
    // Seeding from the name gives a recipe the same noise on every run, whatever its place in the
    // list.
    Noise noise(fnv1a(r.name));
    for (const auto& layer : layers) {
        if (layer.empty()) fail(r, "empty layer");
        Line line{r.line, layer};
        std::map<std::string, std::string> kv;
        try {
            kv = keyValues(line, 1,
                           {"f", "f2", "t", "d", "v", "a", "env", "vib", "vibf", "lp", "lp2", "hp", "notes",
                            "step", "rep", "gap", "trem"});
        } catch (const std::exception& e) {
            fail(r, e.what());
        }
        Voice voice;
        voice.waveKind = layer[0];
        voice.f = number(r, kv, "f", 440);
        voice.f2 = number(r, kv, "f2", 0);
        voice.d = number(r, kv, "d", 0.1);
        voice.v = number(r, kv, "v", 0.5);
        voice.a = number(r, kv, "a", 0.004);
        voice.vib = number(r, kv, "vib", 0);
        voice.vibf = number(r, kv, "vibf", 6);
        voice.trem = number(r, kv, "trem", 0);
        voice.lp = number(r, kv, "lp", 0);
        voice.lp2 = number(r, kv, "lp2", 0);
        voice.hp = number(r, kv, "hp", 0);
        if (kv.count("env")) voice.env = kv["env"];
        double t0 = number(r, kv, "t", 0);
        double step = number(r, kv, "step", 0.08);
        int rep = int(number(r, kv, "rep", 1));
        // By default a repeat starts one note length after the previous start, so single notes
        // follow each other without a pause.
        double gap = number(r, kv, "gap", voice.d);
        if (voice.d <= 0 || voice.d > 30 || rep < 1 || rep > 64 || t0 < 0) fail(r, "bad timing");
        std::vector<double> freqs;
        if (kv.count("notes")) {
            for (const auto& n : splitCommas(kv["notes"])) {
                try {
                    freqs.push_back(parseFrequency(n));
                } catch (const std::exception&) {
                    fail(r, "bad note " + n);
                }
            }
        } else {
            freqs.push_back(voice.f);
        }
        // With notes=, f and f2 only set the glide's ratio: f=440 f2=220 makes every note fall an
        // octave. If f is left out, the ratio is taken against 440.
        double ratio = voice.f2 > 0 ? voice.f2 / voice.f : 1;
        for (int k = 0; k < rep; ++k) {
            for (std::size_t i = 0; i < freqs.size(); ++i) {
                Voice v = voice;
                v.f = freqs[i];
                v.f2 = voice.f2 > 0 ? freqs[i] * ratio : 0;
                // Steps separate the notes of a run and gaps separate whole runs: three notes with
                // step 0.08, gap 0.5 and rep 2 start at 0, 0.08, 0.16, 0.5, 0.58 and 0.66 s after
                // t0.
                double t = t0 + k * gap + double(i) * step;
                try {
                    mix(buf, std::size_t(t * kSampleRate), v.render(noise), false);
                } catch (const std::exception& e) {
                    fail(r, e.what());
                }
            }
        }
    }
    buf.resize(buf.size() + kSampleRate / 50, 0.f);  // a short silent tail
    return finishSamples(std::move(buf));
}

std::vector<float> renderSong(const AudioRecipe& r) {
    if (r.words.empty() || r.words[0] != "song") fail(r, "music recipes start with 'song'");
    Line line{r.line, r.words};
    std::map<std::string, std::string> kv;
    try {
        kv = keyValues(line, 1);
    } catch (const std::exception& e) {
        fail(r, e.what());
    }
    double bpm = number(r, kv, "bpm", 96);
    int beats = int(number(r, kv, "beats", 4));
    int repeat = int(number(r, kv, "repeat", 1));
    std::uint32_t seed = std::uint32_t(number(r, kv, "seed", 1));
    std::string lead = kv.count("lead") ? kv["lead"] : "tri";
    std::string bass = kv.count("bass") ? kv["bass"] : "sine";
    std::string pad = kv.count("pad") ? kv["pad"] : "tri";
    double swing = number(r, kv, "density", 0.7);  // share of eighth notes that sound
    bool drums = number(r, kv, "drums", 1) > 0;
    if (!kv.count("chords")) fail(r, "song needs chords=");
    std::vector<std::pair<int, std::vector<int>>> chords;
    try {
        for (const auto& c : splitCommas(kv["chords"])) chords.push_back(parseChord(c));
    } catch (const std::exception& e) {
        fail(r, e.what());
    }
    if (bpm < 40 || bpm > 240 || beats < 2 || beats > 8 || repeat < 1 || repeat > 8) fail(r, "bad tempo");
    double beat = 60.0 / bpm;
    std::size_t bars = chords.size() * std::size_t(repeat);
    // Rounded once for the whole song, so bar rounding cannot add up. At 96 bpm a beat is 0.625 s;
    // four bars of 4 beats give 10 s, or 220500 samples.
    std::size_t total = std::size_t(std::llround(double(bars) * beats * beat * kSampleRate));
    std::vector<float> buf(total, 0.f);
    Noise noise(fnv1a(r.name) ^ seed);
    // The tune has its own generator, seeded from seed alone, so changing a wave, the drums or the
    // song's name leaves the notes as they were.
    Noise melody(seed * 2654435761u + 7);
    int lastStep = 0;  // lead position as an index into the chord's tones over two octaves
    for (std::size_t bar = 0; bar < bars; ++bar) {
        // Repeats go through the chords again, but lastStep and the melody generator carry on, so
        // the tune is not restarted.
        const auto& [root, tones] = chords[bar % chords.size()];
        double barStart = double(bar) * beats * beat;
        auto at = [&](double t) { return std::size_t(std::llround(t * kSampleRate)) % total; };
        // Pad: the chord held through the bar, soft.
        for (int tone : tones) {
            Voice v;
            v.waveKind = pad;
            v.f = midiFrequency(60 + root + tone);
            // Five per cent longer than the bar, so that neighbouring chords overlap while the
            // swell envelope fades one out and the next in.
            v.d = beats * beat * 1.05;
            v.v = 0.07;
            v.a = 0.25;
            v.env = "swell";
            v.lp = 1800;
            mix(buf, at(barStart), v.render(noise), true);
        }
        // Bass: the root on every other beat, the fifth between.
        for (int b = 0; b < beats; b += 2) {
            Voice v;
            v.waveKind = bass;
            // b takes even values only: 0 and 4 play the root, 2 and 6 the note seven semitones
            // above.
            v.f = midiFrequency(36 + root + (b % 4 == 2 ? 7 : 0));
            v.d = beat * 1.6;
            v.v = 0.32;
            v.a = 0.01;
            mix(buf, at(barStart + b * beat), v.render(noise), true);
        }
        // Lead: a gentle random walk over the chord's tones, in eighths.
        for (int e = 0; e < beats * 2; ++e) {
            bool strong = e % 2 == 0;
            // The bar's first eighth always sounds. Later on-beat eighths are dropped about one
            // time in ten, and off-beat ones by density. Each test draws a number, so their order
            // is part of what a seed produces.
            if (!strong && melody.uniform() > swing) continue;
            if (strong && e > 0 && melody.uniform() > 0.9) continue;
            int move = int(melody.next() % 5) - 2;
            // Moves by -2 to 2 and stays within two octaves of the current chord. The clamp also
            // covers a change from four tones to three, where an old step of 7 would be out of
            // range.
            lastStep = std::clamp(lastStep + move, 0, int(tones.size()) * 2 - 1);
            // For a major triad, step 4 is tone 4 % 3 = 1, four semitones, plus one octave: 16.
            int tone = tones[std::size_t(lastStep) % tones.size()] + 12 * (lastStep / int(tones.size()));
            Voice v;
            v.waveKind = lead;
            // Notes above 88 drop an octave: with root 7 and tone 16, 95 becomes 83.
            v.f = midiFrequency(72 + root + tone > 88 ? 60 + root + tone : 72 + root + tone);
            v.d = beat * (strong ? 0.9 : 0.6);
            v.v = strong ? 0.2 : 0.14;
            v.a = 0.008;
            v.vib = 0.08;
            v.vibf = 5;
            mix(buf, at(barStart + e * beat / 2), v.render(noise), true);
        }
        if (drums) {
            for (int b = 0; b < beats; ++b) {
                Voice hat;
                hat.waveKind = "noise";
                hat.d = 0.05;
                hat.v = b % 2 ? 0.05 : 0.03;
                hat.hp = 5000;
                mix(buf, at(barStart + (b + 0.5) * beat), hat.render(noise), true);
                if (b % 2 == 0) {
                    Voice kick;
                    kick.waveKind = "sine";
                    kick.f = 110;
                    kick.f2 = 45;
                    kick.d = 0.18;
                    kick.v = 0.28;
                    mix(buf, at(barStart + b * beat), kick.render(noise), true);
                }
            }
        }
    }
    return finishSamples(std::move(buf));
}

}  // namespace pack
