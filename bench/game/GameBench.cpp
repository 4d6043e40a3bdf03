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

// Runs frames until nothing animates.
void settle(tw::GameApp& app, tw::HeadlessRunner& runner) {
    for (int i = 0; i < 240 && !app.engine().idle(); ++i) runner.step();
}

void tapAt(tw::GameApp& app, tw::HeadlessRunner& runner, tw::Vec2 p) {
    app.engine().input.queuePointerDown(p);
    runner.step();
    app.engine().input.queuePointerUp(p);
    runner.step();
}

// A stock draw by a tap, its slide and turn, then its undo, through the controller.
void BM_StockDrawAndUndo(benchmark::State& state) {
    tw::log::setStderr(false);
    tw::GameApp app(options(), std::make_unique<tw::RecordingAnalytics>());
    app.start();
    tw::HeadlessRunner runner(app.engine());
    settle(app, runner);
    const tw::Vec2 stock = *app.targetPoint("PileDeck");
    for (auto _ : state) {
        tapAt(app, runner, stock);
        settle(app, runner);
        app.game().UndoMove();
        settle(app, runner);
    }
}
BENCHMARK(BM_StockDrawAndUndo)->Unit(benchmark::kMicrosecond);

// A King dragged to an empty column (press, 12 moves, release, slide), then undone.
void BM_DragAndDropAndUndo(benchmark::State& state) {
    tw::log::setStderr(false);
    auto o = options();
    o.dealCode = tw::orderedDealCode();  // King of clubs alone on the first column
    tw::GameApp app(o, std::make_unique<tw::RecordingAnalytics>());
    app.start();
    tw::HeadlessRunner runner(app.engine());
    settle(app, runner);
    tw::GameScript& g = app.game();
    // Empty the second column onto the stock so the King has somewhere to go.
    for (tw::Card* c : g.tablePile[1]->removeToEnd(g.tablePile[1]->count())) g.deckPile->addCard(c);
    g.updateCardsAndPiles(g.landscape);
    const tw::Vec2 from = *app.targetPoint("3_13");
    const tw::Vec2 to = *app.targetPoint("PileTable2");
    for (auto _ : state) {
        auto& in = app.engine().input;
        in.queuePointerDown(from);
        runner.step();
        for (int i = 1; i <= 12; ++i) {
            const float k = static_cast<float>(i) / 12;
            in.queuePointerMove({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            runner.step();
        }
        in.queuePointerUp(to);
        runner.step();
        settle(app, runner);
        g.UndoMove();
        settle(app, runner);
    }
    if (g.move == 0) state.SkipWithError("the drag recorded no move");
}
BENCHMARK(BM_DragAndDropAndUndo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
