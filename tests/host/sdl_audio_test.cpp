// A real Ogg Vorbis file through SDL2_mixer on SDL's dummy audio driver.
#include "host/sdl_audio/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/console.h"
#include "host/files.h"
#include "host/ogg_support.h"

namespace {

namespace fs = std::filesystem;

// Plays a generated Ogg Vorbis file through sound pools, music players and sound resources, and
// checks the channel counts, music state and messages that result. SetUp points the file roots at
// a folder of its own, writes the tone there and then opens the audio, from which the tests get
// their objects. TearDown goes the other way: audio first, then the old roots, then the folder.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. This must come
        // before the open below, because SDL reads the variable when it starts audio.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // One folder per process: ctest runs the cases of this fixture side by side.
        dir = fs::path(VELM_BINARY_DIR) / ("sdl_audio_test_res_" + std::to_string(::getpid()));
        fs::create_directories(dir / "audio");
        saved = host::fileRoots();
        host::setFileRoots({dir, dir / "data"});
        // Long enough that nothing ends while a test looks at it.
        std::string ogg = testsupport::makeOggVorbis(3.0);
        std::FILE* f = std::fopen((dir / "audio/tone.ogg").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(ogg.data(), 1, ogg.size(), f);
        std::fclose(f);
        std::string error;
        audio = host::SdlAudio::open(&error);
        // gtest runs TearDown even after a fatal failure here; audio is then null and its reset
        // does nothing.
        ASSERT_NE(audio, nullptr) << error;
    }
    void TearDown() override {
        audio.reset();
        host::setFileRoots(saved);
        fs::remove_all(dir);
    }

    fs::path dir;
    host::FileRoots saved;
    std::shared_ptr<host::SdlAudio> audio;
};

TEST_F(SdlAudioTest, PlaysSoundsAndMusicFromOggVorbis) {
    auto pool = audio->newSoundPool();
    pool->prepare("res://audio/tone.ogg");
    pool->play("res://audio/tone.ogg", 0.5);
    pool->play("res://audio/tone.ogg");
    // Playing the same file twice takes two channels; the second play does not cut off the first.
    EXPECT_EQ(audio->playingChannels(), 2);

    auto player = audio->newMusicPlayer("res://audio/tone.ogg");
    player->start(true);
    EXPECT_TRUE(audio->musicPlaying());
    player->pause();
    EXPECT_TRUE(audio->musicPaused());
    player->resume();
    EXPECT_FALSE(audio->musicPaused());
    player->setVolume(0.3);

    // A second player takes over the one music channel; the first one's stop leaves it alone.
    auto other = audio->newMusicPlayer("res://audio/tone.ogg");
    other->start(false);
    player->stop();
    EXPECT_TRUE(audio->musicPlaying());
    // Letting go of the player that owns the music ends it without a call to stop.
    other.reset();
    EXPECT_FALSE(audio->musicPlaying());

    pool.reset();  // halts its sounds before freeing them
    EXPECT_EQ(audio->playingChannels(), 0);
}

TEST_F(SdlAudioTest, SoundResourceLoadsOrReportsFailure) {
    auto good = audio->newSoundResource("res://audio/tone.ogg");
    good->load();
    EXPECT_TRUE(good->isLoaded());

    // This file exists but holds no audio, so loading gets past opening and fails in decoding,
    // with a different message from the missing file below.
    std::FILE* f = std::fopen((dir / "audio/broken.ogg").c_str(), "wb");
    std::fputs("not an ogg file", f);
    std::fclose(f);
    auto broken = audio->newSoundResource("res://audio/broken.ogg");
    broken->load();
    EXPECT_TRUE(broken->hasFailed());
    // Only this part is searched for, which leaves room for more text around it; the missing
    // file's message is compared whole.
    EXPECT_NE(broken->error().find("Cannot decode res://audio/broken.ogg"), std::string::npos);

    auto missing = audio->newSoundResource("res://audio/none.ogg");
    missing->load();
    EXPECT_EQ(missing->error(), "Cannot open uri res://audio/none.ogg");
}

TEST_F(SdlAudioTest, MissingFilesPlayNothingAndSayWhy) {
    host::ConsoleCapture console;
    auto pool = audio->newSoundPool();
    pool->play("res://audio/none.ogg", 1);
    pool->play("res://audio/none.ogg", 1);
    auto player = audio->newMusicPlayer("res://audio/none.ogg");
    player->start(true);
    EXPECT_FALSE(audio->musicPlaying());
    // Three failed attempts on one uri, two from the pool and one from the player, leave just two
    // lines.
    EXPECT_EQ(console.text(), "Cannot open uri res://audio/none.ogg\nCannot open uri res://audio/none.ogg\n");
}

}  // namespace
