// One running game with its services: the engine, the scene, the controller
// and the desktop services, wired the same way for the window, the headless
// driver and the tests. It is also the driver's view of the game.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assist/GameHints.h"
#include "core/GameScript.h"
#include "daily/DeviceClock.h"
#include "daily/TimeManager.h"
#include "persistence/SaveGame.h"
#include "platform/engine/Engine.h"
#include "platform/headless/ScriptDriver.h"
#include "platform/services/Analytics.h"
#include "platform/services/Preferences.h"
#include "platform/services/Localization.h"
#include "platform/services/Http.h"
#include "platform/services/Random.h"
#include "platform/services/Sound.h"

namespace tw {

struct AppOptions {
    std::filesystem::path dataDir;
    std::optional<uint64_t> seed;
    std::string dealCode;                   // deal this at the first start
    std::optional<std::string> now;         // the daily programme's date, for tests
    // The game-data server (https, or plain http on this machine only).
    // Empty: offline, every remote value at its default.
    std::string serverAddress;
    bool headless = false;
    int width = 540, height = 960;
    int cardsToDraw = 1;               // the first game's draw count
    // The running version, written in saved games; files of a later one are refused.
    int versionCode = 17520;
    std::string scoring = "standard";  // standard, vegas or cumulative
    // Searched in order for scenes, deal lists, pictures and sounds.
    std::vector<std::filesystem::path> assetDirs;
};

class GameApp : public ScriptHost {
public:
    // `analytics` replaces the JSON-lines file (tests record events).
    explicit GameApp(AppOptions options, std::unique_ptr<AnalyticsSink> analytics = nullptr);
    ~GameApp() override;

    // Builds the controller and starts it (the first deal begins).
    void start();
    // Replaces the recording sound player (the window plays real sounds).
    void setSound(std::unique_ptr<SoundPlayer> sound) { sound_ = std::move(sound); }
    SoundPlayer& sound() { return *sound_; }
    TimeManager& timeManager() { return *timeManager_; }
    // Quit() was asked for by the player.
    bool quitRequested() const { return quitRequested_; }
    void setOnQuitRequested(std::function<void()> f) { onQuitRequested_ = std::move(f); }

    Engine& engine() override { return engine_; }
    GameScript& game() { return *game_; }
    Preferences& prefs() { return *prefs_; }
    AnalyticsSink& analytics() { return *analytics_; }
    const AppOptions& options() const { return options_; }
    // The daily programme's saved records (kept here until its controller exists).
    DailyState& daily() { return daily_; }

    // The first asset directory holding `relative`, or empty.
    std::filesystem::path findAsset(const std::filesystem::path& relative) const;

    std::optional<Vec2> targetPoint(const std::string& target) override;
    Element* findButton(const std::string& path) override;
    std::string dump() override;
    void onBackground() override;
    void onForeground() override;
    void onQuit() override;

    // The default asset directories of this build.
    static std::vector<std::filesystem::path> defaultAssetDirs();

private:
    AppOptions options_;
    Engine engine_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<AnalyticsSink> analytics_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Element> templates_;
    std::unique_ptr<SoundPlayer> sound_;
    std::unique_ptr<HttpService> http_;
    SystemDeviceClock clock_;
    std::unique_ptr<TimeManager> timeManager_;
    GameHints hints_;
    Localization texts_;
    bool quitRequested_ = false;
    std::function<void()> onQuitRequested_;
    DailyState daily_;
    std::unique_ptr<GameScript> game_;
    bool quitDone_ = false;
};

}  // namespace tw
