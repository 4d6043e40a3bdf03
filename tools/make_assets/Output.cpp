/*
 * Turns finished cairo surfaces and sample buffers into files under one root folder, and keeps a
 * tally of how each write ended. Both writers take the same path: make the parent folder, write
 * the file, then record either its relative name or a failure. Only that last step changes shared
 * state and takes the mutex, so several threads can encode and write at once as long as their
 * paths differ. The list is made from a sorted copy of the names, so thread timing does not affect
 * its order, but it holds only what was recorded before the call.
 */
#include "Output.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tw::assets {

namespace fs = std::filesystem;

std::string Output::prepare(const std::string& relative) {
    const fs::path full = fs::path(root_) / relative;
    std::error_code ec;
    fs::create_directories(full.parent_path(), ec);
    // Only logged: the path is still returned, and the caller's own write decides whether the file
    // counts as failed.
    if (ec) {
        std::fprintf(stderr, "make_assets: cannot create %s: %s\n",
                     full.parent_path().c_str(), ec.message().c_str());
    }
    return full.string();
}

void Output::record(const std::string& relative, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ok) written_.push_back(relative);
    else ++failures_;
}

bool Output::png(const std::string& resourcePath, cairo_surface_t* surface) {
    const std::string relative = resourcePath + ".png";
    const std::string full = prepare(relative);
    // Completes pending drawing before the pixels are read.
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, full.c_str());
    const bool ok = status == CAIRO_STATUS_SUCCESS;
    if (!ok) {
        std::fprintf(stderr, "make_assets: cannot write %s: %s\n", full.c_str(),
                     cairo_status_to_string(status));
    }
    record(relative, ok);
    return ok;
}

std::vector<uint8_t> wavBytes(const std::vector<int16_t>& samples, int rate) {
    std::vector<uint8_t> out;
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Byte by byte: GCC 12 at -O2 misreads a 4-byte range insert as an overflow.
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    // Two bytes a sample: 3 samples give 6 here, 42 in the RIFF size field and a 50-byte file.
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(rate));
    // Bytes per second, so 44100 Hz gives 88200.
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataSize);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return out;
}

bool Output::wav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    const std::string full = prepare(path);
    const std::vector<uint8_t> bytes = wavBytes(samples, rate);
    std::ofstream f(full, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still reaches the check below. A failed
    // open shows up there too.
    f.close();
    const bool ok = static_cast<bool>(f);
    if (!ok) std::fprintf(stderr, "make_assets: cannot write %s\n", full.c_str());
    record(path, ok);
    return ok;
}

// The list neither names itself nor adds to the failure count, so the caller has to look at the
// return value.
bool Output::writeList(const std::string& name) {
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        names = written_;
    }
    std::sort(names.begin(), names.end());
    const std::string full = prepare(name);
    // Written beside and renamed, so a half-written list never looks complete.
    const std::string tmp = full + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        for (const std::string& n : names) f << n << '\n';
        if (!f) {
            std::fprintf(stderr, "make_assets: cannot write %s\n", tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, full, ec);
    if (ec) {
        std::fprintf(stderr, "make_assets: cannot write %s: %s\n", full.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace tw::assets
