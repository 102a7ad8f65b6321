// Makes small Ogg Vorbis files for the audio tests.
#pragma once

#include <string>

namespace testsupport {

/// A mono Ogg Vorbis stream of a sine tone.
std::string makeOggVorbis(double seconds = 0.25, int rate = 22050, double frequency = 440);

}  // namespace testsupport
