// Audio interfaces: the recording backend, the silent default and loadable resources.
#include "host/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/recording_audio.h"
#include "host/resources.h"

namespace {

using Lines = std::vector<std::string>;

TEST(RecordingAudio, WritesDownEveryRequest) {
    host::RecordingAudio audio;
    {
        auto pool = audio.newSoundPool();
        pool->prepare("res://a.ogg");
        pool->play("res://a.ogg");
        pool->play("res://b.ogg", 0.5);
        auto player = audio.newMusicPlayer("res://m.ogg");
        EXPECT_EQ(audio.livePlayers(), 1);
        player->start(true);
        player->pause();
        player->resume();
        player->setVolume(0.25);
        player->stop();
    }
    EXPECT_EQ(audio.livePlayers(), 0);
    EXPECT_EQ(audio.take(),
              (Lines{"pool.new", "sound.prepare res://a.ogg", "sound.play res://a.ogg 1",
                     "sound.play res://b.ogg 0.5", "music.new res://m.ogg", "music.start res://m.ogg loop",
                     "music.pause res://m.ogg", "music.resume res://m.ogg", "music.volume res://m.ogg 0.25",
                     "music.stop res://m.ogg", "music.drop res://m.ogg", "pool.drop"}));
    EXPECT_TRUE(audio.log().empty());
}

TEST(RecordingAudio, SoundResourcesLoadOrFailOnRequest) {
    host::RecordingAudio audio;
    audio.failLoading("res://bad.ogg");
    auto good = audio.newSoundResource("res://good.ogg");
    auto bad = audio.newSoundResource("res://bad.ogg");
    std::vector<std::string> events;
    good->onLoaded.add([&] { events.push_back("loaded"); });
    bad->onFailed.add([&](const std::string& why) { events.push_back("failed: " + why); });
    EXPECT_EQ(good->state(), host::Resource::State::idle);
    good->load();
    bad->load();
    bad->load();  // once only
    EXPECT_TRUE(good->isLoaded());
    EXPECT_EQ(good->progress(), 1);
    EXPECT_TRUE(bad->hasFailed());
    EXPECT_TRUE(bad->isDone());
    EXPECT_EQ(bad->error(), "cannot decode res://bad.ogg");
    EXPECT_EQ(events, (Lines{"loaded", "failed: cannot decode res://bad.ogg"}));
    EXPECT_EQ(audio.log(), (Lines{"sound.load res://good.ogg", "sound.load res://bad.ogg"}));
}

TEST(Audio, SilentByDefaultAndReplaceable) {
    auto previous = host::setAudio(nullptr);
    host::audio().newSoundPool()->play("res://x.ogg", 1);  // silence: nothing to see, nothing breaks
    auto sound = host::makeResource(host::ResourceKind::sound, "res://x.ogg");
    sound->load();
    EXPECT_TRUE(sound->isLoaded());

    auto rec = std::make_shared<host::RecordingAudio>();
    host::setAudio(rec);
    host::makeResource(host::ResourceKind::sound, "res://y.ogg")->load();
    EXPECT_EQ(rec->log(), (Lines{"sound.load res://y.ogg"}));
    host::setAudio(previous);
}

class Deferred final : public host::Resource {
public:
    explicit Deferred(std::string_view uri) : Resource(std::string(uri)) {}
    void step(double p) { reportProgress(p); }
    void done() { finishLoaded(); }
    bool started = false;

private:
    void startLoading() override { started = true; }
};

TEST(Resource, ProgressThenOneEndEvent) {
    Deferred r("res://t.png");
    std::vector<double> progress;
    int loaded = 0;
    r.onProgress.add([&](double p) { progress.push_back(p); });
    r.onLoaded.add([&] { ++loaded; });
    r.step(0.5);  // not loading yet: ignored
    r.load();
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.state(), host::Resource::State::loading);
    r.step(0.25);
    r.step(0.75);
    r.done();
    r.done();
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.75}));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(r.uri(), "res://t.png");
}

TEST(Resource, MakersByKind) {
    auto unmade = host::makeResource(host::ResourceKind::texture, "res://a.png");
    unmade->load();
    EXPECT_TRUE(unmade->hasFailed());

    auto old = host::setResourceMaker(host::ResourceKind::texture,
                                      [](std::string_view uri) { return std::make_shared<Deferred>(uri); });
    auto made = host::makeResource(host::ResourceKind::texture, "res://a.png");
    EXPECT_NE(dynamic_cast<Deferred*>(made.get()), nullptr);
    host::setResourceMaker(host::ResourceKind::texture, old);
}

}  // namespace
