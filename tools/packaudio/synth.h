// Sound recipes: a small line language of oscillator and noise layers, and looping songs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pack {

constexpr int kSampleRate = 22050;

/// One line of the audio list: a name, "sound" or "music", and the recipe text after them.
struct AudioRecipe {
    std::string name;
    std::string kind;
    std::vector<std::string> words;
    int line = 0;
};

/// Frequency of a number ("440") or a note name ("A4", "C#5", "Bb3").
double parseFrequency(const std::string& text);

/// Renders a sound recipe: layers separated by "|", each "WAVE key=value ...".
/// WAVE is sine, tri, square, saw or noise; keys f, f2, t, d, v, a, env, vib, vibf, lp, lp2, hp,
/// notes, step, rep, gap, trem (see res-src/audio/audio.txt for their meaning).
std::vector<float> renderSound(const AudioRecipe& recipe);

/// Renders a song recipe: "song key=value ..." with bpm, chords, beats, seed and the voices' waves;
/// the result loops seamlessly (notes that ring past the end continue at the start).
std::vector<float> renderSong(const AudioRecipe& recipe);

}  // namespace pack
