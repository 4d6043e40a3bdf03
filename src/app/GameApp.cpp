/*
 * Wires one game together: it fixes the folders, opens the services, moves the loaded scene into
 * the engine and then lets the controller run on top of them. The constructor's order matters,
 * because the log, preferences and analytics live in the resolved data folder and the scenes are
 * found through the resolved asset folders. start() comes second and creates game_ with references
 * to those services. Until then game_ is null, and the driver's queries and the pause and quit
 * calls answer without it. Frame work goes through engine updaters, response polling registered
 * ahead of the controller.
 */
#include "app/GameApp.h"

#include "assist/GameHints.h"

#include "daily/DeviceClock.h"
#include "platform/desktop/CurlHttpService.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace tw {

namespace {

// Moves the "World" and "Canvas" subtrees of a scene document into the engine.
void installScene(Engine& engine, std::unique_ptr<Element> scene) {
    for (const char* layer : {"World", "Canvas"}) {
        Element& from = scene->get(layer);
        Element& to = layer == std::string("World") ? engine.world() : engine.canvas();
        while (from.childCount() > 0) to.addChild(from.child(0)->detach());
    }
}

}  // namespace

// findAsset() takes the first match, so the environment's folder, listed first, overrides the
// built-in ones. The list may be empty, and no folder is checked for existence here.
std::vector<std::filesystem::path> GameApp::defaultAssetDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* env = std::getenv("TARNWELL_ASSETS")) dirs.emplace_back(env);
#ifdef TW_SOURCE_ASSETS
    dirs.emplace_back(TW_SOURCE_ASSETS);
#endif
#ifdef TW_BUILD_ASSETS
    dirs.emplace_back(TW_BUILD_ASSETS);
#endif
    return dirs;
}

std::filesystem::path GameApp::findAsset(const std::filesystem::path& relative) const {
    for (const auto& dir : options_.assetDirs) {
        // The error_code overload keeps a folder that cannot be read from throwing: it counts as
        // not holding the file, and the search goes on.
        std::error_code ec;
        if (std::filesystem::exists(dir / relative, ec)) return dir / relative;
    }
    return {};
}

GameApp::GameApp(AppOptions options, std::unique_ptr<AnalyticsSink> analytics)
    : options_(std::move(options)), engine_(options_.width, options_.height) {
    if (options_.assetDirs.empty()) options_.assetDirs = defaultAssetDirs();
    options_.dataDir = resolveDataDir(options_.dataDir.empty() ? std::nullopt
                                                               : std::optional(options_.dataDir));
    log::setFile(options_.dataDir / "tarnwell.log");
    prefs_ = std::make_unique<FilePreferences>(options_.dataDir / "prefs.json");
    analytics_ = analytics ? std::move(analytics)
                           : std::make_unique<JsonLinesAnalytics>(options_.dataDir / "analytics.jsonl");
    // Tests whether a seed was given, not its value, so seed 0 is a seed like the others.
    if (options_.seed) {
        random_ = std::make_unique<SeededRandom>(*options_.seed);
    } else {
        random_ = makeDefaultRandom();
    }

    // parent_path() of an empty path is empty, so a missing game.json shows up as an empty folder;
    // a hit at data/scenes/game.json gives data/scenes.
    const auto scenes = findAsset("scenes/game.json").parent_path();
    if (scenes.empty()) throw SceneError("scene folder not found: no scenes/game.json in the asset folders");
    SceneAssets sceneAssets(scenes);
    installScene(engine_, sceneAssets.load("game"));
    templates_ = sceneAssets.load("templates");
    sound_ = std::make_unique<RecordingSound>();

    // Server time: without a server named (--server, TARNWELL_SERVER) the game
    // runs offline on its defaults, and a script plays the same way everywhere.
    const char* envServer = std::getenv("TARNWELL_SERVER");
    // The option wins over the environment variable, and a variable set to nothing counts as
    // offline.
    std::string server = !options_.serverAddress.empty() ? options_.serverAddress : envServer ? envServer : "";
    if (server.empty()) {
        http_ = std::make_unique<OfflineHttpService>();
    } else {
        http_ = std::make_unique<CurlHttpService>();
    }
    TimeManagerConfig timeConfig;
    if (!server.empty()) timeConfig.serverAddress = server;
    timeManager_ = std::make_unique<TimeManager>(engine_.time, engine_.routines, *http_, *analytics_,
                                                 clock_, timeConfig);
    if (options_.now) {
        if (auto now = DateTime::parseIso(*options_.now)) {
            timeManager_->overrideNow(*now);
        } else {
            log::warning("--now: not a date-time: " + *options_.now + "; the device clock is used");
        }
    }
    // Responses are taken in before anything else of the frame.
    engine_.addUpdater([this] { http_->poll(); });
    if (const auto file = findAsset("l10n/Translations.json"); !file.empty()) {
        if (auto text = readFile(file)) texts_.loadJson(*text);
    } else {
        log::warning("Translations table missing: texts show their keys");
    }
}

// game_ is declared after the services, templates and hints it refers to, so it is destroyed
// before them.
GameApp::~GameApp() = default;

void GameApp::start() {
    auto readList = [&](const char* name) {
        const auto file = findAsset(std::filesystem::path("deals") / name);
        auto text = file.empty() ? std::nullopt : readFile(file);
        if (!text) {
            log::warning(std::string("Deal list ") + name + " is missing: daily deals are unavailable");
            return std::string();
        }
        return *text;
    };
    GameServices services{*prefs_, *analytics_, *random_, *sound_, texts_, *templates_,
                          readList("gamecodes_1card.txt"), readList("gamecodes_3cards.txt"),
                          /*density=*/1, options_.versionCode,
                          [this] {
                              // Set before the callback, so an onQuit() reached from it already
                              // sees the flag and does not save again.
                              quitRequested_ = true;
                              if (onQuitRequested_) onQuitRequested_();
                          },
                          options_.dealCode,
                          [this] {
                              // The daily programme's date, for records older than it.
                              std::optional<DateTime> now;
                              if (timeManager_) now = timeManager_->GetCurrentDateTime();
                              if (!now) now = SystemDeviceClock().localNow();
                              return LoadGameData(*game_, options_.dataDir, daily_, *now);
                          },
                          [this] { SaveGameData(*game_, options_.dataDir, daily_); },
                          &hints_};
    // The load and save callbacks dereference game_, which is assigned after the constructor
    // returns, so GameScript can use them from Start() on but not while it is being built.
    game_ = std::make_unique<GameScript>(engine_, std::move(services));
    // The settings for the next game apply to the first deal.
    game_->cardsToDrawNext = options_.cardsToDraw == 3 ? 3 : 1;
    // Cumulative is a form of Vegas and sets both flags; any text but these two leaves both off.
    game_->vegasScoringNext = options_.scoring == "vegas" || options_.scoring == "cumulative";
    game_->vegasCumulativeNext = options_.scoring == "cumulative";
    engine_.addUpdater([this] { game_->Update(); });
    game_->Start();
    // The remote-data routine asks for the date at its end; until it exists, ask at start.
    timeManager_->LoadServerTime();
}

std::optional<Vec2> GameApp::targetPoint(const std::string& target) {
    if (!game_) return std::nullopt;
    if (const Card* card = game_->getCard(target)) {
        // Aim a little below the top edge: the part of a card that shows in a column.
        const Vec3 p = card->element->worldPosition();
        const Pile* pile = card->pile;
        if (pile && pile->kind == PileKind::table && pile->lastCard() != card) {
            // p.y is the card's centre, so half the scaled height leads to its top edge. With p.y
            // 0, scale 1 and a strip of 2, top is 3.6 and the aim is y 2.6.
            const float top = p.y + 7.2f * card->element->worldScale().y * 0.5f;
            const float strip = card->frontVisible ? pile->cardVisibleYSpace : pile->cardHideYSpace;
            return engine_.camera.worldToScreen({p.x, top - strip / 2, p.z});
        }
        return engine_.camera.worldToScreen(p);
    }
    if (const Pile* pile = game_->getPile(target)) {
        const Card* top = pile->lastCard();
        const Vec3 p = top ? top->element->worldPosition() : pile->element->worldPosition();
        return engine_.camera.worldToScreen(p);
    }
    return std::nullopt;
}

// The panel of the current orientation is searched first, since both panels may hold the same
// path; the whole canvas is the fallback. Before start() the portrait panel is taken.
Element* GameApp::findButton(const std::string& path) {
    const char* panel = game_ && game_->landscape ? "panelLandscape" : "panelPortrait";
    if (Element* p = engine_.canvas().find(panel)) {
        if (Element* b = p->find(path)) return b;
    }
    return engine_.canvas().find(path);
}

std::string GameApp::dump() { return game_ ? game_->dumpState() : "{}"; }

void GameApp::onBackground() {
    if (game_) game_->OnApplicationPause(true);
}

void GameApp::onForeground() {
    if (game_) game_->OnApplicationPause(false);
}

void GameApp::onQuit() {
    // Quit() from the game has already saved.
    if (quitDone_ || quitRequested_) return;
    quitDone_ = true;
    if (game_) game_->OnApplicationQuit();
}

}  // namespace tw
