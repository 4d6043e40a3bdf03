// The saved game with the longest history (3924 moves, ten years of daily
// records, 255 KB): how long a load and a save take, and the JSON forms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "daily/DailyGraph.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace {

using namespace tw::nrbf;

// Stream-buffer iterators copy the bytes raw, whitespace included. A file that cannot be opened
// gives an empty vector here, not an error.
std::vector<std::uint8_t> largeHistory() {
    std::ifstream in(std::string(TW_SHARED_FIXTURES) + "/nrbf/large-history.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file is loaded before the loop, so disk time stays out of the figure. Each iteration decodes
// the bytes and also destroys the resulting graph.
void BM_Read(benchmark::State& state) {
    const auto bytes = largeHistory();
    for (auto _ : state) benchmark::DoNotOptimize(read(bytes).nodeCount());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    // Decoded once up front, so the loop times encoding alone.
    const Graph g = read(largeHistory());
    for (auto _ : state) benchmark::DoNotOptimize(write(g).size());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_RenderJson(benchmark::State& state) {
    const Graph g = read(largeHistory());
    for (auto _ : state) benchmark::DoNotOptimize(renderJson(g).size());
}
BENCHMARK(BM_RenderJson)->Unit(benchmark::kMillisecond);

void BM_GraphFromJson(benchmark::State& state) {
    // Rendering the graph and parsing the text happen before timing starts; the loop measures only
    // the step from parsed JSON to graph.
    const auto json = nlohmann::json::parse(renderJson(read(largeHistory())));
    for (auto _ : state) {
        benchmark::DoNotOptimize(graphFromJson(json, savedGameSchema(), "GameData").nodeCount());
    }
}
BENCHMARK(BM_GraphFromJson)->Unit(benchmark::kMillisecond);

void BM_DailyRecordsRoundTrip(benchmark::State& state) {
    const Graph g = read(largeHistory());
    const Value& daily = g.rootObject()->get("dailyChallengeData");
    for (auto _ : state) {
        const auto d = tw::dailyFromGraph(daily);
        // A fresh graph for each pass keeps the nodes built by one iteration from piling up in the
        // next. The builder refers to it, so it is declared first.
        Graph out;
        Builder b(out, savedGameSchema());
        benchmark::DoNotOptimize(tw::dailyToGraph(*d, b));
    }
}
BENCHMARK(BM_DailyRecordsRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
