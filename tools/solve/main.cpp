// tarnwell-solve: solves deal codes read one a line from standard input (or
// N shuffled deals with --random N --seed S) and prints one JSON object a
// line, in input order. Deals run in parallel on --jobs threads; each solve
// is single-threaded.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assist/solver/Solver.h"
#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: tarnwell-solve [--draw 1|3] [--budget-ms N | --budget-nodes N] [--jobs N]\n"
                 "                      [--random N --seed S]\n"
                 "Deal codes are read one a line from standard input unless --random is given.\n");
}

// Takes a whole decimal number of zero or more: "12" passes, while "12x", "-3", an empty string
// and null give nullopt.
std::optional<long long> number(const char* s) {
    if (!s || !*s) return std::nullopt;
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    if (*end != '\0' || v < 0) return std::nullopt;
    return v;
}

// Only the numbers go through the fixed buffer; the solution can be of any length and is joined as
// a string.
std::string json(const std::string& code, const tw::solver::SolveResult& r) {
    char tail[128];
    std::snprintf(tail, sizeof tail, ",\"steps\":%d,\"ms\":%.3f,\"nodes\":%llu}", r.steps, r.millis,
                  static_cast<unsigned long long>(r.nodes));
    // Codes are digits and solutions plain tokens: nothing needs escaping.
    return "{\"code\":\"" + code + "\",\"result\":\"" + tw::solver::verdictName(r.verdict) +
           "\",\"solution\":\"" + r.solution + "\"" + tail;
}

}  // namespace

// Exits with 2 for bad arguments and 1 for bad deal codes. Once solving starts the result is 0,
// whatever the verdicts say.
int main(int argc, char** argv) {
    int draw = 1;
    tw::solver::Budget budget;
    int jobs = 1;
    std::optional<long long> randomCount, seed;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Null when the option comes last, which number() rejects, so a missing value and a
        // malformed one end in the same message.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto need = [&](std::optional<long long> n) {
            if (!n) {
                std::fprintf(stderr, "tarnwell-solve: %s needs a whole number\n", a.c_str());
                usage();
                std::exit(2);
            }
            // Steps over the value, so the loop does not read it as an option.
            ++i;
            return *n;
        };
        if (a == "--draw") {
            const long long d = need(number(v));
            if (d != 1 && d != 3) {
                std::fprintf(stderr, "tarnwell-solve: --draw takes 1 or 3\n");
                return 2;
            }
            draw = static_cast<int>(d);
        } else if (a == "--budget-ms") {
            budget.maxMillis = need(number(v));
        } else if (a == "--budget-nodes") {
            budget.maxNodes = static_cast<uint64_t>(need(number(v)));
        } else if (a == "--jobs") {
            // Kept within 1 to 256: 0 becomes 1 and 1000 becomes 256.
            jobs = static_cast<int>(std::max(1LL, std::min(256LL, need(number(v)))));
        } else if (a == "--random") {
            randomCount = need(number(v));
        } else if (a == "--seed") {
            seed = need(number(v));
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "tarnwell-solve: unknown argument \"%s\"\n", a.c_str());
            usage();
            return 2;
        }
    }
    // Zero in both limits counts as no budget given, so each deal gets ten seconds. A node limit
    // alone leaves the time limit as it is.
    if (budget.maxMillis == 0 && budget.maxNodes == 0) budget.maxMillis = 10000;

    std::vector<std::string> codes;
    if (randomCount) {
        // All deals are drawn here, one after another from a single generator, so the number of
        // jobs has no effect on which deals come up.
        tw::SeededRandom random(static_cast<uint64_t>(seed.value_or(1)));
        for (long long n = 0; n < *randomCount; ++n) codes.push_back(tw::shuffledDealCode(random));
    } else {
        std::string line;
        bool bad = false;
        for (long long lineNo = 1; std::getline(std::cin, line); ++lineNo) {
            // Accepts input with Windows line ends.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (auto err = tw::dealCodeError(line)) {
                std::fprintf(stderr, "tarnwell-solve: line %lld is not a deal code: %s\n", lineNo,
                             err->c_str());
                // Reading goes on so that every bad line is reported in one run; the exit below
                // then comes before any deal is solved.
                bad = true;
                continue;
            }
            codes.push_back(line);
        }
        if (bad) return 1;
    }

    // Results are printed in input order as soon as each one's turn comes.
    std::vector<std::optional<std::string>> out(codes.size());
    // Shared by the workers: nextDeal hands out work without a lock, while the mutex guards `out`,
    // `printed` and standard output.
    std::atomic<size_t> nextDeal{0};
    std::mutex mutex;
    size_t printed = 0;
    auto worker = [&] {
        for (;;) {
            // The atomic increment gives each index to one worker only. It may run past the end,
            // once per worker, and that is the signal to stop.
            const size_t i = nextDeal++;
            if (i >= codes.size()) return;
            // Solved outside the lock, or the deals would run one at a time. `codes` no longer
            // changes by now, so reading it needs no lock.
            const auto r = tw::solver::solve(codes[i], draw, budget);
            std::lock_guard<std::mutex> lock(mutex);
            out[i] = json(codes[i], r);
            // Prints the unbroken run of finished results. If deal 2 finishes first it waits; deal
            // 0 then prints only itself, and deal 1 prints both 1 and 2.
            while (printed < out.size() && out[printed]) {
                std::fputs(out[printed]->c_str(), stdout);
                std::fputc('\n', stdout);
                // Frees the text once printed, so long runs hold only results still waiting for
                // their turn.
                out[printed].reset();
                ++printed;
            }
            // Lets a reader on a pipe see results while later deals are still being solved.
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    // The workers use this function's locals by reference, so all of them must end before it
    // returns.
    for (auto& t : threads) t.join();
    return 0;
}
