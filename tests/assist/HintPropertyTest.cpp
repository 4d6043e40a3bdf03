// The hint search on many tables reached by random legal play from seeded
// deals: every move it offers is legal by the placement rules, the moves it
// must offer are there, and it leaves the table as it found it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HintTables.h"
#include "assist/HintSearch.h"
#include "core/DealCode.h"
#include "core/Rules.h"
#include "platform/services/Random.h"

namespace tw {
namespace {

// Seeded random play and purely random layouts supply tables, and the hint search runs on copies
// of them that must come back equal. Each offered move is then checked against the placement
// rules, and on tables reached by play the obligatory moves are also worked out independently and
// looked up in the offered list. Randomness comes from fixed seeds, so a failure can be replayed
// from the seed and step, or the round, in its trace. Piles are stored bottom first, with the top
// card at the back, and the helpers depend on that.
CardValue valueOf(const HintCard& c) { return {c.suit, c.rang, c.faceUp}; }
std::optional<CardValue> topOf(const HintPile& p) {
    if (p.empty()) return std::nullopt;
    return valueOf(p.cards.back());
}
std::optional<CardValue> bottomOf(const HintPile& p) {
    if (p.empty()) return std::nullopt;
    return valueOf(p.cards.front());
}

bool foundationTakes(const HintTable& t, int f, const HintCard& c) {
    const HintPile& p = t.foundation(f);
    // The final 1 is the number of cards moved, so this answers for a single card only.
    return foundationAccepts(f, bottomOf(p), topOf(p), valueOf(c), 1);
}

// A table dealt from a seeded shuffle and played on by random legal moves.
class RandomPlay {
  public:
    // The same seed gives the same deal and the same play, since one generator serves both.
    // `cardsToDraw` is how many cards leave the stock at a time.
    RandomPlay(uint64_t seed, int cardsToDraw) : rng_(seed), draw_(cardsToDraw) {
        table_ = test::makeTable({});
        const std::vector<int> ids = parseDealCode(shuffledDealCode(rng_));
        const DealLayout& layout = dealLayout();
        // Turns a position in the deal into a card. The layout holds positions, and the shuffled
        // code says which card lies at each.
        auto cardAt = [&](int pos, bool up) {
            const int n = ids[static_cast<size_t>(pos)];
            HintCard c;
            c.suit = suitOfIdentity(n);
            c.rang = rangOfIdentity(n);
            c.faceUp = up;
            c.id = std::to_string(c.suit) + "_" + std::to_string(c.rang);
            return c;
        };
        for (int i = 0; i < 7; ++i) {
            // Only the last card of a column is dealt face up: k + 1 == col.size() holds for that
            // one alone.
            const auto& col = layout.tableau[static_cast<size_t>(i)];
            for (size_t k = 0; k < col.size(); ++k)
                table_.table(i).cards.push_back(cardAt(col[k], k + 1 == col.size()));
        }
        for (int pos : layout.stock) table_.stock().cards.push_back(cardAt(pos, false));
        test::relayout(table_);
    }

    const HintTable& table() const { return table_; }
    // Counts every pile, so the caller can check after each step that no card was lost or doubled.
    int cardsOnTable() const {
        int n = 0;
        for (const auto& p : table_.piles) n += p.count();
        return n;
    }

    // One random legal step; moves to the foundations are favoured so the
    // foundations fill up as a real game's do.
    void step() {
        // `from` and `to` are slots in table_.piles, and `index` is the lowest card that moves;
        // everything above it goes along. Tableau piles use their own number, 0 to 6, as slot.
        struct Act {
            int from, index, to;  // to -1: draw or turn over
        };
        std::vector<Act> home, other;
        // Records each legal target for the run starting at `c`. Only a single card may go to a
        // foundation, and one already on a foundation isn't offered another.
        auto tryTo = [&](int from, int index, const HintCard& c, int count) {
            for (int d = 0; d < 7; ++d) {
                if (d != from && tableauAccepts(topOf(table_.table(d)), valueOf(c)))
                    other.push_back({from, index, d});
            }
            if (count == 1 && !hintslot::isFoundation(from)) {
                for (int f = 0; f < 4; ++f)
                    if (foundationTakes(table_, f, c))
                        home.push_back({from, index, hintslot::foundation(f)});
            }
        };
        for (int p = 0; p < 7; ++p) {
            const HintPile& pile = table_.table(p);
            // Any face-up card can start a run, so a pile of 5 with its top 3 face up is tried
            // with runs of 3, 2 and 1 cards.
            for (int j = 0; j < pile.count(); ++j)
                if (pile.cards[static_cast<size_t>(j)].faceUp)
                    tryTo(p, j, pile.cards[static_cast<size_t>(j)], pile.count() - j);
        }
        if (!table_.waste().empty())
            tryTo(hintslot::kWaste, table_.waste().count() - 1, table_.waste().cards.back(), 1);
        for (int f = 0; f < 4; ++f) {
            const HintPile& p = table_.foundation(f);
            // Taking a card back from a foundation is considered only about one time in eight, so
            // the foundations still grow. The upper bound of range() is exclusive, as its use for
            // picking an index below shows.
            if (!p.empty() && rng_.range(0, 8) == 0)
                tryTo(hintslot::foundation(f), p.count() - 1, p.cards.back(), 1);
        }
        const bool canStock = !table_.stock().empty() || !table_.waste().empty();
        // A foundation move is taken about three times in four when there is one. Otherwise a
        // tableau move is chosen, about half the time while the stock or waste can still be used,
        // and else cards are drawn. The short-circuit tests decide how many random numbers are
        // used, so reordering them changes every later table of the seed.
        if (!home.empty() && rng_.range(0, 3) != 0) {
            apply(home[static_cast<size_t>(rng_.range(0, static_cast<int>(home.size())))]);
        } else if (!other.empty() && (!canStock || rng_.range(0, 2) == 0)) {
            apply(other[static_cast<size_t>(rng_.range(0, static_cast<int>(other.size())))]);
        } else if (canStock) {
            drawOrTurn();
        }
        test::relayout(table_);
    }

  private:
    // Takes `auto` because Act is local to step() and can't be named here. The two piles must
    // differ, as a vector can't insert a range of itself.
    void apply(const auto& a) {
        HintPile& from = table_.piles[static_cast<size_t>(a.from)];
        HintPile& to = table_.piles[static_cast<size_t>(a.to)];
        // Copy first, then erase, which keeps the run's order. With 5 cards and index 3, the top
        // two move and three stay.
        to.cards.insert(to.cards.end(), from.cards.begin() + a.index, from.cards.end());
        from.cards.erase(from.cards.begin() + a.index, from.cards.end());
        // A tableau pile turns up its new top card; for a pile that became empty there is nothing
        // to turn.
        if (hintslot::isTable(a.from) && !from.empty()) from.cards.back().faceUp = true;
    }
    void drawOrTurn() {
        HintPile& stock = table_.stock();
        HintPile& waste = table_.waste();
        if (stock.empty()) {
            // Moving card by card from the top reverses the waste, so the card drawn first is
            // again drawn first: a waste of 1, 2, 3 from the bottom becomes a stock with 1 on top.
            while (!waste.empty()) {
                HintCard c = waste.cards.back();
                waste.cards.pop_back();
                c.faceUp = false;
                stock.cards.push_back(c);
            }
            return;
        }
        // Stops early when the stock runs out: with two cards left and a draw of three, two are
        // turned.
        for (int i = 0; i < draw_ && !stock.empty(); ++i) {
            HintCard c = stock.cards.back();
            stock.cards.pop_back();
            c.faceUp = true;
            waste.cards.push_back(c);
        }
    }

    SeededRandom rng_;
    int draw_;
    HintTable table_;
};

// Where a card laid on the pile lands.
Vec3 landing(const HintPile& p) {
    // The first card lies on the pile's own position; later ones lie one visible step below the
    // top card, so a top at y 100 with a step of 30 gives 70.
    if (p.empty()) return p.position;
    Vec3 v = p.cards.back().position;
    v.y -= p.cardVisibleYSpace;
    return v;
}

// `t` must be the table the move was found on, before it is played. The slot checks come first and
// leave the function on failure, because the slots index the piles below.
void checkMoveIsLegal(const HintTable& t, const HintMove& m) {
    ASSERT_TRUE(m.sourcePile >= 0 && m.sourcePile < hintslot::kCount);
    ASSERT_TRUE(m.foundPile >= 0 && m.foundPile < hintslot::kCount);
    ASSERT_NE(m.sourcePile, m.foundPile);
    EXPECT_EQ(m.foundPileName, hintPileName(m.foundPile));
    const HintPile& src = t.piles[static_cast<size_t>(m.sourcePile)];
    const HintPile& dst = t.piles[static_cast<size_t>(m.foundPile)];
    ASSERT_FALSE(m.cardList.empty());
    ASSERT_LE(m.cardList.size(), src.cards.size());
    // The moving cards are the top of the source, face up, bottom first.
    const size_t first = src.cards.size() - m.cardList.size();
    for (size_t i = 0; i < m.cardList.size(); ++i) {
        EXPECT_EQ(src.cards[first + i].id, m.cardList[i]);
        EXPECT_TRUE(src.cards[first + i].faceUp);
    }
    // From the waste or a foundation only the top card can move.
    if (!hintslot::isTable(m.sourcePile)) {
        EXPECT_EQ(m.cardList.size(), 1u);
    }
    // The placement rules look at this card alone; the cards above it travel on it.
    const HintCard& bottom = src.cards[first];

    if (hintslot::isFoundation(m.foundPile)) {
        EXPECT_TRUE(foundationAccepts(m.foundPile - hintslot::kFirstFoundation, bottomOf(dst),
                                      topOf(dst), valueOf(bottom),
                                      static_cast<int>(m.cardList.size())));
        EXPECT_EQ(m.offset, dst.position);
    } else {
        // A target that isn't a foundation has to be a tableau pile, so the stock and the waste
        // are ruled out.
        ASSERT_TRUE(hintslot::isTable(m.foundPile));
        EXPECT_TRUE(tableauAccepts(topOf(dst), valueOf(bottom)));
        EXPECT_EQ(m.offset, landing(dst));
    }
    EXPECT_FLOAT_EQ(m.cardVisibleYSpace, src.cardVisibleYSpace);

    const bool fromTable = hintslot::isTable(m.sourcePile);
    // Each type promises something about the source, the target or the card left behind, and the
    // cases below hold the move to it.
    switch (m.type) {
        case HintType::A:
            EXPECT_TRUE(fromTable && hintslot::isFoundation(m.foundPile));
            break;
        case HintType::E:
            EXPECT_TRUE(m.sourcePile == hintslot::kWaste && hintslot::isFoundation(m.foundPile));
            break;
        case HintType::F:
            EXPECT_TRUE(m.sourcePile == hintslot::kWaste && hintslot::isTable(m.foundPile));
            break;
        case HintType::G:
            EXPECT_TRUE(hintslot::isFoundation(m.sourcePile) && hintslot::isTable(m.foundPile));
            break;
        case HintType::B:
            // `first` must be above 0 before the card beneath the run is read. That card is face
            // down, so the move uncovers it.
            ASSERT_TRUE(fromTable && first > 0);
            EXPECT_FALSE(src.cards[first - 1].faceUp);
            break;
        case HintType::C:
            ASSERT_TRUE(fromTable);
            // Either the whole pile moves, or a King starting a run goes to an empty pile.
            EXPECT_TRUE(first == 0 || (bottom.rang == 13 && dst.empty()));
            break;
        case HintType::D: {
            ASSERT_TRUE(fromTable && first > 0);
            const HintCard& under = src.cards[first - 1];
            EXPECT_TRUE(under.faceUp);
            bool home = false;
            // The card beneath is tested as if it were already free, since on `t` the run still
            // covers it.
            for (int f = 0; f < 4; ++f) home = home || foundationTakes(t, f, under);
            EXPECT_TRUE(home);
            break;
        }
    }
    // Moving a whole pile onto an empty one would change nothing in the game.
    if (fromTable && first == 0 && hintslot::isTable(m.foundPile)) {  // no King shuffles
        EXPECT_FALSE(dst.empty());
    }
}

// Looks for type, card and target together, so a move listed under another type doesn't count.
// Extra moves in the list are not a fault here.
bool offered(const std::vector<HintMove>& moves, HintType type, const std::string& id, int to) {
    for (const auto& m : moves)
        if (m.type == type && m.getCard() == id && m.foundPile == to) return true;
    return false;
}

// The moves the rules alone say must be offered.
void checkRequiredMovesOffered(const HintTable& t, const std::vector<HintMove>& moves) {
    for (int p = 0; p < 7; ++p) {
        const HintPile& pile = t.table(p);
        for (int j = 0; j < pile.count(); ++j) {
            const HintCard& c = pile.cards[static_cast<size_t>(j)];
            if (!c.faceUp) continue;
            // Only the top card of a pile can go to a foundation.
            if (j == pile.count() - 1) {
                for (int f = 0; f < 4; ++f)
                    if (foundationTakes(t, f, c)) {
                        EXPECT_TRUE(offered(moves, HintType::A, c.id, hintslot::foundation(f)))
                            << c.id;
                    }
            }
            // Each legal tableau target falls into one case: an empty pile needs the run to leave
            // something behind, a whole pile must be offered as C, and a run on a face-down card
            // as B. With a face-up card beneath and a target that isn't empty, nothing is
            // demanded.
            for (int d = 0; d < 7; ++d) {
                if (d == p || !tableauAccepts(topOf(t.table(d)), valueOf(c))) continue;
                if (t.table(d).empty()) {
                    if (j > 0) {
                        EXPECT_TRUE(offered(moves, HintType::C, c.id, d)) << c.id;
                    }
                } else if (j == 0) {
                    EXPECT_TRUE(offered(moves, HintType::C, c.id, d)) << c.id;
                } else if (!pile.cards[static_cast<size_t>(j - 1)].faceUp) {
                    EXPECT_TRUE(offered(moves, HintType::B, c.id, d)) << c.id;
                }
            }
        }
    }
    if (!t.waste().empty()) {
        const HintCard& w = t.waste().cards.back();
        for (int f = 0; f < 4; ++f)
            if (foundationTakes(t, f, w)) {
                EXPECT_TRUE(offered(moves, HintType::E, w.id, hintslot::foundation(f)));
            }
        // The top waste card must be offered on every pile that takes it, empty ones included for
        // a King.
        for (int d = 0; d < 7; ++d)
            if (tableauAccepts(topOf(t.table(d)), valueOf(w))) {
                EXPECT_TRUE(offered(moves, HintType::F, w.id, d));
            }
    }
}

void checkTable(const HintTable& t) {
    // The search works on a copy, so `t` stays as the reference for both comparisons below.
    HintTable work = t;
    HintSearch search(work);
    search.generateAll();
    ASSERT_EQ(work, t) << "the search changed the table";
    const bool any = search.anyUsefulMove();
    ASSERT_EQ(work, t) << "the no-more-moves search changed the table";

    int foundationCards = 0;
    for (int f = 0; f < 4; ++f)
        for (const auto& c : t.foundation(f).cards) foundationCards += c.rang != 1;
    EXPECT_LE(search.stats().maxDepth, foundationCards);

    const std::vector<HintMove> moves = findHintMoves(t);
    // The one-call function and the search object must report equally many moves for the same
    // table.
    EXPECT_EQ(moves.size(), search.moves().size());
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(std::string(hintTypeName(moves[i].type)) + " " + moves[i].getCard() + " to " +
                     moves[i].foundPileName);
        checkMoveIsLegal(t, moves[i]);
        if (i > 0) {
            // The list must be grouped by type in the order of the enumerators.
            EXPECT_LE(static_cast<int>(moves[i - 1].type), static_cast<int>(moves[i].type));
        }
        // Compares with all earlier moves and not just the previous one, so repeats further apart
        // are found too.
        for (size_t k = 0; k < i; ++k) EXPECT_FALSE(moves[k].isSameAs(moves[i]));
        if (t.autoCompleteButtonShown) {
            EXPECT_NE(moves[i].type, HintType::G);
        }
    }
    checkRequiredMovesOffered(t, moves);

    // Without the auto-complete offer, "a move is left" is "a pass shows a move".
    HintTable open = t;
    open.autoCompleteButtonShown = false;
    // `any` was computed with the table's own auto-complete flag, so this also shows that the flag
    // has no say in whether a move is left.
    EXPECT_EQ(any, anyUsefulMove(open));
    EXPECT_EQ(any, !findHintMoves(open).empty());
}

TEST(HintProperty, RandomReachableTables) {
    // The options have their own generator, so changing how they are drawn doesn't alter the games
    // played.
    SeededRandom flags(99);
    int checked = 0, withReverse = 0, deepest = 0;
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        // Odd seeds draw one card at a time, even seeds three.
        RandomPlay play(seed, seed % 2 ? 1 : 3);
        // Spreads the game lengths over 0 to 239: seed 7 gives 259 % 240 = 19 steps.
        const int steps = static_cast<int>(seed * 37 % 240);
        for (int s = 0; s <= steps; ++s) {
            // Every sixth position and the last one are checked; a game of 19 steps is checked at
            // 0, 6, 12, 18 and 19.
            if (s % 6 == 0 || s == steps) {
                // The options are set on a copy, so they never reach the game being played.
                HintTable t = play.table();
                t.vegasScoring = flags.range(0, 2) == 0;
                t.vegasWaste = flags.range(-1, 3);
                t.autoCompleteButtonShown = flags.range(0, 5) == 0;
                // Half the tables get counters recounted from their cards, the rest arbitrary
                // small values, so the search must also cope with counters that don't match the
                // table.
                if (flags.range(0, 2) == 0) {
                    recountReverseFoundationCounters(t);
                } else {
                    t.emptySpaceBeforeReverseFoundationCheck = flags.range(0, 3);
                    t.kingSpaceBeforeReverseFoundationCheck = flags.range(0, 5);
                }
                SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(s));
                checkTable(t);
                // A failed ASSERT in checkTable returns only from there, so the test has to stop
                // itself.
                if (HasFailure()) return;
                HintTable work = t;
                // A second search, as checkTable keeps its own to itself; this one feeds the
                // totals tested at the end.
                HintSearch search(work);
                search.generateAll();
                for (const auto& m : search.moves()) withReverse += m.type == HintType::G;
                deepest = std::max(deepest, search.stats().maxDepth);
                ++checked;
            }
            play.step();
            ASSERT_EQ(play.cardsOnTable(), 52);
        }
    }
    // The tables reached are varied enough to exercise the reverse search.
    EXPECT_GT(checked, 1000);
    // Guards against a run that passes without having offered a move off a foundation.
    EXPECT_GT(withReverse, 0);
    EXPECT_GE(deepest, 2);
}

// Tables no game reaches (random foundation heights, cards anywhere, runs that
// are no sequences, face-down tops): the reverse search still ends, never deeper than a King down
// to a Two, and the table comes back as it was.
TEST(HintProperty, ArbitraryTablesTerminate) {
    SeededRandom rng(2024);
    int64_t mostTries = 0;
    for (int round = 0; round < 1500; ++round) {
        HintTable t = test::makeTable({});
        std::vector<HintCard> rest;
        for (int f = 0; f < 4; ++f) {
            const int height = rng.range(0, 14);
            for (int r = 1; r <= 13; ++r) {
                // Builds the card's text from rank and suit: r = 10 and f = 2 give "TS". The
                // letters in "DHSC" follow the foundation order.
                HintCard c = test::cardOf(std::string(1, "A23456789TJQK"[r - 1]) + "DHSC"[f]);
                if (r <= height) {
                    t.foundation(f).cards.push_back(c);
                } else {
                    rest.push_back(c);
                }
            }
        }
        shuffleLikeTheGame(rest, rng);
        for (HintCard& c : rest) {
            // Of nine equal chances seven go to the tableau piles, one to the waste and one to the
            // stock.
            const int where = rng.range(0, 9);
            if (where < 7) {
                t.table(where).cards.push_back(c);
            } else if (where == 7) {
                c.faceUp = true;
                t.waste().cards.push_back(c);
            } else {
                c.faceUp = false;
                t.stock().cards.push_back(c);
            }
        }
        // Face-down cards under face-up ones, as on any tableau; sometimes
        // a pile is face down to the top.
        for (int p = 0; p < 7; ++p) {
            HintPile& pile = t.table(p);
            // From 0 to the whole pile: in a pile of 5, a draw of 2 leaves the upper three face
            // up, and a draw of 5 leaves none.
            const int down = rng.range(0, pile.count() + 1);
            for (int j = 0; j < pile.count(); ++j)
                pile.cards[static_cast<size_t>(j)].faceUp = j >= down;
        }
        test::relayout(t);
        // Done after the last card is placed and turned, since the counters are derived from the
        // table.
        recountReverseFoundationCounters(t);
        SCOPED_TRACE("round " + std::to_string(round));
        HintTable work = t;
        HintSearch search(work);
        search.generateAll();
        // The answer is not needed; the call is made to show that it ends and leaves the table as
        // it was.
        search.anyUsefulMove();
        ASSERT_EQ(work, t);
        // Ranks 13 down to 2 make twelve cards, hence the limit.
        ASSERT_LE(search.stats().maxDepth, 12);
        mostTries = std::max(mostTries, search.stats().reverseTries);
        for (const HintMove& m : findHintMoves(t)) {
            // Only legality is checked here. The obligatory moves are left to the tables reached
            // by play.
            checkMoveIsLegal(t, m);
        }
        if (HasFailure()) return;
    }
    // At least one table must have made the reverse search work, or the depth limit would prove
    // little.
    EXPECT_GT(mostTries, 10);
}

}  // namespace
}  // namespace tw
