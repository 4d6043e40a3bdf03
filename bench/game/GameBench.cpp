// Frame cost of the controller while a deal animates, and a whole deal from
// a cold start to input enabled, on the headless front end.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameApp.h"
#include "core/DealCode.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/services/Log.h"

namespace {

tw::AppOptions options() {
    tw::AppOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "tarnwell-bench";
    o.seed = 1;
    o.width = 1080;
    o.height = 1920;
    o.assetDirs = {TW_SOURCE_ASSETS, TW_BUILD_ASSETS};
    return o;
}

// One frame with the 28 slides and 7 turns of a deal in flight.
void BM_FrameDuringDeal(benchmark::State& state) {
    tw::log::setStderr(false);
    tw::GameApp app(options(), std::make_unique<tw::RecordingAnalytics>());
    app.start();
    tw::HeadlessRunner runner(app.engine());
    long frames = 0;
    for (auto _ : state) {
        runner.step();
        if (++frames % 30 == 0) {
            // Stay inside a deal: start the next one before this one lands.
            state.PauseTiming();
            app.game().StartNewRandomGame();
            state.ResumeTiming();
        }
    }
    state.counters["tweens"] = static_cast<double>(app.engine().tweens.activeCount());
}
BENCHMARK(BM_FrameDuringDeal);

// Scene load, controller start, shuffle and the 1.12 s deal at 60 Hz.
void BM_WholeHeadlessDeal(benchmark::State& state) {
    tw::log::setStderr(false);
    for (auto _ : state) {
        tw::GameApp app(options(), std::make_unique<tw::RecordingAnalytics>());
        app.start();
        tw::HeadlessRunner runner(app.engine());
        while (app.game().distributing) runner.step();
        benchmark::DoNotOptimize(app.game().gameCode);
    }
}
BENCHMARK(BM_WholeHeadlessDeal)->Unit(benchmark::kMillisecond);

// A new deal on a running table (cards and piles reused).
void BM_RedealOnRunningTable(benchmark::State& state) {
    tw::log::setStderr(false);
    tw::GameApp app(options(), std::make_unique<tw::RecordingAnalytics>());
    app.start();
    tw::HeadlessRunner runner(app.engine());
    for (auto _ : state) {
        app.game().StartNewRandomGame();
        while (app.game().distributing) runner.step();
    }
}
BENCHMARK(BM_RedealOnRunningTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
