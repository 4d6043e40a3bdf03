// tarnwell-deals: the daily deal lists and their solutions.
//
//   tarnwell-deals --out DIR [--seed S] [--jobs N] [--candidates N] [--budget-nodes N]
//       shuffles candidate deals (the game's shuffle, one seeded source per draw
//       mode), solves them, grades the won ones by difficulty and writes
//       gamecodes_1card.txt, gamecodes_3cards.txt, solutions_1card.txt and
//       solutions_3cards.txt: 3300 lines each, three blocks of 1100 (easy,
//       medium, hard), shuffled within each block. Same seed, same files.
//   tarnwell-deals --check DIR [--jobs N]
//       replays every line of the four files and checks counts, codes,
//       uniqueness and the grading of the blocks.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assist/solver/Difficulty.h"
#include "assist/solver/Replay.h"
#include "assist/solver/Solver.h"
#include "core/DealCode.h"
#include "platform/services/Random.h"

namespace {

// Builds or verifies text lists of deals and their solutions, one pair of files per draw mode.
// generate draws distinct codes in one thread, solves and replays them in parallel, sorts the won
// ones by difficulty and cuts three blocks from that order; check reads the lists back and repeats
// the replay and the grading. Both rely on the layout set here: line i of a code list belongs to
// line i of its solution list, and i / kBlock gives its block. Parallel work writes to the slot of
// its own index, so thread timing does not change the lists.
constexpr int kBlock = 1100;
constexpr int kBlocks = 3;
constexpr int kLines = kBlock * kBlocks;

struct Mode {
    int draw;
    const char* suffix;
};
// The suffix goes into the file names, which is how check finds what generate wrote. Both loops
// pick up a new row here, but the deal seed in generate only tells draw 1 from the rest.
constexpr Mode kModes[] = {{1, "1card"}, {3, "3cards"}};

// Runs body once for each index from 0 to n - 1 on the given number of threads and returns when
// they have finished. Threads take the next index from a shared counter, so one with quick items
// takes more of them. body runs concurrently and must keep to data of its own index or use
// atomics. With 0 jobs nothing would run at all, and an exception leaving body ends the program.
void parallelFor(size_t n, int jobs, const std::function<void(size_t)>& body) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) {
        threads.emplace_back([&] {
            // Each thread overshoots once: with n = 3 and two threads the counter ends at 5, and
            // the values 3 and 4 just end the loops.
            for (size_t i; (i = next++) < n;) body(i);
        });
    }
    for (auto& t : threads) t.join();
}

// Gives nullopt for null, empty, negative or partly numeric text: "12" gives 12, while "12x" stops
// at the x and is refused. strtoll caps a value that is too large at LLONG_MAX, so a caller that
// stores an int has to clamp first.
std::optional<long long> number(const char* s) {
    if (!s || !*s) return std::nullopt;
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    if (*end != '\0' || v < 0) return std::nullopt;
    return v;
}

// Appends, so the caller passes an empty vector. False means the file could not be opened; an
// empty file gives true and no lines, which check then reports as a wrong count.
bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
}

// Replaces the file. Binary mode keeps '\n' a single byte on every platform, so equal lists give
// equal bytes. If the open fails, the stream stays failed, the writes do nothing and the result is
// false.
bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& l : lines) out << l << '\n';
    return static_cast<bool>(out);
}

// Takes a copy because it sorts, and the caller's values must stay in line order. An even count
// gives the upper of the two middle values, not their average: 1100 entries give index 550.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// values needs at least kLines entries in file order, since the blocks are cut by position: 0 to
// 1099, 1100 to 2199, 2200 to 3299.
void printBlockStats(const char* suffix, const std::vector<double>& values) {
    static const char* names[] = {"easy", "medium", "hard"};
    for (int b = 0; b < kBlocks; ++b) {
        std::vector<double> block(values.begin() + b * kBlock, values.begin() + (b + 1) * kBlock);
        std::sort(block.begin(), block.end());
        std::fprintf(stderr, "  %s %-6s difficulty min %.1f median %.1f max %.1f\n", suffix, names[b],
                     block.front(), block[block.size() / 2], block.back());
    }
}

// One drawn deal. A worker fills in solution and difficulty only after the replay has succeeded,
// so they mean something only while won is true.
struct Candidate {
    std::string code;
    std::string solution;
    double difficulty = 0;
    bool won = false;
};

// Handles the modes in turn and returns 1 at the first failure; lists of an earlier mode are on
// disk by then. The directory has to exist, as opening a file does not create it.
int generate(const std::string& dir, uint64_t seed, int jobs, int candidates, uint64_t budgetNodes) {
    for (const Mode& mode : kModes) {
        const auto t0 = std::chrono::steady_clock::now();
        // One source per draw mode, deals drawn in sequence; repeats dropped.
        tw::SeededRandom random(seed * 2 + (mode.draw == 1 ? 0 : 1));
        // Filled before the threads start and not resized afterwards, because the workers hold
        // references and the sorted list holds pointers into it.
        std::vector<Candidate> pool;
        std::set<std::string> seen;
        while (static_cast<int>(pool.size()) < candidates) {
            std::string code = tw::shuffledDealCode(random);
            if (seen.insert(code).second) pool.push_back({code, {}, 0, false});
        }
        // Shared by the workers, hence atomic; it is read after they have been joined.
        std::atomic<int> badReplays{0};
        parallelFor(pool.size(), jobs, [&](size_t i) {
            Candidate& c = pool[i];
            const auto r = tw::solver::solve(c.code, mode.draw, tw::solver::Budget{budgetNodes, 0});
            // Any other verdict just leaves the deal out and is not an error.
            if (r.verdict != tw::solver::Verdict::won) return;
            // An answer is accepted only once it has been replayed. A single failed replay fails
            // the whole run, however many others are good.
            const auto replay = tw::replaySolution(c.code, mode.draw, r.solution);
            if (!replay.won) {
                std::fprintf(stderr, "deals: solution of %s does not replay: %s\n", c.code.c_str(),
                             replay.error.c_str());
                ++badReplays;
                return;
            }
            c.won = true;
            c.solution = r.solution;
            c.difficulty = tw::solver::difficultyOf(c.code, mode.draw, r.solution).value;
        });
        if (badReplays) return 1;
        std::vector<const Candidate*> won;
        for (const auto& c : pool)
            if (c.won) won.push_back(&c);
        // Besides ensuring three full blocks, this keeps the unsigned arithmetic for midStart from
        // going below zero.
        if (won.size() < static_cast<size_t>(kLines)) {
            std::fprintf(stderr, "deals: only %zu of %d candidates won for draw %d; raise --candidates\n",
                         won.size(), candidates, mode.draw);
            return 1;
        }
        // Stable, so deals of equal difficulty stay in the order drawn and the cuts between blocks
        // can be repeated.
        std::stable_sort(won.begin(), won.end(), [](const Candidate* a, const Candidate* b) {
            return a->difficulty < b->difficulty;
        });
        // Easy: the easiest; hard: the hardest; medium: the middle of the rest.
        const size_t n = won.size();
        // Splits the deals left over from three blocks evenly on both sides of the medium one.
        // With n = 5000 there are 1700 spare, so medium runs from 1100 + 850 = 1950 to 3049 and
        // hard starts at 3900. With n = 3300 the blocks touch at 1100 and 2200.
        const size_t midStart = kBlock + (n - 2 * kBlock - kBlock) / 2;
        const size_t starts[kBlocks] = {0, midStart, n - kBlock};
        tw::SeededRandom order(seed * 2 + 1000003 + static_cast<uint64_t>(mode.draw));
        std::vector<std::string> codes, solutions;
        std::vector<double> values;
        for (size_t start : starts) {
            std::vector<const Candidate*> block(won.begin() + static_cast<std::ptrdiff_t>(start),
                                                won.begin() + static_cast<std::ptrdiff_t>(start + kBlock));
            // Shuffled within the block so difficulty does not climb with the date.
            for (int i = kBlock - 1; i > 0; --i) std::swap(block[i], block[order.range(0, i + 1)]);
            // The three lists grow in step, which keeps code, solution and difficulty on the same
            // index.
            for (const Candidate* c : block) {
                codes.push_back(c->code);
                solutions.push_back(c->solution);
                values.push_back(c->difficulty);
            }
        }
        const std::string suffix = mode.suffix;
        if (!writeLines(dir + "/gamecodes_" + suffix + ".txt", codes) ||
            !writeLines(dir + "/solutions_" + suffix + ".txt", solutions)) {
            std::fprintf(stderr, "deals: cannot write the %s lists under %s\n", suffix.c_str(), dir.c_str());
            return 1;
        }
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(stderr, "deals: draw %d: %zu of %d candidates won, %.1f s\n", mode.draw, n,
                     candidates, secs);
        printBlockStats(mode.suffix, values);
    }
    return 0;
}

// Counts faults and goes on, so one run reports them together; a file that cannot be read ends it
// at once.
int check(const std::string& dir, int jobs) {
    int faults = 0;
    for (const Mode& mode : kModes) {
        const std::string suffix = mode.suffix;
        std::vector<std::string> codes, solutions;
        if (!readLines(dir + "/gamecodes_" + suffix + ".txt", codes) ||
            !readLines(dir + "/solutions_" + suffix + ".txt", solutions)) {
            std::fprintf(stderr, "check-deals: cannot read the %s lists under %s\n", suffix.c_str(),
                         dir.c_str());
            return 1;
        }
        // A list that fails here is not replayed, because the code below reads solutions[i] for
        // each code and needs kLines values for the grading.
        if (codes.size() < static_cast<size_t>(kLines) || solutions.size() != codes.size()) {
            std::fprintf(stderr, "check-deals: %s: %zu deals and %zu solutions, expected %d of each\n",
                         suffix.c_str(), codes.size(), solutions.size(), kLines);
            ++faults;
            continue;
        }
        std::set<std::string> seen;
        std::vector<std::string> errors(codes.size());
        std::vector<double> values(codes.size());
        // Done before the threads start, since the set is shared. The later copy gets the message,
        // and a code or replay error on the same line replaces it.
        for (size_t i = 0; i < codes.size(); ++i) {
            if (!seen.insert(codes[i]).second) errors[i] = "deal appears twice";
        }
        parallelFor(codes.size(), jobs, [&](size_t i) {
            if (auto err = tw::dealCodeError(codes[i])) {
                errors[i] = "not a deal code: " + *err;
                // The value stays 0 here and still takes part in the median and the comparison
                // below.
                return;
            }
            const auto r = tw::replaySolution(codes[i], mode.draw, solutions[i]);
            if (!r.won) errors[i] = r.error;
            values[i] = tw::solver::difficultyOf(codes[i], mode.draw, solutions[i]).value;
        });
        for (size_t i = 0; i < codes.size(); ++i) {
            if (errors[i].empty()) continue;
            std::fprintf(stderr, "check-deals: %s line %zu: %s\n", suffix.c_str(), i, errors[i].c_str());
            ++faults;
        }
        const double easyMedian =
            median(std::vector<double>(values.begin(), values.begin() + kBlock));
        // Medium and hard lines have to lie above the middle of the easy block, a looser test than
        // lying above its maximum.
        for (size_t i = kBlock; i < static_cast<size_t>(kLines); ++i) {
            if (values[i] <= easyMedian) {
                std::fprintf(stderr, "check-deals: %s line %zu: difficulty %.1f not above the easy median %.1f\n",
                             suffix.c_str(), i, values[i], easyMedian);
                ++faults;
            }
        }
        std::fprintf(stderr, "check-deals: %s: %zu lines replayed\n", suffix.c_str(), codes.size());
        printBlockStats(mode.suffix, values);
    }
    if (faults) std::fprintf(stderr, "check-deals: %d faults\n", faults);
    return faults ? 1 : 0;
}

void usage() {
    std::fprintf(stderr,
                 "usage: tarnwell-deals --out DIR [--seed S] [--jobs N] [--candidates N] [--budget-nodes N]\n"
                 "       tarnwell-deals --check DIR [--jobs N]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, checkDir;
    uint64_t seed = 2024;
    // hardware_concurrency may return 0 when it cannot tell.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int candidates = 6000;
    uint64_t budgetNodes = 200000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Reads the option's value and steps i past it, so that the loop does not take the value
        // for an option. On a missing or bad number it ends the program with status 2.
        auto numberArg = [&]() -> long long {
            const auto n = number(v);
            if (!n) {
                std::fprintf(stderr, "tarnwell-deals: %s needs a whole number\n", a.c_str());
                usage();
                std::exit(2);
            }
            ++i;
            return *n;
        };
        if (a == "--out" && v) {
            outDir = argv[++i];
        } else if (a == "--check" && v) {
            checkDir = argv[++i];
        } else if (a == "--seed") {
            seed = static_cast<uint64_t>(numberArg());
        } else if (a == "--jobs") {
            // Clamped before the cast to int; 0 becomes 1 and 5000 becomes 256 instead of being
            // refused.
            jobs = static_cast<int>(std::clamp(numberArg(), 1LL, 256LL));
        } else if (a == "--candidates") {
            candidates = static_cast<int>(std::clamp(numberArg(), 1LL, 1000000LL));
        } else if (a == "--budget-nodes") {
            budgetNodes = static_cast<uint64_t>(std::max(1LL, numberArg()));
        } else {
            std::fprintf(stderr, "tarnwell-deals: unknown argument \"%s\"\n", a.c_str());
            usage();
            return 2;
        }
    }
    // With both directories given, only the check runs.
    if (!checkDir.empty()) return check(checkDir, jobs);
    if (!outDir.empty()) return generate(outDir, seed, jobs, candidates, budgetNodes);
    usage();
    return 2;
}
