/*
 * Replays a solution line, token by token, on the live game. replayOnTable lets the deal settle,
 * checks that it is fresh, then hands each token to a Player, whose draw, turnOver and move drive
 * the controller and compare the outcome with what the piles held before. After each step played,
 * frames run until the cards rest and tableFault inspects the whole table. Faults travel upward as
 * text, and the first one ends the replay with the token's number in front of it. The next step
 * relies on the cards being at rest, so settling cannot be skipped.
 */
#include "assist/TableReplay.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/Card.h"
#include "core/GameScript.h"
#include "core/Move.h"
#include "core/Pile.h"

namespace tw {

namespace {

// Frames are run in slices until no card moves; a step whose cards still
// move after the cap has an animation that never ends.
constexpr double kSlice = 0.05;
// In the same seconds that are passed to runFrames, so about 60 slices of 0.05.
constexpr double kSettleCap = 3.0;
constexpr int kPiles = 13;

// The stock has no letter, so a move token cannot name it; any unknown letter gives null, which
// Player::move reports.
Pile* pileOf(GameScript& g, char letter) {
    switch (letter) {
        case 'W':
            return g.wastePile;
        case 'D':
            return g.suitPile[0];
        case 'H':
            return g.suitPile[1];
        case 'S':
            return g.suitPile[2];
        case 'C':
            return g.suitPile[3];
        default:
            break;
    }
    if (letter >= '1' && letter <= '7') return g.tablePile[static_cast<size_t>(letter - '1')];
    return nullptr;
}

// Accepts one to four digits and nothing else, so no sign or space passes and the value stays at
// or below 9999, far from overflow. For "12", n goes 0, 1, 12.
std::optional<int> decimal(std::string_view s) {
    if (s.empty() || s.size() > 4) return std::nullopt;
    int n = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        n = n * 10 + (ch - '0');
    }
    return n;
}

bool foundationsFull(const GameScript& g) {
    return std::all_of(g.suitPile.begin(), g.suitPile.end(),
                       [](const pileSuit* p) { return p->count() == 13; });
}

// Each card must have its element here, because it is dereferenced without a test.
bool cardsMoving(GameScript& g) {
    for (const Card* c : g.cardList) {
        if (g.tweens().isTweening(*c->element)) return true;
    }
    return false;
}

// Runs frames at least once (the controller's update sees the step), then
// until the cards rest. The win's closing animation is not waited for.
bool settle(GameScript& g, const std::function<void(double)>& runFrames) {
    double ran = 0;
    do {
        runFrames(kSlice);
        ran += kSlice;
        // Leaving the playing state counts as settled even while cards still move, so a win does
        // not run into the cap.
        if (g.gameState != GameState::playing) return true;
    } while ((cardsMoving(g) || g.distributing) && ran < kSettleCap);
    // Asked again because the loop also ends when the cap is reached.
    return !cardsMoving(g) && !g.distributing;
}

// Stock, waste, seven tableau piles and four foundations: 13, the number kPiles states.
std::vector<Pile*> tablePiles(GameScript& g) {
    std::vector<Pile*> out{g.deckPile, g.wastePile};
    out.insert(out.end(), g.tablePile.begin(), g.tablePile.end());
    out.insert(out.end(), g.suitPile.begin(), g.suitPile.end());
    return out;
}

// What is wrong with the table at rest, or nothing: 52 cards on the 13 piles,
// each once and knowing its pile, the stock face down, the waste and the
// foundations face up, and every tableau pile a face-down base under a
// face-up run with its top card turned up.
std::optional<std::string> tableFault(GameScript& g) {
    if (g.cardList.size() != 52) return std::to_string(g.cardList.size()) + " cards exist";
    std::set<const Card*> seen;
    int total = 0;
    for (Pile* p : tablePiles(g)) {
        if (!p) return std::string("a pile is missing");
        total += p->count();
        bool faceUpSeen = false;
        for (const Card* c : p->cards) {
            const std::string where = "card " + c->stringId + " on " + p->getPileName();
            // The set spans all piles, so a card found twice is caught whether it repeats in one
            // pile or lies on two. Together with the total of 52 below, this means 52 different
            // cards.
            if (!seen.insert(c).second) return where + " lies on two piles";
            if (c->pile != p) return where + " believes it is elsewhere";
            switch (p->kind) {
                case PileKind::deck:
                    if (c->frontVisible) return where + " is face up";
                    break;
                case PileKind::waste:
                case PileKind::suit:
                    if (!c->frontVisible) return where + " is face down";
                    break;
                case PileKind::table:
                    // Once a face-up card has been seen, each card above it must be face up too;
                    // the flag starts afresh for each pile.
                    if (faceUpSeen && !c->frontVisible)
                        return where + " is face down above a face-up card";
                    faceUpSeen = faceUpSeen || c->frontVisible;
                    break;
                case PileKind::drag:
                    break;
            }
        }
        if (p->kind == PileKind::table && p->count() > 0 && !p->lastCard()->frontVisible) {
            return p->getPileName() + " shows a face-down top card";
        }
    }
    if (total != 52)
        return std::to_string(total) + " cards on the " + std::to_string(kPiles) + " piles";
    return std::nullopt;
}

// The columns hold 1 to 7 cards, 28 in all, which with 24 in the stock makes 52. An empty history
// is required as well, so a game already begun is turned away.
bool freshDeal(const GameScript& g) {
    if (!g.moveList.empty() || g.deckPile->count() != 24 || g.wastePile->count() != 0) return false;
    for (size_t i = 0; i < 7; ++i) {
        if (g.tablePile[i]->count() != static_cast<int>(i) + 1) return false;
    }
    return std::all_of(g.suitPile.begin(), g.suitPile.end(),
                       [](const pileSuit* p) { return p->count() == 0; });
}

// Bottom first, as in the pile. The pile must hold at least n cards, so callers compare the count
// before calling.
std::vector<Card*> topCards(const Pile& p, int n) { return {p.cards.end() - n, p.cards.end()}; }

class Player {
  public:
    Player(GameScript& g, pileDrag& carrier) : g_(g), carrier_(carrier) {}

    // Each returns the fault, or an empty string when the step was played.
    std::string draw() {
        if (g_.deckPile->count() == 0) return "draws from an empty stock";
        // The last draw may be short: with a draw count of 3 and 2 cards left, n is 2.
        const int n = std::min(g_.cardsToDraw, g_.deckPile->count());
        // Noted before the draw, while the stock still holds the cards. If the stock ends in a, b,
        // c with c on top, the waste must end in c, b, a with a on top.
        std::vector<Card*> expected = topCards(*g_.deckPile, n);
        std::reverse(expected.begin(), expected.end());  // the stock's top card lands first
        const size_t records = g_.moveList.size();
        g_.drawCard(g_.cardsToDraw);
        if (g_.wastePile->count() < n || topCards(*g_.wastePile, n) != expected) {
            return "did not put the stock's top cards on the waste";
        }
        // Exactly one new record is expected; the size test comes first, so back() is only reached
        // on a list that has an entry.
        if (g_.moveList.size() != records + 1 || g_.moveList.back()->kind() != MoveKind::deck) {
            return "left no draw in the history";
        }
        return {};
    }

    std::string turnOver() {
        if (g_.deckPile->count() > 0) return "turns the waste over while the stock holds cards";
        if (g_.wastePile->count() == 0) return "turns over an empty waste";
        // A copy, since turning the waste over empties the pile it is compared against.
        std::vector<Card*> expected = g_.wastePile->cards;
        std::reverse(expected.begin(), expected.end());
        const size_t records = g_.moveList.size();
        g_.turnDeck();
        if (g_.wastePile->count() != 0 || g_.deckPile->cards != expected) {
            return "was refused by the table or did not reverse the waste onto the stock";
        }
        if (g_.moveList.size() != records + 1 || g_.moveList.back()->kind() != MoveKind::turnDeck) {
            return "left no turn-over in the history";
        }
        return {};
    }

    std::string move(char fromLetter, char toLetter, int n) {
        Pile* from = pileOf(g_, fromLetter);
        Pile* to = pileOf(g_, toLetter);
        if (!from || !to) return "names no pile";
        if (from == to) return "moves a pile onto itself";
        if (to->kind == PileKind::waste) return "moves onto the waste";
        if (n < 1) return "moves no card";
        // Only a tableau pile can give a run; the waste and the foundations give their top card.
        if (from->kind != PileKind::table && n != 1) {
            return "takes more than one card from the waste or a foundation";
        }
        if (from->count() < n) return "takes more cards than the pile holds";
        const std::vector<Card*> moving = topCards(*from, n);
        for (const Card* c : moving) {
            if (!c->frontVisible) return "takes a face-down card";
        }
        // The rules are asked before any card is lifted, so a refused move leaves both piles as
        // they were.
        if (!to->accepts(moving)) {
            return to->kind == PileKind::suit ? "is refused by the foundation"
                                              : "is refused by the tableau pile";
        }
        // As a drop: lifted into a drag pile, slid onto the target, added to
        // it, and recorded (the record scores and turns up the uncovered card).
        const size_t records = g_.moveList.size();
        carrier_.setSourcePile(from);
        carrier_.addCards(from->removeToEnd(n));
        // Copied before Clear empties the carrier, because the target needs the list afterwards.
        const std::vector<Card*> cards = carrier_.cards;
        carrier_.moveToPile(*to);
        carrier_.Clear();
        to->addCards(cards);
        // Recorded only once the cards lie on the target, so the record is made from the finished
        // move.
        g_.recordMove(std::make_unique<MoveFromTo>(g_, *from, *to, n));
        carrier_.setSourcePile(nullptr);
        if (to->count() < n || topCards(*to, n) != moving) return "did not land on the target";
        if (g_.moveList.size() != records + 1 || g_.moveList.back()->kind() != MoveKind::fromTo) {
            return "left no move in the history";
        }
        return {};
    }

  private:
    GameScript& g_;
    pileDrag& carrier_;
};

}  // namespace

// Stops at the first fault and leaves the game as it stands then. stepsPlayed counts single draws,
// so "DR3" can add three.
TableReplayResult replayOnTable(GameScript& game, const std::function<void(double)>& runFrames,
                                const std::string& line) {
    TableReplayResult r;
    if (game.cardsToDraw != 1 && game.cardsToDraw != 3) {
        r.error = "draw count must be 1 or 3";
        return r;
    }
    if (!settle(game, runFrames)) {
        r.error = "the deal never came to rest";
        return r;
    }
    if (game.gameState != GameState::playing || !freshDeal(game)) {
        r.error = "the table does not hold a fresh deal";
        return r;
    }
    if (auto fault = tableFault(game)) {
        r.error = "after the deal: " + *fault;
        return r;
    }
    // Playback carries its cards in a drag pile of its own.
    pileDrag* carrier = game.createDragPile("PileDragSolver");
    Player player(game, *carrier);

    int tokenIndex = 0;
    size_t pos = 0;
    // An empty line skips the loop and ends as an unfinished game. The bound includes line.size()
    // so that a trailing space yields one last empty token, which is refused.
    while (pos <= line.size() && !line.empty()) {
        // When no space is left, find returns npos, the largest size_t, and min turns it into the
        // end of the line.
        const size_t end = std::min(line.find(' ', pos), line.size());
        const std::string_view token = std::string_view(line).substr(pos, end - pos);
        pos = end + 1;
        ++tokenIndex;
        auto fail = [&](const std::string& why) {
            r.error =
                "step " + std::to_string(tokenIndex) + " \"" + std::string(token) + "\" " + why;
            return r;
        };
        // Every step is played on a table at rest, and leaves one.
        auto played = [&](const std::string& why) -> std::optional<std::string> {
            // A refused step is not counted, but one that was carried out and then fails to settle
            // or leaves a table fault is.
            if (!why.empty()) return why;
            ++r.stepsPlayed;
            if (!settle(game, runFrames)) return std::string("left cards moving");
            if (auto fault = tableFault(game)) return "left the table wrong: " + *fault;
            return std::nullopt;
        };
        // This must precede the token[0] tests below, which need at least one character.
        if (token.empty()) return fail("is empty (two spaces in a row)");
        if (foundationsFull(game)) return fail("comes after the win");
        // Tested before the move form, where the D would be read as the diamond foundation.
        if (token.substr(0, 2) == "DR") {
            const auto n = decimal(token.substr(2));
            if (!n || *n < 1) return fail("is not a draw count");
            // Each draw settles and is checked separately, so "DR2" at three cards a draw is two
            // steps of up to three cards.
            for (int d = 0; d < *n; ++d) {
                if (auto why = played(player.draw())) return fail(*why);
            }
        } else if (token == "NEW") {
            if (auto why = played(player.turnOver())) return fail(*why);
        } else if (token[0] == 'F') {
            // The table turns up exposed cards by itself.
        } else {
            int n = 1;
            // In "75?3" the count starts at index 3, giving three cards from pile 7 to pile 5; the
            // character at index 2 is not looked at. "75" moves one card, and lengths 1 and 3 are
            // refused.
            if (token.size() >= 4) {
                const auto count = decimal(token.substr(3));
                if (!count) return fail("is not a move");
                n = *count;
            } else if (token.size() != 2) {
                return fail("is not a move");
            }
            if (auto why = played(player.move(token[0], token[1], n))) return fail(*why);
        }
        if (end == line.size()) break;
    }
    // The game's own frame loop must find the win.
    runFrames(kSlice);
    const bool full = foundationsFull(game);
    const bool seen = game.gameState == GameState::gamewon;
    // Both are needed: full foundations show that the line works, the game state that the
    // controller noticed.
    r.won = full && seen;
    if (full && !seen) {
        r.error = "the foundations are full but the game did not find its win";
    } else if (!full) {
        r.error = "the line ends with " + std::to_string(r.stepsPlayed) +
                  " steps played and cards left off the foundations";
    }
    return r;
}

}  // namespace tw
