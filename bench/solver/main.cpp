// bench_solver: a fixed set of shuffled deals (the game's shuffle from seed 1),
// solved in draw one and draw three under a time budget each, once with one
// job per core and once with a single job. Reports the share won, proven
// unwinnable and undecided, the median, 95th percentile and maximum time per
// deal, the mean solution steps and the peak memory.
//   bench_solver [--deals N] [--budget-ms N] [--seed S] [--jobs N] [--single-only|--parallel-only]
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "assist/solver/Replay.h"
#include "assist/solver/Solver.h"
#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace {

struct Run {
    int draw;
    int jobs;
};

// Takes a copy because it sorts. The index is q times the size, cut to the last element: with 1000
// values, 0.5 reads index 500, and 1.0 would read 1000 but is held at 999, the maximum. An empty
// list gives 0.
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    int deals = 1000;
    int64_t budgetMs = 10000;
    uint64_t seed = 1;
    // The standard lets hardware_concurrency() return 0 when the count is unknown, hence the floor
    // of 1.
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool single = true, parallel = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Null for the last argument, so an option given without its value falls through to the
        // unknown-argument exit.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--deals" && v) {
            // atoi() gives 0 for text that is not a number, which max() raises to 1. At least one
            // deal also keeps the percentages below from dividing by zero.
            deals = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--budget-ms" && v) {
            budgetMs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--seed" && v) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--jobs" && v) {
            cores = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--single-only") {
            parallel = false;
        } else if (a == "--parallel-only") {
            single = false;
        } else {
            std::fprintf(stderr, "bench_solver: unknown argument \"%s\"\n", a.c_str());
            return 2;
        }
    }
    // Dealt once, before any run, so every run solves the same deals and their figures can be
    // compared.
    std::vector<std::string> codes;
    tw::SeededRandom random(seed);
    for (int i = 0; i < deals; ++i) codes.push_back(tw::shuffledDealCode(random));

    std::vector<Run> runs;
    for (int draw : {1, 3}) {
        if (parallel) runs.push_back({draw, cores});
        if (single) runs.push_back({draw, 1});
    }
    std::printf("bench_solver: %d deals from seed %llu, budget %lld ms each\n", deals,
                static_cast<unsigned long long>(seed), static_cast<long long>(budgetMs));
    int wrong = 0;
    for (const Run& run : runs) {
        // Sized in advance so that each worker writes to its own slot without a lock and nothing
        // reallocates.
        std::vector<tw::solver::SolveResult> results(codes.size());
        std::atomic<size_t> next{0};
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int j = 0; j < run.jobs; ++j) {
            threads.emplace_back([&] {
                // The atomic increment hands each index to exactly one worker, and a worker that
                // finishes early simply takes the next deal. Each stops at its first index past
                // the end.
                for (size_t i; (i = next++) < codes.size();)
                    results[i] = tw::solver::solve(codes[i], run.draw, tw::solver::Budget{0, budgetMs});
            });
        }
        // The workers hold references to this iteration's locals, so they must all end before the
        // results are read or the locals go away. The wall time therefore includes the slowest
        // last deal.
        for (auto& t : threads) t.join();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int won = 0, unwinnable = 0, undecided = 0;
        double steps = 0;
        size_t memory = 0;
        std::vector<double> ms;
        for (size_t i = 0; i < codes.size(); ++i) {
            const auto& r = results[i];
            ms.push_back(r.millis);
            memory = std::max(memory, r.memoryBytes);
            if (r.verdict == tw::solver::Verdict::won) {
                ++won;
                steps += r.steps;
                // A claimed win is played back as a check on the solver. One that fails still
                // counts as won in the printed share, but makes the program return 1 at the end.
                if (!tw::replaySolution(codes[i], run.draw, r.solution).won) ++wrong;
            } else if (r.verdict == tw::solver::Verdict::unwinnable) {
                ++unwinnable;
            } else {
                ++undecided;
            }
        }
        // The peak covers the whole process since it started, so a later run never shows less than
        // an earlier one. The largest single solve is tracked separately in memory.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double n = static_cast<double>(codes.size());
        std::printf(
            "draw %d, %2d job(s): won %.1f %%, unwinnable %.1f %%, undecided %.1f %% (decided %.1f %%); "
            "time per deal median %.2f ms, p95 %.1f ms, max %.1f ms; mean steps %.1f; "
            "largest solve %.1f MB, process peak %.1f MB; wall %.1f s\n",
            run.draw, run.jobs, 100 * won / n, 100 * unwinnable / n, 100 * undecided / n,
            100 * (won + unwinnable) / n, percentile(ms, 0.5), percentile(ms, 0.95),
            percentile(ms, 1.0), won ? steps / won : 0, static_cast<double>(memory) / 1e6,
            static_cast<double>(usage.ru_maxrss) / 1e3, wall);
        // Shows each run's line as soon as it is done, even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }
    if (wrong) {
        std::printf("bench_solver: %d solutions did not replay\n", wrong);
        return 1;
    }
    return 0;
}
