// Sound effects through SDL_mixer: eight channels, files loaded once from
// <asset dir>/Sounds/<file>. Without an audio device the game stays silent.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/services/Sound.h"

namespace tw {

class SdlSound final : public SoundPlayer {
public:
    explicit SdlSound(std::vector<std::filesystem::path> assetDirs);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void play(const std::string& file, float volume = 1.f) override;
    bool available() const { return open_; }

private:
    void* chunk(const std::string& file);
    std::vector<std::filesystem::path> dirs_;
    std::map<std::string, void*> chunks_;
    std::vector<int> started_;  // play order of the channels, oldest first
    bool open_ = false;
};

}  // namespace tw
