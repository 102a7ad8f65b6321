// An audio backend for tests: it plays nothing and writes down every request.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/audio.h"

namespace host {

/// Records one line per request: "pool.new", "pool.drop", "sound.prepare <uri>",
/// "sound.play <uri> <volume>", "sound.load <uri>", "music.new <uri>", "music.start <uri> loop"
/// (or "once"), "music.stop <uri>", "music.pause <uri>", "music.resume <uri>",
/// "music.volume <uri> <volume>", "music.drop <uri>". Numbers are written shortest (1, 0.5).
class RecordingAudio final : public Audio {
public:
    RecordingAudio();

    std::unique_ptr<SoundPool> newSoundPool() override;
    std::unique_ptr<MusicPlayer> newMusicPlayer(std::string_view uri) override;
    std::shared_ptr<Resource> newSoundResource(std::string_view uri) override;

    const std::vector<std::string>& log() const { return state_->log; }
    /// The log so far, which is then emptied.
    std::vector<std::string> take();
    void clear() { state_->log.clear(); }
    /// Sound resources of this URI fail to load ("cannot decode <uri>").
    void failLoading(std::string uri) { state_->failing.insert(std::move(uri)); }
    /// Music players alive now.
    int livePlayers() const { return state_->livePlayers; }

    struct Record {
        std::vector<std::string> log;
        std::set<std::string, std::less<>> failing;
        int livePlayers = 0;
    };

private:
    std::shared_ptr<Record> state_;
};

}  // namespace host
