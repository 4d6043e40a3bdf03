/*
 * Plays sound files on a fixed set of mixer channels, loading each on its first use and keeping it
 * until destruction. Sound is optional: open_ is set only once the device and mixer are ready, and
 * without it play() does nothing.
 */
#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/services/Log.h"

namespace tw {

SdlSound::SdlSound(std::vector<std::filesystem::path> assetDirs) : dirs_(std::move(assetDirs)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("Sound: no audio device (") + SDL_GetError() + "); the game is silent");
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        log::warning(std::string("Sound: cannot open audio (") + Mix_GetError() + "); the game is silent");
        // Undone here because the destructor returns early when open_ was not set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kStreams);
    open_ = true;
}

SdlSound::~SdlSound() {
    if (!open_) return;
    // Playback must stop before the chunks it reads from are freed.
    Mix_HaltChannel(-1);
    for (auto& [_, c] : chunks_) {
        if (c) Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void* SdlSound::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    for (const auto& dir : dirs_) {
        const auto path = dir / "Sounds" / file;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        c = Mix_LoadWAV(path.string().c_str());
        if (!c) log::warning("Sound: cannot load " + path.string() + ": " + Mix_GetError());
        break;
    }
    if (!c) log::warning("Sound: no file " + file);
    chunks_[file] = c;  // a missing sound is looked for once
    return c;
}

void SdlSound::play(const std::string& file, float volume) {
    if (!open_) return;
    auto* c = static_cast<Mix_Chunk*>(chunk(file));
    if (!c) return;
    // The volume belongs to the chunk, so it also changes copies of this sound already playing.
    // 0.5 gives 64 of 128.
    Mix_VolumeChunk(c, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0 && !started_.empty()) {
        // All eight busy: the oldest gives way.
        const int oldest = started_.front();
        Mix_HaltChannel(oldest);
        channel = Mix_PlayChannel(oldest, c, 0);
    }
    if (channel < 0) return;
    // Keeps each channel once, oldest start first: reusing 0 turns [0, 1, 2] into [1, 2, 0].
    std::erase(started_, channel);
    started_.push_back(channel);
}

}  // namespace tw
