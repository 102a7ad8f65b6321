// The recording audio backend.
#include "host/recording_audio.h"

#include <cstdio>
#include <utility>

namespace host {

namespace {

using Record = RecordingAudio::Record;

// As a stream writes a double by default: six significant digits, %g's form.
std::string number(double v) {
    char buf[32];
    // "%g" drops trailing zeros, so 1.0 is logged as "1" and 0.5 as "0.5".
    int n = std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf, n > 0 ? std::size_t(n) : 0);
}

// Shares ownership of the record, so that even a pool dropped after its RecordingAudio can still
// log "pool.drop".
class Pool final : public SoundPool {
public:
    // The body has to use `s_`, because the parameter `s` is empty once moved from.
    explicit Pool(std::shared_ptr<Record> s) : s_(std::move(s)) { s_->log.push_back("pool.new"); }
    ~Pool() override { s_->log.push_back("pool.drop"); }
    void prepare(std::string_view uri) override { s_->log.push_back("sound.prepare " + std::string(uri)); }
    void play(std::string_view uri, double volume) override {
        s_->log.push_back("sound.play " + std::string(uri) + " " + number(volume));
    }

private:
    std::shared_ptr<Record> s_;
};

class Player final : public MusicPlayer {
public:
    // The URI is copied because the later lines, down to the one in the destructor, need it after
    // the caller's view may be gone.
    Player(std::shared_ptr<Record> s, std::string_view uri) : s_(std::move(s)), uri_(uri) {
        ++s_->livePlayers;
        s_->log.push_back("music.new " + uri_);
    }
    // Undoes the constructor's increment, so `livePlayers` counts the players that exist, whether
    // started or not.
    ~Player() override {
        --s_->livePlayers;
        s_->log.push_back("music.drop " + uri_);
    }
    void start(bool loop) override { s_->log.push_back("music.start " + uri_ + (loop ? " loop" : " once")); }
    void stop() override { s_->log.push_back("music.stop " + uri_); }
    void pause() override { s_->log.push_back("music.pause " + uri_); }
    void resume() override { s_->log.push_back("music.resume " + uri_); }
    void setVolume(double volume) override {
        s_->log.push_back("music.volume " + uri_ + " " + number(volume));
    }

private:
    std::shared_ptr<Record> s_;
    std::string uri_;
};

class Sound final : public Resource {
public:
    Sound(std::shared_ptr<Record> s, std::string_view uri) : Resource(std::string(uri)), s_(std::move(s)) {}

private:
    // The load finishes inside this call, with no waiting state. The failing set is read at this
    // moment, so failLoading must come before the load starts to affect it.
    void startLoading() override {
        s_->log.push_back("sound.load " + uri());
        if (s_->failing.count(uri()))
            finishFailed("cannot decode " + uri());
        else
            finishLoaded();
    }
    std::shared_ptr<Record> s_;
};

}  // namespace

// The record is created here and never replaced, so the accessors can use `state_` without a null
// check.
RecordingAudio::RecordingAudio() : state_(std::make_shared<Record>()) {}

std::unique_ptr<SoundPool> RecordingAudio::newSoundPool() { return std::make_unique<Pool>(state_); }

std::unique_ptr<MusicPlayer> RecordingAudio::newMusicPlayer(std::string_view uri) {
    return std::make_unique<Player>(state_, uri);
}

std::shared_ptr<Resource> RecordingAudio::newSoundResource(std::string_view uri) {
    return std::make_shared<Sound>(state_, uri);
}

std::vector<std::string> RecordingAudio::take() {
    std::vector<std::string> out = std::move(state_->log);
    // A moved-from vector has unspecified contents, so it is cleared explicitly. The record stays
    // the same object, and existing pools, players and sounds go on logging into it.
    state_->log.clear();
    return out;
}

}  // namespace host
