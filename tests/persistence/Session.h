// A game on the headless front end whose data directory outlives it, so a
// second start finds what the first one saved.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/ScriptDriver.h"

namespace tw::test {

// A fresh directory, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        // The name rests on two random numbers because create_directories accepts a directory that
        // already exists, so a clash would go unnoticed.
        path = std::filesystem::temp_directory_path() /
               ("tarnwell-save-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // With an error_code a failed removal is ignored; a throw out of a destructor would end
        // the test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const std::string& f) const { return path / f; }
};

// The runner is declared after the app whose engine it drives, so it is destroyed first. The
// analytics pointer owns nothing and must not outlive the app.
struct Session {
    RecordingAnalytics* analytics = nullptr;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<HeadlessRunner> runner;

    explicit Session(const std::filesystem::path& dataDir, AppOptions options = {}) {
        options.dataDir = dataDir;
        if (!options.seed) options.seed = 7;
        options.width = 1080;
        options.height = 1920;
        options.assetDirs = {TW_SOURCE_ASSETS, TW_BUILD_ASSETS};
        auto rec = std::make_unique<RecordingAnalytics>();
        // Taken before the move, which leaves rec empty.
        analytics = rec.get();
        app = std::make_unique<GameApp>(options, std::move(rec));
        runner = std::make_unique<HeadlessRunner>(app->engine());
        app->start();
    }

    GameScript& game() { return app->game(); }
    void run(double seconds) { runner->advance(seconds); }
    // A failed ASSERT_EQ returns from play alone: the calling test is marked failed but carries
    // on.
    void play(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        const int code = runScript(in, *app, *runner, out, err);
        ASSERT_EQ(code, 0) << err.str();
    }
};

}  // namespace tw::test
