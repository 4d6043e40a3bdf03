// Where the generated files go: resource paths ("Textures/UI/undo") under an
// output folder, with the folders made on demand and every file recorded.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tw::assets {

class Output {
public:
    explicit Output(std::string root) : root_(std::move(root)) {}

    // Writes `surface` to <root>/<resourcePath>.png. False (and a log line)
    // when the file cannot be written.
    bool png(const std::string& resourcePath, cairo_surface_t* surface);
    // Writes 16-bit mono PCM samples to <root>/<path> (path ends in ".wav").
    bool wav(const std::string& path, const std::vector<int16_t>& samples, int rate);
    // Writes the sorted list of files written so far; false on failure.
    bool writeList(const std::string& name);

    int failures() const { return failures_; }
    size_t count() const { return written_.size(); }

private:
    std::string prepare(const std::string& relative);
    void record(const std::string& relative, bool ok);

    std::string root_;
    std::mutex mutex_;
    std::vector<std::string> written_;
    int failures_ = 0;
};

// The bytes of a RIFF/WAVE file holding 16-bit mono PCM.
std::vector<uint8_t> wavBytes(const std::vector<int16_t>& samples, int rate);

}  // namespace tw::assets
