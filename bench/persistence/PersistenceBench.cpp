// Saving and restoring a game with 2000 moves of history and five years of
// daily records: the record built from the controller and written through
// the temporary file, the bytes decoded, and a whole start that restores it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameApp.h"
#include "persistence/GameDataGraph.h"
#include "persistence/SaveGame.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace {

namespace fs = std::filesystem;

tw::AppOptions options(const fs::path& dir) {
    tw::AppOptions o;
    o.dataDir = dir;
    o.seed = 1;
    o.width = 1080;
    o.height = 1920;
    o.assetDirs = {TW_SOURCE_ASSETS, TW_BUILD_ASSETS};
    return o;
}

// A data directory holding the big game, made once: the dealt table with a
// history of 2000 draws and turn-overs (records only; they are not replayed)
// and the daily records of 2020 to 2024 with some crowns.
const fs::path& bigGameDir() {
    static const fs::path dir = [] {
        tw::log::setStderr(false);
        fs::path d = fs::temp_directory_path() / "tarnwell-bench-save";
        fs::remove_all(d);
        fs::create_directories(d);
        tw::GameApp app(options(d), std::make_unique<tw::RecordingAnalytics>());
        app.start();
        tw::DailyState& daily = app.daily();
        for (int y = 2020; y <= 2024; ++y) daily.dailyChallengeData.AddYear(y);
        for (int day = 1; day <= 28; ++day) {
            const tw::DateTime date = *tw::DateTime::fromParts(2023, 2, day);
            for (int c = 1; c <= 3; ++c) daily.dailyChallengeData.RecordChallengeWin(date, c, date);
        }
        tw::GameData rec = tw::buildGameData(app.game(), daily);
        for (int i = 0; i < 2000; ++i) {
            tw::SavedMove m;
            m.type = i % 3 == 2 ? "MoveFromTo" : "MoveDeck";
            if (m.type == "MoveFromTo") {
                m.fromName = "PileTable" + std::to_string(i % 7 + 1);
                m.toName = "PileTable" + std::to_string((i + 3) % 7 + 1);
            }
            m.nbCards = 1;
            rec.moveList->push_back(m);
        }
        const auto bytes = tw::encodeGameData(rec);
        tw::writeFileAtomically(
            d / tw::kGameDataFile,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return d;
    }();
    return dir;
}

void BM_DecodeSavedGame(benchmark::State& state) {
    const auto text = tw::readFile(bigGameDir() / tw::kGameDataFile);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text->data()),
                                              text->size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(tw::readSavedGame(bytes, 17500, tw::DateTime::minValue()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
    state.counters["bytes"] = static_cast<double>(text->size());
}
BENCHMARK(BM_DecodeSavedGame)->Unit(benchmark::kMillisecond);

// From the controller to the file on disk (fsync included).
void BM_SaveGameData(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "tarnwell-bench-save-copy";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(bigGameDir() / tw::kGameDataFile, dir / tw::kGameDataFile);
    tw::GameApp app(options(dir), std::make_unique<tw::RecordingAnalytics>());
    app.start();
    if (app.game().moveList.size() != 2000) state.SkipWithError("the big game did not restore");
    for (auto _ : state) tw::SaveGameData(app.game(), dir, app.daily());
    state.counters["moves"] = static_cast<double>(app.game().moveList.size());
}
BENCHMARK(BM_SaveGameData)->Unit(benchmark::kMillisecond);

// A whole start that restores the big game, against a start that deals.
void BM_StartWithRestore(benchmark::State& state) {
    const bool restore = state.range(0) != 0;
    const fs::path dir = fs::temp_directory_path() / "tarnwell-bench-save-start";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (restore) fs::copy_file(bigGameDir() / tw::kGameDataFile, dir / tw::kGameDataFile);
        auto app =
            std::make_unique<tw::GameApp>(options(dir), std::make_unique<tw::RecordingAnalytics>());
        state.ResumeTiming();
        app->start();
        state.PauseTiming();
        if (app->game().gameDataLoaded != restore) state.SkipWithError("unexpected start");
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartWithRestore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
