// The SDL2_mixer audio backend: sounds are decoded chunks, music streams from memory.
#pragma once

#include <memory>
#include <string>

#include "host/audio.h"

namespace host {

/// Opens SDL's audio and the mixer (SDL's dummy driver when SDL_AUDIODRIVER=dummy). Sounds
/// and players keep the mixer open while they live. Files are read through "res://" URIs.
class SdlAudio final : public Audio {
public:
    /// Nothing, with `error` set, when the device or the Ogg decoder cannot be opened.
    static std::shared_ptr<SdlAudio> open(std::string* error = nullptr);
    ~SdlAudio() override;

    std::unique_ptr<SoundPool> newSoundPool() override;
    std::unique_ptr<MusicPlayer> newMusicPlayer(std::string_view uri) override;
    std::shared_ptr<Resource> newSoundResource(std::string_view uri) override;

    /// Channels playing a sound now.
    int playingChannels() const;
    /// Music is playing (true also while paused) and whether it is paused.
    bool musicPlaying() const;
    bool musicPaused() const;

    struct Device;

private:
    explicit SdlAudio(std::shared_ptr<Device> device) : device_(std::move(device)) {}
    std::shared_ptr<Device> device_;
};

}  // namespace host
