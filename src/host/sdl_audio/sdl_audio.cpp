// The SDL2_mixer audio backend.
#include "host/sdl_audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <utility>

#include "host/console.h"
#include "host/files.h"

namespace host {

namespace {

// Decodes short sounds into chunks that are shared by URI, streams music through the mixer's one
// music channel, and opens and closes SDL's audio around both. SdlAudio::open brings up the mixer
// and wraps it in a Device, and the pools, players and sound resources made from it hold that
// Device too, so the mixer stays open until the last of them is gone. Pools and resources fetch
// sounds through Device::chunk, while players take turns on the music channel by writing
// themselves into musicOwner.
constexpr int kChannels = 16;

// Clamps to 0..1, then rounds to the mixer's integer scale, where MIX_MAX_VOLUME is 128: 0.3 gives
// 38.4 + 0.5, cut to 38, and 1.7 gives 128.
int mixerVolume(double v) { return int(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5); }

// A decoded sound. Freeing a chunk that a channel still plays is undefined, so its channels
// are halted first.
struct Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (!chunk) return;
        // Passing -1 asks for the number of channels without changing it.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_GetChunk(ch) == chunk && Mix_Playing(ch)) Mix_HaltChannel(ch);
        Mix_FreeChunk(chunk);
    }
};

}  // namespace

// Holders declare their Device pointer before their chunks, so members are destroyed chunks first
// and Mix_FreeChunk still runs on an open mixer.
struct SdlAudio::Device {
    // Undoes SdlAudio::open in reverse order, after silencing what still plays.
    ~Device() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Decoded sounds shared by every pool and sound resource while any of them holds one.
    std::shared_ptr<Chunk> chunk(std::string_view uri, std::string* error) {
        std::string key(uri);
        // An entry whose chunk has been freed fails to lock and falls through to a new decode,
        // which overwrites it below.
        if (auto it = chunks.find(key); it != chunks.end())
            if (auto c = it->second.lock()) return c;
        auto bytes = readBytes(uri);
        if (!bytes) {
            if (error) *error = "Cannot open uri " + key;
            return nullptr;
        }
        // An empty file gives no RWops here and so ends in the decode error below. The sound is
        // decoded whole into the mixer's own memory, so `bytes` may go when this returns.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        // The 1 hands `rw` to the loader, which closes it on failure as well.
        Mix_Chunk* decoded = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!decoded) {
            if (error) *error = "Cannot decode " + key + ": " + Mix_GetError();
            return nullptr;
        }
        auto c = std::make_shared<Chunk>();
        c->chunk = decoded;
        // Drops entries of freed sounds before adding one, so the map doesn't grow with each URI
        // ever played.
        std::erase_if(chunks, [](const auto& kv) { return kv.second.expired(); });
        chunks[key] = c;
        return c;
    }

    // Weak, so that the cache itself keeps no sound in memory.
    std::map<std::string, std::weak_ptr<Chunk>> chunks;
    const void* musicOwner = nullptr;  // the player whose music the mixer's one music channel holds
};

namespace {

using Device = SdlAudio::Device;

class SdlPool final : public SoundPool {
public:
    explicit SdlPool(std::shared_ptr<Device> d) : d_(std::move(d)) {}

    void prepare(std::string_view uri) override { get(uri); }

    void play(std::string_view uri, double volume) override {
        // A sound that wasn't prepared is read and decoded here, inside the call.
        Chunk* c = get(uri);
        if (!c) return;
        // The volume is set on a free channel before the sound starts there.
        int ch = Mix_GroupAvailable(-1);
        // With all 16 channels busy, the one that has played longest is cut off for the new sound.
        if (ch < 0) ch = Mix_GroupOldest(-1);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
        // A channel keeps its volume from one sound to the next, so it is set on each play.
        Mix_Volume(ch, mixerVolume(volume));
        Mix_PlayChannel(ch, c->chunk, 0);
    }

private:
    Chunk* get(std::string_view uri) {
        std::string key(uri);
        if (auto it = prepared_.find(key); it != prepared_.end()) return it->second.get();
        std::string error;
        auto c = d_->chunk(uri, &error);
        if (!c) {
            // Reported once per pool; later plays of the sound stay silent.
            print(error);
            // The null entry makes the lookup above return null without reading the file again.
            // Device::chunk remembers no failures, so another pool does try again.
            prepared_[key] = nullptr;
            return nullptr;
        }
        prepared_[key] = c;
        return c.get();
    }

    std::shared_ptr<Device> d_;
    std::map<std::string, std::shared_ptr<Chunk>> prepared_;
};

class SdlPlayer final : public MusicPlayer {
public:
    SdlPlayer(std::shared_ptr<Device> d, std::string_view uri) : d_(std::move(d)) {
        auto bytes = readBytes(uri);
        if (!bytes) {
            print("Cannot open uri " + std::string(uri));
            return;
        }
        // The music streams from this buffer: it lives until the music is freed.
        bytes_ = std::move(*bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
        music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) print("Cannot decode " + std::string(uri) + ": " + Mix_GetError());
    }

    // stop() leaves the channel alone if another player has taken it. The music is freed here in
    // the body, before the member bytes_ it reads from is destroyed.
    ~SdlPlayer() override {
        stop();
        if (music_) Mix_FreeMusic(music_);
    }

    // Takes the music channel from whichever player had it, whose stop, pause, resume and
    // setVolume then do nothing to this music.
    void start(bool loop) override {
        if (!music_) return;
        Mix_HaltMusic();
        d_->musicOwner = this;
        // The music volume belongs to the mixer, not the piece, so the previous owner's value has
        // to be replaced.
        Mix_VolumeMusic(mixerVolume(volume_));
        // -1 repeats without end and 1 plays once. On failure nobody owns the channel.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) d_->musicOwner = nullptr;
    }
    void stop() override {
        if (!owns()) return;
        Mix_HaltMusic();
        d_->musicOwner = nullptr;
    }
    void pause() override {
        if (owns()) Mix_PauseMusic();
    }
    void resume() override {
        if (owns()) Mix_ResumeMusic();
    }
    // The value is kept even when this player isn't on the channel; start() applies it later.
    void setVolume(double volume) override {
        volume_ = volume;
        if (owns()) Mix_VolumeMusic(mixerVolume(volume));
    }

private:
    bool owns() const { return music_ && d_->musicOwner == this; }

    std::shared_ptr<Device> d_;
    std::string bytes_;
    Mix_Music* music_ = nullptr;
    double volume_ = 1;
};

class SdlSound final : public Resource {
public:
    SdlSound(std::shared_ptr<Device> d, std::string_view uri)
        : Resource(std::string(uri)), d_(std::move(d)) {}

private:
    // Reads and decodes before returning, so the resource is finished, one way or the other,
    // within this call. While it holds the chunk, a pool that asks for the same URI shares it
    // without decoding.
    void startLoading() override {
        std::string error;
        chunk_ = d_->chunk(uri(), &error);
        if (chunk_)
            finishLoaded();
        else
            finishFailed(error);
    }

    std::shared_ptr<Device> d_;
    std::shared_ptr<Chunk> chunk_;
};

}  // namespace

// Each failing step takes down what the earlier ones opened; the Device, whose destructor does
// this later, exists only once all have succeeded.
std::shared_ptr<SdlAudio> SdlAudio::open(std::string* error) {
    auto fail = [&](const char* what) -> std::shared_ptr<SdlAudio> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
    // Mix_Init returns the set of decoders that are ready, so the Ogg bit is tested rather than a
    // zero result.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("Ogg Vorbis decoder");
    }
    // Buffers of 1024 frames at 44100 Hz hold about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("audio device");
    }
    Mix_AllocateChannels(kChannels);
    return std::shared_ptr<SdlAudio>(new SdlAudio(std::make_shared<Device>()));
}

SdlAudio::~SdlAudio() = default;

std::unique_ptr<SoundPool> SdlAudio::newSoundPool() { return std::make_unique<SdlPool>(device_); }

std::unique_ptr<MusicPlayer> SdlAudio::newMusicPlayer(std::string_view uri) {
    return std::make_unique<SdlPlayer>(device_, uri);
}

std::shared_ptr<Resource> SdlAudio::newSoundResource(std::string_view uri) {
    return std::make_shared<SdlSound>(device_, uri);
}

int SdlAudio::playingChannels() const { return Mix_Playing(-1); }
// Asks about the mixer's music channel, whichever player owns it.
bool SdlAudio::musicPlaying() const { return Mix_PlayingMusic() != 0; }
bool SdlAudio::musicPaused() const { return Mix_PausedMusic() != 0; }

}  // namespace host
