// The hint search on a busy mid-game table (long face-up runs, every
// foundation started, reverse moves worth a look) and on a table where the
// reverse search works hardest.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "assist/HintSearch.h"

namespace tw {
namespace {

HintCard card(const std::string& name, bool up) {
    static const std::string ranks = "A23456789TJQK";
    static const std::string suits = "DHSC";
    HintCard c;
    c.rang = static_cast<int>(ranks.find(name[0])) + 1;
    c.suit = static_cast<int>(suits.find(name[1]));
    c.faceUp = up;
    c.id = std::to_string(c.suit) + "_" + std::to_string(c.rang);
    return c;
}

// Tableau cards end in u or d; foundations are given by their top card; every
// card not placed goes to the stock, and `waste` cards are drawn from it.
HintTable build(const std::vector<std::vector<std::string>>& tableau,
                const std::vector<std::string>& foundationTops,
                const std::vector<std::string>& waste) {
    HintTable t = emptyHintTable();
    std::set<std::string> used;
    for (size_t i = 0; i < tableau.size(); ++i) {
        HintPile& p = t.table(static_cast<int>(i));
        p.position = {1.5f * static_cast<float>(i), -1, 0};
        p.cardVisibleYSpace = 0.5f;
        Vec3 at = p.position;
        for (const auto& s : tableau[i]) {
            HintCard c = card(s, s[2] == 'u');
            c.position = at;
            at.y -= c.faceUp ? 0.5f : 0.2f;
            at.z -= 0.01f;
            used.insert(c.id);
            p.cards.push_back(c);
        }
    }
    for (int f = 0; f < 4; ++f) {
        HintPile& p = t.foundation(f);
        p.position = {4.5f + 1.5f * static_cast<float>(f), 2, 0};
        const HintCard top = card(foundationTops[static_cast<size_t>(f)], true);
        for (int r = 1; r <= top.rang; ++r) {
            HintCard c = card(std::string(1, "A23456789TJQK"[r - 1]) + "DHSC"[f], true);
            c.position = p.position;
            used.insert(c.id);
            p.cards.push_back(c);
        }
    }
    t.waste().position = {1.5f, 2, 0};
    for (const auto& s : waste) {
        HintCard c = card(s, true);
        c.position = t.waste().position;
        used.insert(c.id);
        t.waste().cards.push_back(c);
    }
    t.stock().position = {0, 2, 0};
    for (int suit = 0; suit < 4; ++suit) {
        for (int r = 1; r <= 13; ++r) {
            HintCard c = card(std::string(1, "A23456789TJQK"[r - 1]) + "DHSC"[suit], false);
            if (used.count(c.id)) continue;
            c.position = t.stock().position;
            t.stock().cards.push_back(c);
        }
    }
    recountReverseFoundationCounters(t);
    return t;
}

HintTable busyTable() {
    return build(
        {
            {"9Cd", "KSu", "QHu", "JCu", "TDu", "9Su", "8Hu"},
            {"TSd", "JDd", "KHu", "QCu", "JHu", "TCu", "9Du"},
            {"4Cd", "8Su", "7Hu"},
            {"6Dd", "QDd", "KCu"},
            {"5Cd", "7Cd", "8Cd", "8Du", "7Su"},
            {"JSd", "9Hu"},
            {"KDd", "6Hd", "7Du"},
        },
        {"4D", "4H", "6S", "3C"}, {"QSu", "5Du"});
}

// The table of random play from seeded deals on which the reverse search
// tried the most moves (58 tries four levels deep, none useful in the end).
HintTable reverseHeavyTable() {
    return build({{"KSu", "QHu"}, {"KHu"}, {}, {}, {}, {}, {}}, {"KD", "TH", "QS", "KC"}, {});
}

void BM_FindHintMoves(benchmark::State& state, HintTable (*make)()) {
    const HintTable t = make();
    size_t moves = 0;
    for (auto _ : state) {
        auto m = findHintMoves(t);
        moves = m.size();
        benchmark::DoNotOptimize(m.data());
    }
    HintTable work = t;
    HintSearch s(work);
    s.generateAll();
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["reverseTries"] = static_cast<double>(s.stats().reverseTries);
    state.counters["maxDepth"] = s.stats().maxDepth;
}
BENCHMARK_CAPTURE(BM_FindHintMoves, busy, busyTable);
BENCHMARK_CAPTURE(BM_FindHintMoves, reverseHeavy, reverseHeavyTable);

void BM_AnyUsefulMove(benchmark::State& state, HintTable (*make)()) {
    const HintTable t = make();
    for (auto _ : state) benchmark::DoNotOptimize(anyUsefulMove(t));
}
BENCHMARK_CAPTURE(BM_AnyUsefulMove, busy, busyTable);
BENCHMARK_CAPTURE(BM_AnyUsefulMove, reverseHeavy, reverseHeavyTable);

void BM_CopyTable(benchmark::State& state) {
    const HintTable t = busyTable();
    for (auto _ : state) {
        HintTable c = t;
        benchmark::DoNotOptimize(c.piles.data());
    }
}
BENCHMARK(BM_CopyTable);

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
