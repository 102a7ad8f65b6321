// Audio interfaces: a sound pool for short sounds and a music player, over a chosen backend.
#pragma once

#include <memory>
#include <string_view>

#include "host/resources.h"

namespace host {

/// Plays short sounds, several at once. Volumes run from 0 to 1.
class SoundPool {
public:
    virtual ~SoundPool() = default;
    /// Loads and decodes the sound ahead of its first play.
    virtual void prepare(std::string_view uri) = 0;
    virtual void play(std::string_view uri, double volume = 1) = 0;
};

/// One piece of music. Only one plays at a time: starting another takes over.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    virtual void start(bool loop) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void setVolume(double volume) = 0;
};

/// An audio backend: SDL2_mixer in the game, a recording one in tests, silence by default.
class Audio {
public:
    virtual ~Audio() = default;
    virtual std::unique_ptr<SoundPool> newSoundPool() = 0;
    virtual std::unique_ptr<MusicPlayer> newMusicPlayer(std::string_view uri) = 0;
    /// A sound as a loadable resource: loaded, it stays decoded while the resource lives.
    virtual std::shared_ptr<Resource> newSoundResource(std::string_view uri) = 0;
};

/// The current host context's backend (a silent one until another is set).
Audio& audio();
std::shared_ptr<Audio> sharedAudio();
/// Installs a backend (nullptr: silence); returns the previous one.
std::shared_ptr<Audio> setAudio(std::shared_ptr<Audio> backend);

}  // namespace host
