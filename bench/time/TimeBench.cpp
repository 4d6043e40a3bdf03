// Costs of the server-time service: reading an answer (a typical one, and
// the largest body the HTTP service lets through with no date in it) and
// asking for "now", which the calendar views do once per cell.
#include <benchmark/benchmark.h>

#include <string>

#include "daily/ServerTimeParser.h"
#include "daily/TimeManager.h"
#include "platform/engine/Engine.h"
#include "platform/services/Http.h"
#include "platform/services/Log.h"

namespace {

void BM_ParseWorldTimeAnswer(benchmark::State& state) {
    const std::string answer =
        "{\"abbreviation\":\"UTC\",\"client_ip\":\"127.0.0.1\",\"datetime\":\"2024-05-06T07:08:09."
        "123456+00:00\","
        "\"day_of_week\":1,\"day_of_year\":127,\"dst\":false,\"raw_offset\":0,\"timezone\":\"Etc/"
        "UTC\","
        "\"unixtime\":1714979289,\"utc_datetime\":\"2024-05-06T07:08:09.123456+00:00\",\"utc_"
        "offset\":\"+00:00\"}";
    for (auto _ : state) benchmark::DoNotOptimize(tw::findUtcDateTime(answer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_ParseWorldTimeAnswer);

// Digits and dashes everywhere, never the whole pattern: the slowest text.
void BM_ParseCappedBodyWithoutDate(benchmark::State& state) {
    std::string body;
    while (body.size() < 4 * 1024 * 1024) body += "2024-01-0x 12:34:5y ";
    for (auto _ : state) benchmark::DoNotOptimize(tw::findUtcDateTime(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseCappedBodyWithoutDate)->Unit(benchmark::kMillisecond);

void BM_GetCurrentDateTime(benchmark::State& state) {
    tw::log::setStderr(false);
    tw::Engine engine(800, 600);
    tw::OfflineHttpService http;
    tw::RecordingAnalytics analytics;
    tw::ManualDeviceClock device;
    tw::TimeManager time(engine.time, engine.routines, http, analytics, device);
    time.overrideNow(*tw::DateTime::fromParts(2024, 5, 6, 7, 8, 9));
    double clock = 0;
    for (auto _ : state) {
        engine.time.beginFrame(clock += 0.5);
        benchmark::DoNotOptimize(time.GetCurrentDateTime().day());
    }
}
BENCHMARK(BM_GetCurrentDateTime);

}  // namespace

BENCHMARK_MAIN();
