// The audio wrapper: the game's one sound pool and looping music, under the sound and music
// switches and the application's pause state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/audio.h"
#include "host/input.h"

namespace velm {

class AudioManager {
public:
    /// Over `backend` (the current host backend when empty); follows the pause and resume
    /// notices of `notices` when given.
    explicit AudioManager(std::shared_ptr<host::Audio> backend = nullptr, host::Input* notices = nullptr);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    /// Makes `uri` the current music; plays it looping when music is on and the application is
    /// active. The current music again does nothing, even when it was stopped.
    void setMusic(std::optional<std::string> uri);
    /// Stops and drops the player; the current music stays.
    void stopMusic();
    void resetSoundPool();
    /// Plays through the pool while sound is on and the application is active.
    void playSound(std::string_view uri, double vol = 1);

    void setSoundOn(bool flag) { soundOn_ = flag; }
    bool isSoundOn() const { return soundOn_; }
    /// While active: off pauses the player, on resumes it or starts the current music.
    void setMusicOn(bool flag);
    bool isMusicOn() const { return musicOn_; }
    void setMusicVol(double vol);

    /// The application's pause (false) and resume (true) notices.
    void setActive(bool active);
    bool isActive() const { return active_; }

    const std::optional<std::string>& currentMusic() const { return current_; }
    bool hasPlayer() const { return player_ != nullptr; }

private:
    void startPlayer();
    void dropPlayer();

    std::shared_ptr<host::Audio> backend_;
    std::unique_ptr<host::SoundPool> pool_;
    std::unique_ptr<host::MusicPlayer> player_;
    std::optional<std::string> current_;
    bool musicOn_ = true;
    bool soundOn_ = true;
    bool active_ = true;
    host::Input* notices_ = nullptr;
    std::weak_ptr<const void> noticesAlive_;
    host::ListenerId pauseId_ = 0;
    host::ListenerId resumeId_ = 0;
};

/// The current library context's audio wrapper, made on first use over the host's backend and
/// input notices of that moment.
AudioManager& audioManager();

}  // namespace velm
