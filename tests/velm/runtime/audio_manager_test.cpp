// The audio wrapper's switches, background state and music on the recording backend.
#include "velm/runtime/audio_manager.h"

#include <gtest/gtest.h>

#include "host/recording_audio.h"

namespace {

using Lines = std::vector<std::string>;

// The backend writes each call as a line of text, and the tests compare those lines in order. The
// members' order matters: audio is declared last, so it is destroyed before the notice hub it
// points to.
class AudioManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<host::RecordingAudio> rec = std::make_shared<host::RecordingAudio>();
    host::Input notices;
    velm::AudioManager audio{rec, &notices};
    // Drops whatever was recorded while audio was being constructed, so each test starts from an
    // empty log.
    void SetUp() override { rec->clear(); }
};

TEST_F(AudioManagerTest, MusicStartsLoopingAndSameTrackDoesNothing) {
    audio.setMusic("res://audio/music/a.ogg");
    // The second call names the current track and adds no line. take() also empties the log, so
    // each later check sees only what happened since.
    audio.setMusic("res://audio/music/a.ogg");
    EXPECT_EQ(rec->take(),
              (Lines{"music.new res://audio/music/a.ogg", "music.start res://audio/music/a.ogg loop"}));
    audio.stopMusic();
    EXPECT_FALSE(audio.hasPlayer());
    // Stopping drops the player but keeps the track name. The same-track test compares names, not
    // players, so a stopped track does not restart by being set again.
    EXPECT_EQ(audio.currentMusic(), "res://audio/music/a.ogg");
    audio.setMusic("res://audio/music/a.ogg");  // still current after the stop: nothing
    EXPECT_EQ(rec->take(),
              (Lines{"music.stop res://audio/music/a.ogg", "music.drop res://audio/music/a.ogg"}));
}

TEST_F(AudioManagerTest, NewTrackReplacesThePlayer) {
    audio.setMusic("res://a.ogg");
    rec->clear();
    audio.setMusic("res://b.ogg");
    // The old player is stopped and dropped before the new one is created, so two tracks do not
    // overlap.
    EXPECT_EQ(rec->take(), (Lines{"music.stop res://a.ogg", "music.drop res://a.ogg", "music.new res://b.ogg",
                                  "music.start res://b.ogg loop"}));
    // nullopt means no music: the player goes and nothing replaces it, which livePlayers()
    // confirms.
    audio.setMusic(std::nullopt);
    EXPECT_EQ(rec->take(), (Lines{"music.stop res://b.ogg", "music.drop res://b.ogg"}));
    EXPECT_EQ(rec->livePlayers(), 0);
}

// While the switch is off, setMusic stores the name and creates no player. Switching on finds a
// name without a player and starts it from there.
TEST_F(AudioManagerTest, MusicOffOnlyRecordsUntilSwitchedOn) {
    audio.setMusicOn(false);
    audio.setMusic("res://a.ogg");
    EXPECT_TRUE(rec->log().empty());
    audio.setMusicOn(true);
    EXPECT_EQ(rec->take(), (Lines{"music.new res://a.ogg", "music.start res://a.ogg loop"}));
}

TEST_F(AudioManagerTest, SwitchPausesAndResumesThePlayer) {
    audio.setMusic("res://a.ogg");
    rec->clear();
    audio.setMusicOn(false);
    audio.setMusicOn(false);  // no change: nothing more
    audio.setMusicOn(true);
    audio.setMusicOn(true);
    // Four calls but two lines: a call that repeats the current switch state does nothing, so
    // pauses and resumes stay paired.
    EXPECT_EQ(rec->take(), (Lines{"music.pause res://a.ogg", "music.resume res://a.ogg"}));
}

TEST_F(AudioManagerTest, SetMusicWhileSwitchedOffDropsThePausedPlayer) {
    audio.setMusic("res://a.ogg");
    audio.setMusicOn(false);
    rec->clear();
    audio.setMusic("res://b.ogg");
    audio.setMusicOn(true);
    // There is no resume line for a.ogg. The paused player belongs to the old track, so it is
    // stopped and dropped, and b.ogg gets a player of its own with a start.
    EXPECT_EQ(rec->take(), (Lines{"music.stop res://a.ogg", "music.drop res://a.ogg", "music.new res://b.ogg",
                                  "music.start res://b.ogg loop"}));
}

TEST_F(AudioManagerTest, BackgroundPausesAndResumeContinues) {
    audio.setMusic("res://a.ogg");
    rec->clear();
    // The pause and resume notices reach audio through the hub given to its constructor. They use
    // the same player calls as the switch, so the music continues instead of starting over.
    notices.pause();
    EXPECT_FALSE(audio.isActive());
    notices.resume();
    EXPECT_EQ(rec->take(), (Lines{"music.pause res://a.ogg", "music.resume res://a.ogg"}));
}

TEST_F(AudioManagerTest, MusicSwitchedOffInBackgroundStaysOffOnResume) {
    audio.setMusic("res://a.ogg");
    rec->clear();
    notices.pause();
    audio.setMusicOn(false);  // in the background only the switch is stored
    notices.resume();
    // One pause and no resume: coming back to the foreground must look at the switch as well, or
    // it would restart music the user had turned off meanwhile.
    EXPECT_EQ(rec->take(), (Lines{"music.pause res://a.ogg"}));
    EXPECT_FALSE(audio.isMusicOn());
}

TEST_F(AudioManagerTest, ResumeStartsTheLastMusicWhenNoPlayerExists) {
    notices.pause();
    audio.setMusic("res://a.ogg");  // inactive: recorded only
    EXPECT_TRUE(rec->log().empty());
    // Resuming cannot continue a player that was never made, so it creates one from the recorded
    // name. This is the counterpart of switching on after a silent setMusic.
    notices.resume();
    EXPECT_EQ(rec->take(), (Lines{"music.new res://a.ogg", "music.start res://a.ogg loop"}));
}

TEST_F(AudioManagerTest, SoundsFollowSwitchAndBackground) {
    audio.playSound("res://s.ogg");
    audio.playSound("res://s.ogg", 0.5);
    audio.setSoundOn(false);
    audio.playSound("res://off.ogg");
    audio.setSoundOn(true);
    notices.pause();
    audio.playSound("res://background.ogg");
    notices.resume();
    audio.playSound("res://back.ogg", 0.25);
    // A sound asked for while the switch is off or the app is in the background is lost, not
    // queued: neither off.ogg nor background.ogg turns up later. Without a second argument the
    // volume is 1.
    EXPECT_EQ(rec->take(), (Lines{"sound.play res://s.ogg 1", "sound.play res://s.ogg 0.5",
                                  "sound.play res://back.ogg 0.25"}));
}

TEST_F(AudioManagerTest, VolumeAndPoolReset) {
    audio.setMusicVol(0.5);  // no player: nothing
    audio.setMusic("res://a.ogg");
    rec->clear();
    audio.setMusicVol(0.5);
    // The old pool is dropped before the new one is made, and the next sound plays without further
    // setup.
    audio.resetSoundPool();
    audio.playSound("res://s.ogg");
    EXPECT_EQ(rec->take(),
              (Lines{"music.volume res://a.ogg 0.5", "pool.drop", "pool.new", "sound.play res://s.ogg 1"}));
}

TEST(AudioManager, OutlivedNoticesAreLeftAlone) {
    auto rec = std::make_shared<host::RecordingAudio>();
    auto notices = std::make_unique<host::Input>();
    auto audio = std::make_unique<velm::AudioManager>(rec, notices.get());
    // The manager registers one pause handler on the hub and holds only a plain pointer to it. Its
    // destructor must take the handler off again, or the hub would later call into a destroyed
    // manager.
    EXPECT_EQ(notices->onPause.size(), 1u);
    audio.reset();
    EXPECT_EQ(notices->onPause.size(), 0u);
    audio = std::make_unique<velm::AudioManager>(rec, notices.get());
    // The opposite order: with the hub destroyed first, the manager's destructor has to notice
    // that and skip the unregistering.
    notices.reset();
    audio.reset();  // the hub went first: no use of it
}

}  // namespace
