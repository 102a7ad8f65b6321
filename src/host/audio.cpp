// The current audio backend, silent until one is installed.
#include "host/audio.h"

#include <utility>

#include "host/context.h"

namespace host {

namespace {

// Serves the context's audio backend from a slot that current() fills with a do-nothing backend
// whenever it is empty, so audio() can dereference without a null check. Both accessors and
// setAudio go through current().
class SilentPool final : public SoundPool {
public:
    void prepare(std::string_view) override {}
    void play(std::string_view, double) override {}
};

class SilentPlayer final : public MusicPlayer {
public:
    void start(bool) override {}
    void stop() override {}
    void pause() override {}
    void resume() override {}
    void setVolume(double) override {}
};

class SilentSound final : public Resource {
public:
    explicit SilentSound(std::string_view uri) : Resource(std::string(uri)) {}

private:
    // Completes inside the call, as there is nothing to read or decode.
    void startLoading() override { finishLoaded(); }
};

class SilentAudio final : public Audio {
public:
    std::unique_ptr<SoundPool> newSoundPool() override { return std::make_unique<SilentPool>(); }
    std::unique_ptr<MusicPlayer> newMusicPlayer(std::string_view) override {
        return std::make_unique<SilentPlayer>();
    }
    std::shared_ptr<Resource> newSoundResource(std::string_view uri) override {
        return std::make_shared<SilentSound>(uri);
    }
};

// Returns the slot itself, not a copy, so that setAudio can move out of it and assign to it.
std::shared_ptr<Audio>& current() {
    std::shared_ptr<Audio>& a = context().audio;
    if (!a) a = std::make_shared<SilentAudio>();
    return a;
}

}  // namespace

Audio& audio() { return *current(); }
std::shared_ptr<Audio> sharedAudio() { return current(); }

std::shared_ptr<Audio> setAudio(std::shared_ptr<Audio> backend) {
    std::shared_ptr<Audio> old = std::move(current());
    // The move above emptied the slot, so this current() first puts a silent backend there, which
    // the assignment then replaces.
    current() = backend ? std::move(backend) : std::make_shared<SilentAudio>();
    return old;
}

}  // namespace host
