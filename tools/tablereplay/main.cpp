// tarnwell-table-replay: plays recorded solutions on the game's real table.
//
//   tarnwell-table-replay --draw 1|3 DEALS SOLUTIONS [--from N] [--count M] [--every K]
//
// For each chosen line (deal N, then every K-th, M of them; all by default) a
// fresh headless game with its own temporary data folder deals the code and
// the solution is played on it as the playback plays it. The line must win
// there, and the rules-only checker must reach the same verdict at the same
// step. Prints a summary; exits 1 naming the first failing deal, 2 on bad
// arguments or unreadable files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "assist/TableReplay.h"
#include "assist/solver/Replay.h"
#include "core/DealCode.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"

namespace {

// Returns the exit code as well as printing, so main can leave with "return usage(...)" on bad
// arguments and unreadable files alike.
int usage(const std::string& why) {
    std::fprintf(stderr,
                 "tarnwell-table-replay: %s\n"
                 "usage: tarnwell-table-replay --draw 1|3 DEALS SOLUTIONS [--from N] [--count M] "
                 "[--every K]\n",
                 why.c_str());
    return 2;
}

// Accepts whole non-negative decimal numbers; null, empty or negative input gives nullopt. The
// caller checks ranges such as 1 or 3 for --draw.
std::optional<long long> number(const char* s) {
    if (!s || !*s) return std::nullopt;
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    // strtoll stops at the first character it can't use, so "12x" leaves end at the x and is
    // refused. With no digits at all, end stays at the start of the text, which is refused the
    // same way.
    if (*end != '\0' || v < 0) return std::nullopt;
    return v;
}

// Lines as the deal tools write them: one a line, the last one ended too.
bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Blank lines are kept, because deals and solutions are paired by index and dropping one would
    // shift every later pair. A newline at the very end adds no extra empty entry.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return true;
}

// Outcome of one deal. ok starts false and is set only when both replays win in the same number of
// steps; otherwise why holds the reason.
struct LineVerdict {
    bool ok = false;
    int steps = 0;
    std::string why;
};

// Plays the line twice, on the game's table and through the rules checker, then compares the two.
// dataDir must exist and belong to this deal alone, so that no saved state carries over from
// another.
LineVerdict replayLine(const std::string& code, int draw, const std::string& line,
                       const std::filesystem::path& dataDir) {
    LineVerdict v;
    // A malformed code is reported before a game is built, and its steps stay 0.
    if (auto err = tw::dealCodeError(code)) {
        v.why = "deal code: " + *err;
        return v;
    }
    // Declared outside the block so the result outlives the game. The block ends the game before
    // the verdict is built and before the caller deletes dataDir.
    tw::TableReplayResult table;
    {
        tw::AppOptions o;
        o.dataDir = dataDir;
        o.seed = 7;
        o.dealCode = code;
        o.cardsToDraw = draw;
        o.headless = true;  // offline
        o.width = 1080;
        o.height = 1920;
        tw::GameApp app(o, std::make_unique<tw::RecordingAnalytics>());
        tw::HeadlessRunner runner(app.engine());
        app.start();
        // Proves that the requested deal is really on the table; otherwise the solution would be
        // judged against other cards.
        if (app.game().gameCode != code) {
            v.why = "the game dealt " + app.game().gameCode + " instead";
            return v;
        }
        // The replay has no clock of its own: it calls the lambda to let game time pass, and the
        // runner advances the engine by that many seconds.
        table = tw::replayOnTable(
            app.game(), [&](double s) { runner.advance(s); }, line);
    }
    const tw::ReplayResult rules = tw::replaySolution(code, draw, line);
    // Counts the table's steps even when the line fails, so the total in main includes partly
    // played deals.
    v.steps = table.stepsPlayed;
    if (!table.won) {
        v.why = "on the table: " + table.error;
    } else if (!rules.won) {
        // Reached only after a table win, so a refusal here means that the two rule sets differ.
        // Equal wins still fail if, say, the table took 120 steps and the checker 119.
        v.why = "won on the table, refused by the rules checker: " + rules.error;
    } else if (rules.stepsPlayed != table.stepsPlayed) {
        v.why = "the table played " + std::to_string(table.stepsPlayed) +
                " steps, the rules checker " + std::to_string(rules.stepsPlayed);
    } else {
        v.ok = true;
    }
    // On a table failure, adds the checker's view: a win there points to the table or its
    // playback, a refusal by both to the solution itself.
    if (!table.won) {
        v.why += rules.won ? " (the rules checker wins it: they disagree)"
                           : " (the rules checker: " + rules.error + ")";
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    int draw = 0;
    // A count of -1 means no limit. It can't be typed, since number() refuses negatives.
    long long from = 0, count = -1, every = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--draw" || a == "--from" || a == "--count" || a == "--every") {
            if (i + 1 >= argc) return usage(a + " needs a value");
            // Takes the next argument whatever it looks like, so "--from -1" is reported as not a
            // number rather than as an unknown option.
            const auto n = number(argv[++i]);
            if (!n) return usage(a + ": not a number: " + argv[i]);
            if (a == "--draw") {
                if (*n != 1 && *n != 3) return usage("--draw must be 1 or 3");
                draw = static_cast<int>(*n);
            } else if (a == "--from") {
                from = *n;
            } else if (a == "--count") {
                count = *n;
            } else {
                if (*n < 1) return usage("--every must be at least 1");
                every = *n;
            }
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (draw == 0) return usage("--draw is required");
    if (files.size() != 2) return usage("give a deal list and a solution list");
    std::vector<std::string> codes, solutions;
    if (!readLines(files[0], codes)) return usage("cannot read " + files[0]);
    if (!readLines(files[1], solutions)) return usage("cannot read " + files[1]);
    // Lists of different length can't be paired by index, so nothing is played.
    if (codes.size() != solutions.size()) {
        std::fprintf(stderr, "table replay: %zu deals but %zu solutions\n", codes.size(),
                     solutions.size());
        return 1;
    }
    // Empty lists pass this check and end below as "no deal chosen".
    if (from >= static_cast<long long>(codes.size()) && !codes.empty()) {
        return usage("--from " + std::to_string(from) + " is past the last deal");
    }

    // One game after another would repeat the offline notice for each.
    tw::log::setMinimumLevel(tw::log::Level::Warning);
    std::random_device rd;
    // The random name keeps runs at the same time out of each other's folders.
    const auto base = std::filesystem::temp_directory_path() /
                      ("tarnwell-table-replay-" + std::to_string(rd()) + std::to_string(rd()));

    long long replayed = 0, steps = 0;
    std::optional<std::string> firstFailure;
    long long failures = 0;
    // With --from 10 --every 5 --count 3 this plays deals 10, 15 and 20. A failed deal counts
    // toward the limit and doesn't stop the run.
    for (long long i = from; i < static_cast<long long>(codes.size()); i += every) {
        if (count >= 0 && replayed >= count) break;
        const auto dir = base / std::to_string(i);
        // Also creates base on the first pass.
        std::filesystem::create_directories(dir);
        const LineVerdict v =
            replayLine(codes[static_cast<size_t>(i)], draw, solutions[static_cast<size_t>(i)], dir);
        // The error_code overload doesn't throw, so a folder that can't be deleted doesn't end the
        // run; ec is ignored on purpose.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        ++replayed;
        steps += v.steps;
        if (!v.ok) {
            ++failures;
            // Deal i is line i + 1 of the files.
            const std::string what =
                "deal " + std::to_string(i) + " (line " + std::to_string(i + 1) + "): " + v.why;
            std::fprintf(stderr, "table replay, draw %d: %s\n", draw, what.c_str());
            // Every failure is printed as it happens; the first is kept to be repeated in the
            // closing message.
            if (!firstFailure) firstFailure = what;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);

    std::printf(
        "table replay, draw %d: %lld deals from %lld, every %lld: %lld won on the table, "
        "%lld steps played\n",
        draw, replayed, from, every, replayed - failures, steps);
    // Playing nothing is a failure, so that --count 0 or empty lists can't pass as a successful
    // check.
    if (replayed == 0) {
        std::fprintf(stderr, "table replay, draw %d: no deal chosen\n", draw);
        return 1;
    }
    if (firstFailure) {
        std::fprintf(stderr, "table replay, draw %d: FAILED, %lld of %lld; first: %s\n", draw,
                     failures, replayed, firstFailure->c_str());
        return 1;
    }
    return 0;
}
