// Depth-first search over positions with a transposition table. Each
// position is first closed under the safe foundation moves; the remaining
// moves are tried best first. The table holds a hash of the canonical
// position: tableau columns are interchangeable, and in draw one the waste
// pointer is irrelevant (every talon card can be reached at any time).
#include "assist/solver/Solver.h"

#include <algorithm>
#include <chrono>

#include "assist/solver/Plan.h"
#include "core/DealCode.h"

namespace tw::solver {

const char* verdictName(Verdict v) {
    switch (v) {
        case Verdict::won: return "won";
        case Verdict::unwinnable: return "unwinnable";
        case Verdict::undecided: return "undecided";
    }
    return "undecided";
}

namespace {

// At most: 24 talon cards with 3 targets each, 21 runs between columns, 7
// foundation moves, 8 returns from the foundations.
constexpr int kMaxMoves = 128;

constexpr uint64_t mix64(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// A random word per card and place in a column.
struct Zobrist {
    uint64_t word[52][kColumnCapacity];
    constexpr Zobrist() : word{} {
        uint64_t x = 0x2545f4914f6cdd1dULL;
        for (auto& card : word)
            for (auto& w : card) w = mix64(x += 0x9e3779b97f4a7c15ULL);
    }
    uint64_t at(int card, int place) const { return word[card][place]; }
};
constexpr Zobrist kZobrist;

// Open addressing set of 64-bit position hashes; 0 marks a free slot.
class HashSet {
public:
    HashSet() { table_.assign(size_t{1} << 16, 0); }
    // True when the key was not there yet.
    bool insert(uint64_t key) {
        if (key == 0) key = 1;
        if ((count_ + 1) * 2 > table_.size()) grow();
        return place(key);
    }
    size_t bytes() const { return table_.size() * sizeof(uint64_t); }

private:
    bool place(uint64_t key) {
        const size_t mask = table_.size() - 1;
        for (size_t i = key & mask;; i = (i + 1) & mask) {
            if (table_[i] == key) return false;
            if (table_[i] == 0) {
                table_[i] = key;
                ++count_;
                return true;
            }
        }
    }
    void grow() {
        std::vector<uint64_t> old(table_.size() * 2, 0);
        old.swap(table_);
        count_ = 0;
        for (uint64_t k : old)
            if (k) place(k);
    }
    std::vector<uint64_t> table_;
    size_t count_ = 0;
};

struct Frame {
    Frame() {}  // left uninitialised: pushFrame fills what it uses
    State s;
    uint32_t pathMark;  // length of the path that leads here, safe moves included
    uint8_t n, next;
    Move moves[kMaxMoves];
};

class Search {
public:
    // A streamlined search leaves out moves that are rarely needed (runs split
    // for no immediate gain, cards taken back from the foundations): it finds
    // most wins much sooner, but its failure proves nothing.
    // A non-zero salt shuffles the order of moves of close scores: a second
    // streamlined run that starts over on other paths.
    Search(int k, bool streamline, uint64_t salt = 0) : k_(k), streamline_(streamline), salt_(salt) {}

    // Runs until a verdict or the end of `slice` (counted from this call).
    // An undecided search can be run again with a new slice and goes on
    // where it stopped: the position it was about to expand stays stacked.
    Verdict run(const State& root, std::vector<Move>& plan, const Budget& slice) {
        start_ = std::chrono::steady_clock::now();
        budget_ = slice;
        if (budget_.maxNodes) budget_.maxNodes += nodes_;
        if (!started_) {
            started_ = true;
            stack_.reserve(256);
            path_.reserve(512);
            State s = root;
            autoPlay(s);
            if (finish(s)) {
                plan = path_;
                return Verdict::won;
            }
            tt_.insert(hash(s));
            pushFrame(s, static_cast<uint32_t>(path_.size()));
        }
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            if (f.next == f.n) {
                stack_.pop_back();
                continue;
            }
            const Move m = f.moves[f.next++];
            path_.resize(f.pathMark);
            State child = f.s;
            applyMove(child, m);
            path_.push_back(m);
            autoPlay(child);
            if (finish(child)) {
                plan = path_;
                return Verdict::won;
            }
            if (!tt_.insert(hash(child))) continue;
            const bool check =
                ++nodes_ % 2048 == 0 || (budget_.maxNodes && nodes_ >= budget_.maxNodes);
            pushFrame(child, static_cast<uint32_t>(path_.size()));
            if (check && outOfBudget()) return Verdict::undecided;
        }
        return Verdict::unwinnable;
    }

    uint64_t nodes() const { return nodes_; }
    size_t memoryBytes() const {
        return tt_.bytes() + stack_.capacity() * sizeof(Frame) + path_.capacity() * sizeof(Move);
    }

private:
    bool outOfBudget() const {
        if (budget_.maxNodes && nodes_ >= budget_.maxNodes) return true;
        if (budget_.maxMillis) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start_)
                                .count();
            if (ms >= budget_.maxMillis) return true;
        }
        return false;
    }

    void pushFrame(const State& s, uint32_t pathMark) {
        stack_.emplace_back();
        Frame& f = stack_.back();
        f.s = s;
        f.pathMark = pathMark;
        f.next = 0;
        f.n = static_cast<uint8_t>(generate(s, f.moves));
    }

    void autoPlay(State& s) {
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < kColumns; ++i) {
                if (s.len[i] == 0) continue;
                const int c = s.top(i);
                if (safeToFoundation(s, c)) {
                    const Move m{MoveKind::tableauToFoundation, static_cast<uint8_t>(i), 0, 1,
                                 static_cast<uint8_t>(c)};
                    applyMove(s, m);
                    path_.push_back(m);
                    changed = true;
                }
            }
            // In draw three taking a card shifts which cards later draws
            // reach, so only draw one plays the talon by itself.
            if (k_ != 1) continue;
            for (int i = 0; i < s.talonLen; ++i) {
                const int c = s.talon[i];
                if (safeToFoundation(s, c)) {
                    const Move m{MoveKind::talonToFoundation, static_cast<uint8_t>(i), 0, 1,
                                 static_cast<uint8_t>(c)};
                    applyMove(s, m);
                    path_.push_back(m);
                    changed = true;
                    --i;
                }
            }
        }
    }

    // Every card face up and every talon card within reach: the rest is a
    // matter of playing the lowest cards up.
    bool finish(State& s) {
        if (s.won()) return true;
        if (s.hiddenCount() != 0 || (s.talonLen != 0 && k_ != 1)) return false;
        const State saved = s;
        const size_t mark = path_.size();
        while (!s.won()) {
            bool moved = false;
            for (int i = 0; i < kColumns && !moved; ++i) {
                if (s.len[i] == 0) continue;
                const int c = s.top(i);
                if (s.found[cardSuit(c)] == cardRank(c) - 1) {
                    const Move m{MoveKind::tableauToFoundation, static_cast<uint8_t>(i), 0, 1,
                                 static_cast<uint8_t>(c)};
                    applyMove(s, m);
                    path_.push_back(m);
                    moved = true;
                }
            }
            for (int i = 0; i < s.talonLen && !moved; ++i) {
                const int c = s.talon[i];
                if (s.found[cardSuit(c)] == cardRank(c) - 1) {
                    const Move m{MoveKind::talonToFoundation, static_cast<uint8_t>(i), 0, 1,
                                 static_cast<uint8_t>(c)};
                    applyMove(s, m);
                    path_.push_back(m);
                    moved = true;
                }
            }
            if (!moved) {
                s = saved;
                path_.resize(mark);
                return false;
            }
        }
        return true;
    }

    uint64_t hash(const State& s) const {
        uint64_t h = mix64(uint64_t{s.found[0]} | uint64_t{s.found[1]} << 8 |
                           uint64_t{s.found[2]} << 16 | uint64_t{s.found[3]} << 24);
        int ptr = s.ptr;
        // From a pointer at a multiple of the draw count, or at the end, the
        // same cards are reachable as after a turn-over.
        if (k_ == 1 || ptr % k_ == 0 || ptr == s.talonLen) ptr = 0;
        h ^= mix64(s.talonCards ^ (uint64_t(ptr) << 56) ^ 0x9e3779b97f4a7c15ULL);
        uint64_t columns = 0;
        for (int i = 0; i < kColumns; ++i) {
            // The face-down cards of a column never change, so its index and
            // their number name them; an all face-up column is just its cards.
            uint64_t c = s.down[i] ? mix64(uint64_t(i + 1) << 8 | s.down[i]) : 0x51ed270b27d1a3c9ULL;
            for (int p = s.down[i]; p < s.len[i]; ++p) c ^= kZobrist.at(s.col[i][p], p);
            columns += mix64(c);
        }
        return mix64(h ^ columns);
    }

    static bool fitsFoundation(const State& s, int card) {
        return s.found[cardSuit(card)] == cardRank(card) - 1;
    }

    static bool fits(const State& s, int column, int card) {
        if (s.len[column] == 0) return cardRank(card) == 13;
        const int t = s.top(column);
        return cardRank(t) == cardRank(card) + 1 && cardRed(t) != cardRed(card);
    }

    // The cards a move could take right now: face up on the tableau, within
    // reach on the talon, on top of a foundation; and whether a King could go
    // to an empty column.
    struct Available {
        uint64_t cards = 0;
        bool king = false;
        bool has(int c) const { return (cards >> c) & 1; }
        // A card that could be laid on `c` (one rank lower, other colour).
        bool forBase(int c) const {
            const int r = cardRank(c);
            if (r == 1) return false;
            const int opp = cardRed(c) ? 2 : 0;
            return has(makeCard(opp, r - 1)) || has(makeCard(opp + 1, r - 1));
        }
    };

    Available available(const State& s) const {
        Available a;
        for (int i = 0; i < kColumns; ++i) {
            for (int p = s.down[i]; p < s.len[i]; ++p) {
                const int c = s.col[i][p];
                a.cards |= uint64_t{1} << c;
                if (cardRank(c) == 13 && p > 0) a.king = true;
            }
        }
        for (int t = 0; t < s.talonLen; ++t) {
            if (k_ != 1 && !talonRoute(s, t, k_).reachable) continue;
            const int c = s.talon[t];
            a.cards |= uint64_t{1} << c;
            if (cardRank(c) == 13) a.king = true;
        }
        for (int suit = 0; suit < 4; ++suit) {
            if (s.found[suit] == 0) continue;
            a.cards |= uint64_t{1} << makeCard(suit, s.found[suit]);
            if (s.found[suit] == 13) a.king = true;
        }
        return a;
    }

    // Moves that only uncover a face-up card, empty a column, put a card back
    // from a foundation or (draw one) lay a talon card can always wait until
    // the card or column they free is used; so they are only made when a use
    // is possible straight after them.
    int generate(const State& s, Move* out) {
        int scores[kMaxMoves];
        int n = 0;
        auto add = [&](const Move& m, int score) {
            if (n < kMaxMoves) {
                out[n] = m;
                if (salt_)
                    score += static_cast<int>(
                        mix64(salt_ ^ (uint64_t(m.kind) << 32 | uint64_t(m.from) << 24 |
                                       uint64_t(m.to) << 16 | uint64_t(m.card) << 8 | m.count)) %
                        2500);
                scores[n] = score;
                ++n;
            }
        };
        const Available avail = available(s);
        int firstEmpty = -1;
        for (int j = 0; j < kColumns; ++j)
            if (s.len[j] == 0) {
                firstEmpty = j;
                break;
            }
        // Column to foundation, column to column.
        for (int i = 0; i < kColumns; ++i) {
            if (s.len[i] == 0) continue;
            const int top = s.top(i);
            const bool lastUp = s.len[i] - 1 == s.down[i];
            if (s.found[cardSuit(top)] == cardRank(top) - 1) {
                add({MoveKind::tableauToFoundation, uint8_t(i), 0, 1, uint8_t(top)},
                    lastUp && s.down[i] ? 6000 + s.down[i] : 5000);
            }
            for (int p = s.down[i]; p < s.len[i]; ++p) {
                const int c = s.col[i][p];
                const int count = s.len[i] - p;
                const bool exposesHidden = p == s.down[i] && s.down[i] > 0;
                const bool empties = p == 0;
                if (p > s.down[i]) {
                    const int uncovered = s.col[i][p - 1];
                    const bool toFoundation = fitsFoundation(s, uncovered);
                    if (streamline_ ? !toFoundation : !(toFoundation || avail.forBase(uncovered)))
                        continue;
                }
                if (empties && !avail.king) continue;
                for (int j = 0; j < kColumns; ++j) {
                    if (j == i) continue;
                    if (s.len[j] == 0) {
                        // A King run already at the bottom gains nothing by moving.
                        if (j != firstEmpty || p == 0 || cardRank(c) != 13) continue;
                    } else if (!fits(s, j, c)) {
                        continue;
                    }
                    if (s.len[j] + count > kColumnCapacity) continue;
                    int score = exposesHidden ? 4000 + 10 * s.down[i] : empties ? 2000 : 1000;
                    add({MoveKind::tableauToTableau, uint8_t(i), uint8_t(j), uint8_t(count),
                         uint8_t(c)},
                        score);
                }
            }
        }
        // Talon cards within reach.
        for (int t = 0; t < s.talonLen; ++t) {
            const TalonRoute r = talonRoute(s, t, k_);
            if (!r.reachable) continue;
            const int c = s.talon[t];
            if (s.found[cardSuit(c)] == cardRank(c) - 1)
                add({MoveKind::talonToFoundation, uint8_t(t), 0, 1, uint8_t(c)}, 3500 - r.cost());
            // In draw three taking a card now or later changes what later draws
            // reach, so only draw one can put it off.
            if (k_ == 1 && !avail.forBase(c)) continue;
            for (int j = 0; j < kColumns; ++j) {
                if (s.len[j] == 0 ? (j != firstEmpty || cardRank(c) != 13) : !fits(s, j, c)) continue;
                add({MoveKind::talonToTableau, uint8_t(t), uint8_t(j), 1, uint8_t(c)}, 3000 - r.cost());
            }
        }
        // Foundation cards back down. Besides a card to lay on it, the next
        // lower card of its suit may be what it makes room for.
        for (int suit = 0; suit < 4 && !streamline_; ++suit) {
            const int r = s.found[suit];
            if (r < 2) continue;
            const int c = makeCard(suit, r);
            bool lowerCanFollow = false;
            for (int j = 0; j < kColumns && !lowerCanFollow; ++j)
                if (s.len[j] && fits(s, j, makeCard(suit, r - 1)) && cardRank(s.top(j)) == r) lowerCanFollow = true;
            if (!avail.forBase(c) && !lowerCanFollow) continue;
            for (int j = 0; j < kColumns; ++j) {
                if (s.len[j] == 0 ? (j != firstEmpty || r != 13) : !fits(s, j, c)) continue;
                add({MoveKind::foundationToTableau, uint8_t(suit), uint8_t(j), 1, uint8_t(c)}, 500);
            }
        }
        // Best first; stable so the order is the same on every platform.
        for (int a = 1; a < n; ++a) {
            const Move m = out[a];
            const int sc = scores[a];
            int b = a - 1;
            while (b >= 0 && scores[b] < sc) {
                out[b + 1] = out[b];
                scores[b + 1] = scores[b];
                --b;
            }
            out[b + 1] = m;
            scores[b + 1] = sc;
        }
        return n;
    }

    int k_;
    Budget budget_;
    bool streamline_;
    bool started_ = false;
    uint64_t salt_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::vector<Frame> stack_;
    std::vector<Move> path_;
    HashSet tt_;
    uint64_t nodes_ = 0;
};

// Face-down cards keep their order until they are turned up, so a card lying
// face down on top of the card below it in its suit, and on top of both cards
// it could be laid on (or above cards that can never come free), can never
// move: the cards under it never reach the foundations.
bool hiddenDeadlock(const State& s) {
    int column[52], place[52];
    for (int c = 0; c < 52; ++c) column[c] = place[c] = -1;
    for (int i = 0; i < kColumns; ++i)
        for (int p = 0; p < s.down[i]; ++p) {
            column[s.col[i][p]] = i;
            place[s.col[i][p]] = p;
        }
    bool blocked[52] = {};
    auto beneath = [&](int a, int b) { return column[a] >= 0 && column[a] == column[b] && place[a] < place[b]; };
    auto buried = [&](int a) {
        if (column[a] < 0) return false;
        const int i = column[a];
        for (int p = place[a] + 1; p < s.down[i]; ++p)
            if (blocked[s.col[i][p]]) return true;
        return false;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = 0; c < 52; ++c) {
            const int r = cardRank(c);
            if (blocked[c] || column[c] < 0 || r == 1 || r == 13) continue;
            const int pred = makeCard(cardSuit(c), r - 1);
            const int opp = cardRed(c) ? 2 : 0;
            const int p1 = makeCard(opp, r + 1), p2 = makeCard(opp + 1, r + 1);
            auto stuck = [&](int x) { return beneath(x, c) || buried(x); };
            if (stuck(pred) && stuck(p1) && stuck(p2)) {
                blocked[c] = true;
                changed = true;
            }
        }
    }
    for (bool b : blocked)
        if (b) return true;
    return false;
}

}  // namespace

SolveResult solve(std::string_view dealCode, int cardsToDraw, const Budget& budget) {
    SolveResult result;
    const auto t0 = std::chrono::steady_clock::now();
    if (auto err = dealCodeError(dealCode)) {
        result.error = "not a deal code: " + *err;
        return result;
    }
    if (cardsToDraw != 1 && cardsToDraw != 3) {
        result.error = "draw count must be 1 or 3";
        return result;
    }
    std::vector<Move> plan;
    const State root = initialState(dealCode);
    if (hiddenDeadlock(root)) {
        result.verdict = Verdict::unwinnable;
        result.millis =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return result;
    }
    // The streamlined search finds most wins sooner; only the complete one's
    // failure is a proof. Under a node budget: half for the streamlined
    // search, the rest (and what it left over) for the complete one. Under a
    // time budget the two take turns, each going on where it stopped: most
    // proofs of small deals come in the complete search's first tenth, most
    // hard wins from a long streamlined run, and a second streamlined run in
    // another move order finds some that the first one's paths miss.
    Search fast(cardsToDraw, true);
    Search full(cardsToDraw, false);
    Search other(cardsToDraw, true, 0x6a09e667f3bcc909ULL);
    struct Slice {
        Search* search;
        double share;  // of the whole budget, up to the end of this slice
    };
    std::vector<Slice> schedule;
    if (budget.maxMillis)
        schedule = {{&fast, 0.03}, {&full, 0.1}, {&fast, 0.5}, {&other, 0.95}, {&full, 1.0}};
    else
        schedule = {{&fast, 0.5}, {&full, 1.0}};
    bool fastDone = false, fullDone = false, otherDone = false;
    for (const Slice& sl : schedule) {
        const bool isFast = sl.search != &full;
        bool& done = sl.search == &fast ? fastDone : sl.search == &other ? otherDone : fullDone;
        if (done) continue;
        Budget slice;
        if (budget.maxNodes) {
            const uint64_t upTo =
                static_cast<uint64_t>(static_cast<double>(budget.maxNodes) * sl.share);
            const uint64_t used = fast.nodes() + full.nodes() + other.nodes();
            if (used >= upTo && sl.share < 1.0) continue;
            slice.maxNodes = std::max<uint64_t>(1, upTo > used ? upTo - used : 1);
        } else if (!budget.maxMillis) {
            // No limit: a bounded streamlined try, then the complete search.
            if (isFast) slice.maxNodes = 1000000;
        }
        if (budget.maxMillis) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - t0)
                                   .count();
            const auto upTo =
                static_cast<int64_t>(static_cast<double>(budget.maxMillis) * sl.share);
            if (spent >= upTo && sl.share < 1.0) continue;
            slice.maxMillis = std::max<int64_t>(1, upTo - spent);
        }
        plan.clear();
        const Verdict v = sl.search->run(root, plan, slice);
        if (v == Verdict::won) {
            result.verdict = v;
            break;
        }
        if (v == Verdict::unwinnable) {
            // The streamlined search running dry proves nothing.
            if (!isFast) {
                result.verdict = v;
                break;
            }
            done = true;
        }
        if (isFast && v == Verdict::undecided && !budget.maxMillis) done = true;
    }
    result.nodes = fast.nodes() + full.nodes() + other.nodes();
    result.memoryBytes = fast.memoryBytes() + full.memoryBytes() + other.memoryBytes();
    if (result.verdict == Verdict::won) {
        result.plan = shortenPlan(dealCode, cardsToDraw, std::move(plan));
        const auto line = planToLine(dealCode, cardsToDraw, result.plan);
        if (line) {
            result.solution = line->line;
            result.steps = line->steps;
        } else {
            // The search's own plan must play; anything else is our bug.
            result.verdict = Verdict::undecided;
            result.error = "internal: the plan found does not play";
        }
    }
    result.millis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return result;
}

}  // namespace tw::solver
