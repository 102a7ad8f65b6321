// Ogg Vorbis encoding of mono samples with fixed settings.
#pragma once

#include <string>
#include <vector>

namespace pack {

/// Mono Ogg Vorbis at kSampleRate, variable bit rate of the given quality (-0.1 to 1). The
/// stream's serial number is taken from `name` and nothing else varies, so the same samples
/// always give the same bytes. Throws std::runtime_error when the encoder refuses.
std::string encodeVorbis(const std::vector<float>& samples, float quality, const std::string& name);

}  // namespace pack
