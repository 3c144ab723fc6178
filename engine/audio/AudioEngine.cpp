#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <unordered_map>

#include "engine/audio/WaveFile.h"
#include "engine/storage/RegularFile.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannelsOut = 2;
constexpr int kChunkBytes = 1024;  // about 12 ms of buffer: a kick sounds with the touch
// Effects overlap freely (a volley of balls hitting blocks); with fewer voices the mixer
// would cut the oldest.
constexpr int kVoices = 32;
// Over a minute and a half of CD sound; an effect is a second or two.
constexpr size_t kMaxSoundBytes = size_t{16} << 20;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

}  // namespace

struct AudioEngine::Impl {
    std::string assetDir;
    // Opening the device (a sound server asked, drivers tried) takes a tenth of a second and
    // more where none answers; it runs beside the start, and the first call that needs the
    // device waits for it, so an effect still sounds in the frame it is played.
    // An SDL thread, not a std::thread: SDL frees what it keeps for a thread (its error
    // text) only for threads of its own. Joined (and freed) by awaitDevice().
    SDL_Thread* opening = nullptr;
    bool device = false;  // read only once `opening` is done
    int voices = 0;
    // A null chunk remembers a file that could not be loaded: it plays silence and is
    // reported only the first time.
    std::unordered_map<std::string, ChunkPtr> chunks;
    std::function<void(const std::string&)> observer;

    bool open();
    void awaitDevice() {
        if (!opening) return;
        SDL_WaitThread(opening, nullptr);
        opening = nullptr;
    }
    static int openBeside(void* self) {
        auto* impl = static_cast<Impl*>(self);
        impl->device = impl->open();
        return 0;
    }
    void close();
    Mix_Chunk* chunk(const std::string& file);
};

bool AudioEngine::Impl::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no audio device (%s); sound is off\n", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannelsOut, kChunkBytes) != 0) {
        std::fprintf(stderr, "audio: no audio device (%s); sound is off\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    voices = Mix_AllocateChannels(kVoices);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    return true;
}

void AudioEngine::Impl::close() {
    if (!device) return;
    Mix_HaltChannel(-1);
    chunks.clear();  // chunks must go while the mixer is still open
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = false;
}

Mix_Chunk* AudioEngine::Impl::chunk(const std::string& file) {
    auto it = chunks.find(file);
    if (it != chunks.end()) return it->second.get();
    const std::string path = assetDir.empty() ? file : assetDir + "/" + file;
    ChunkPtr loaded;
    // A sound that cannot be had plays as silence, as a missing one always has: the game
    // goes on without that effect rather than stop over it. Read as a regular file of a
    // bounded size first, so that a FIFO cannot hang the start.
    std::string bytes, error;
    const RegularFile::Status status = RegularFile::read(path, kMaxSoundBytes, bytes, error);
    std::string problem = status == RegularFile::Status::Ok
                              ? WaveFile::problem(bytes)
                              : RegularFile::describe(status, kMaxSoundBytes, error);
    if (status == RegularFile::Status::Missing) {
        // Named as the game asked for it, with the folder it was looked for in.
        std::fprintf(stderr,
                     "audio: the sound file \"%s\" is not in the folder %s; it plays as silence\n",
                     file.c_str(), assetDir.empty() ? "the program runs in" : assetDir.c_str());
    } else if (!problem.empty()) {
        std::fprintf(stderr, "audio: %s: %s; it plays as silence\n", path.c_str(), problem.c_str());
    } else {
        loaded.reset(
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        if (!loaded)
            std::fprintf(stderr, "audio: %s: cannot be decoded (%s); it plays as silence\n",
                         path.c_str(), Mix_GetError());
    }
    return chunks.emplace(file, std::move(loaded)).first->second.get();
}

AudioEngine::AudioEngine(std::string assetDir, bool openDevice) : impl_(std::make_unique<Impl>()) {
    impl_->assetDir = std::move(assetDir);
    if (!openDevice) return;
    impl_->opening = SDL_CreateThread(&Impl::openBeside, "audio open", impl_.get());
    // No thread to be had: open it here, as before.
    if (!impl_->opening) impl_->device = impl_->open();
}

AudioEngine::~AudioEngine() {
    impl_->awaitDevice();
    impl_->close();
}

void AudioEngine::preload(const std::string& file) {
    impl_->awaitDevice();
    if (impl_->device) impl_->chunk(file);
}

void AudioEngine::play(const std::string& file) {
    if (impl_->observer) impl_->observer(file);
    impl_->awaitDevice();
    if (!impl_->device) return;
    Mix_Chunk* sound = impl_->chunk(file);
    if (!sound) return;
    if (Mix_PlayChannel(-1, sound, 0) >= 0) return;
    // Every voice is busy: add voices rather than drop the effect.
    impl_->voices = Mix_AllocateChannels(impl_->voices * 2);
    Mix_PlayChannel(-1, sound, 0);
}

bool AudioEngine::hasDevice() const {
    impl_->awaitDevice();
    return impl_->device;
}

int AudioEngine::playingCount() const {
    impl_->awaitDevice();
    return impl_->device ? Mix_Playing(-1) : 0;
}

void AudioEngine::setPlayObserver(std::function<void(const std::string&)> observer) {
    impl_->observer = std::move(observer);
}

}  // namespace engine
