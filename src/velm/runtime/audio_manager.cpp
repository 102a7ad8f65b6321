// The audio wrapper.
#include "velm/runtime/audio_manager.h"

#include <utility>

#include "velm/runtime/context.h"

namespace velm {

// Keeps one sound pool and at most one music player in step with the music switch, the sound
// switch and the active flag. The chosen music is remembered apart from its player, so a track
// picked while music is off or the application is paused starts once both allow it. Pause and
// resume notices arrive through setActive.
AudioManager::AudioManager(std::shared_ptr<host::Audio> backend, host::Input* notices)
    : backend_(backend ? std::move(backend) : host::sharedAudio()),
      pool_(backend_->newSoundPool()),
      notices_(notices) {
    if (!notices_) return;
    noticesAlive_ = notices_->onPause.lifetime();
    pauseId_ = notices_->onPause.add([this] { setActive(false); });
    resumeId_ = notices_->onResume.add([this] { setActive(true); });
}

AudioManager::~AudioManager() {
    // The listeners capture this, so they must go before the object does. The weak pointer guards
    // against a notice source that was destroyed first.
    if (notices_ && !noticesAlive_.expired()) {
        notices_->onPause.remove(pauseId_);
        notices_->onResume.remove(resumeId_);
    }
}

void AudioManager::startPlayer() {
    // Needs a current music, which the callers check before they call.
    player_ = backend_->newMusicPlayer(*current_);
    player_->start(true);
}

void AudioManager::dropPlayer() {
    if (!player_) return;
    player_->stop();
    player_.reset();
}

void AudioManager::setMusic(std::optional<std::string> uri) {
    if (uri == current_) return;
    current_ = std::move(uri);
    if (musicOn_ && active_ && current_) {
        // The old player is stopped before its replacement exists, so two tracks never overlap
        // here.
        dropPlayer();
        startPlayer();
    } else {
        dropPlayer();
    }
}

// Since the current music is kept, a later resume notice starts it again while music is on.
void AudioManager::stopMusic() { dropPlayer(); }

void AudioManager::resetSoundPool() {
    pool_.reset();  // the old pool goes before the new one is made
    pool_ = backend_->newSoundPool();
}

void AudioManager::playSound(std::string_view uri, double vol) {
    // A sound asked for while sound is off or the application is paused is dropped, not queued.
    if (soundOn_ && active_) pool_->play(uri, vol);
}

void AudioManager::setMusicOn(bool flag) {
    if (active_) {
        if (musicOn_ && !flag) {
            if (player_) player_->pause();
        } else if (!musicOn_ && flag) {
            if (player_)
                player_->resume();
            else if (current_)
                startPlayer();
        }
    }
    // While paused the flag alone changes, and setActive(true) acts on it later.
    musicOn_ = flag;
}

void AudioManager::setMusicVol(double vol) {
    if (player_) player_->setVolume(vol);
}

void AudioManager::setActive(bool active) {
    if (musicOn_) {
        if (!active) {
            if (player_) player_->pause();
        } else if (player_) {
            player_->resume();
        } else if (current_) {
            // Reached when the music was chosen during the pause, as setMusic then makes no
            // player.
            startPlayer();
        }
    }
    active_ = active;
}

AudioManager& audioManager() {
    auto& manager = context().audio;
    if (!manager) manager = std::make_unique<AudioManager>(nullptr, &host::input());
    return *manager;
}

}  // namespace velm
