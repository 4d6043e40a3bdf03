// A whole game on the headless front end, with its data in a fresh
// temporary directory and its analytics recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "app/GameApp.h"
#include "platform/headless/HeadlessRunner.h"

namespace tw::test {

inline std::filesystem::path freshTempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("tarnwell-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

struct Table {
    std::filesystem::path dataDir;
    RecordingAnalytics* analytics = nullptr;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<HeadlessRunner> runner;

    explicit Table(AppOptions options = {}, bool startNow = true) {
        dataDir = freshTempDir("table");
        options.dataDir = dataDir;
        if (!options.seed) options.seed = 7;
        if (options.width == AppOptions{}.width && options.height == AppOptions{}.height) {
            options.width = 1080;  // a phone's screen: high-definition cards
            options.height = 1920;
        }
        options.assetDirs = {TW_SOURCE_ASSETS, TW_BUILD_ASSETS};
        auto rec = std::make_unique<RecordingAnalytics>();
        analytics = rec.get();
        app = std::make_unique<GameApp>(options, std::move(rec));
        runner = std::make_unique<HeadlessRunner>(app->engine());
        if (startNow) app->start();
    }
    ~Table() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    GameScript& game() { return app->game(); }
    Engine& engine() { return app->engine(); }
    void run(double seconds) { runner->advance(seconds); }
    Card& card(const std::string& name) {
        Card* c = game().getCard(name);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    std::vector<std::string> pile(const std::string& name) {
        std::vector<std::string> out;
        for (const Card* c : game().getPile(name)->cards) {
            out.push_back(c->stringId + (c->frontVisible ? "u" : "d"));
        }
        return out;
    }
};

}  // namespace tw::test
