// Sound effects: a pool of eight streams playing short files by name
// ("cardSlide.wav"). The desktop form mixes them through the window's audio;
// headless runs and tests record what was played.
#pragma once

#include <string>
#include <vector>

namespace tw {

class SoundPlayer {
public:
    static constexpr int kStreams = 8;
    virtual ~SoundPlayer() = default;
    // Plays `file` on a free stream (the oldest one when all eight are busy).
    virtual void play(const std::string& file, float volume = 1.f) = 0;
};

class RecordingSound final : public SoundPlayer {
public:
    void play(const std::string& file, float /*volume*/ = 1.f) override { played.push_back(file); }
    std::vector<std::string> played;
    size_t count(const std::string& file) const {
        size_t n = 0;
        for (const auto& f : played) n += f == file;
        return n;
    }
};

}  // namespace tw
