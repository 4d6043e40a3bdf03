// The hint search on a HintTable.
#include "assist/HintSearch.h"

#include <algorithm>

namespace tw {

namespace {

constexpr int kAce = 1;
constexpr int kKing = 13;

// The names are looked for inside foundation pile names, so their order must match the suit
// numbers. A suit outside 0 to 3 gives nullptr, which the caller takes as no match.
const char* suitName(int suit) {
    static const char* const names[] = {"Diamond", "Heart", "Spade", "Club"};
    return suit >= 0 && suit < 4 ? names[suit] : nullptr;
}

bool otherColour(const HintCard& a, const HintCard& b) { return a.isRed() != b.isRed(); }

// Where a card laid on `pile` lands: below its top card, or on the anchor.
Vec3 landingOn(const HintPile& pile) {
    if (pile.empty()) return pile.position;
    Vec3 p = pile.cards.back().position;
    p.y -= pile.cardVisibleYSpace;
    return p;
}

}  // namespace

const char* hintTypeName(HintType type) {
    switch (type) {
        case HintType::A:
            return "A";
        case HintType::E:
            return "E";
        case HintType::B:
            return "B";
        case HintType::C:
            return "C";
        case HintType::F:
            return "F";
        case HintType::D:
            return "D";
        case HintType::G:
            return "G";
    }
    return "?";
}

HintMove::HintMove(std::vector<std::string> cards, Vec3 off, HintType t, int found, int source,
                   float spacing)
    : cardList(std::move(cards)),
      offset(off),
      type(t),
      foundPile(found),
      foundPileName(hintPileName(found)),
      sourcePile(source),
      cardVisibleYSpace(spacing) {}

HintMove::HintMove(std::string card, Vec3 off, HintType t, int found, int source, float spacing)
    : HintMove(std::vector<std::string>{std::move(card)}, off, t, found, source, spacing) {}

HintMove::HintMove(std::vector<std::string> cards, HintType t, int found, int source, float spacing)
    : HintMove(std::move(cards), Vec3{}, t, found, source, spacing) {}

HintMove::HintMove(std::string card, HintType t, int found, int source, float spacing)
    : HintMove(std::move(card), Vec3{}, t, found, source, spacing) {}

const std::string& HintMove::getCard() const {
    static const std::string none;
    return cardList.empty() ? none : cardList.front();
}

// The head card stands for the whole run; source, offset and spacing do not count.
bool HintMove::isSameAs(const HintMove& move) const {
    return type == move.type && foundPile == move.foundPile && getCard() == move.getCard();
}

// The numeric order of HintType is the ranking of hints, so reordering the enum reorders the
// sorted list. Moves of one type compare equal.
int HintMove::Compare(const HintMove* x, const HintMove* y) {
    if (!x || !y) return 1;
    return static_cast<int>(x->type) - static_cast<int>(y->type);
}

// Null for a slot or index out of range. The pointer looks into a pile's vector, so it does not
// survive a push or pop on that pile.
const HintCard* HintSearch::at(CardRef ref) const {
    if (ref.pile < 0 || ref.pile >= hintslot::kCount) return nullptr;
    const HintPile& p = t_.piles[static_cast<size_t>(ref.pile)];
    if (ref.index < 0 || ref.index >= p.count()) return nullptr;
    return &p.cards[static_cast<size_t>(ref.index)];
}

// Does not ask whether the card lies on top: FindHintMovesFor() checks that for a direct move, and
// also asks about a card still covered by a run. Without add it stops at the first fit and records
// nothing.
bool HintSearch::FindHintMoveToFundationForCard(CardRef ref, bool add) {
    const HintCard* card = at(ref);
    const char* name = card ? suitName(card->suit) : nullptr;
    if (!name) return false;
    bool result = false;
    for (int f = 0; f < hintslot::kFoundationCount; ++f) {
        const int slot = hintslot::foundation(f);
        if (slot == ref.pile) continue;
        const HintPile& found = t_.foundation(f);
        // An empty foundation takes the Ace whose suit name is part of the pile's name; otherwise
        // the suit comes from the first card. Hearts up to 4 accept the Heart 5 and no other card.
        const bool accepted =
            found.empty()
                ? card->rang == kAce && found.name.find(name) != std::string::npos
                : card->rang == found.lastCard()->rang + 1 && card->suit == found.firstCard()->suit;
        if (!accepted) continue;
        result = true;
        if (!add) return true;
        const HintPile& source = t_.piles[static_cast<size_t>(ref.pile)];
        HintMove m(card->id, found.position,
                   ref.pile == hintslot::kWaste ? HintType::E : HintType::A, slot, ref.pile,
                   source.cardVisibleYSpace);
        m.foundPileName = found.name;
        moves_.push_back(std::move(m));
    }
    return result;
}

// Looks for places for this card and all cards lying on it. The result says whether one was found;
// with add the moves are collected in moves_, without it the first find ends the search.
bool HintSearch::FindHintMovesFor(CardRef ref, bool add) {
    const HintCard* card = at(ref);
    if (!card || !card->faceUp) return false;
    const bool fromWaste = ref.pile == hintslot::kWaste;
    const HintPile& source = t_.piles[static_cast<size_t>(ref.pile)];
    if (fromWaste) {
        if (ref.index != source.count() - 1) return false;  // only the top card leaves the waste
    } else if (!hintslot::isTable(ref.pile)) {
        return false;
    }
    // In a pile of 6, the card at index 4 takes one more along, so 2 move. A foundation is tried
    // for a single card alone.
    const int movingCount = fromWaste ? 1 : source.count() - ref.index;

    bool result = false;
    if (movingCount == 1) {
        result = FindHintMoveToFundationForCard(ref, add);
        if (result && !add) return true;
    }
    for (int d = 0; d < hintslot::kTableCount; ++d) {
        // Tableau slot numbers equal their indices, which this comparison relies on.
        if (d == ref.pile) continue;
        const HintPile& dest = t_.table(d);
        HintType type;
        if (dest.empty()) {
            if (card->rang != kKing) continue;
            if (fromWaste) {
                type = HintType::F;
            } else if (ref.index == 0) {
                continue;  // a King already at the bottom gains nothing from an empty pile
            } else {
                type = HintType::C;
            }
        } else {
            const HintCard& top = dest.cards.back();
            if (!top.faceUp || top.rang != card->rang + 1 || !otherColour(top, *card)) continue;
            if (fromWaste) {
                type = HintType::F;
            } else if (ref.index == 0) {
                type = HintType::C;
            } else if (!source.cards[static_cast<size_t>(ref.index - 1)].faceUp) {
                type = HintType::B;
            } else if (FindHintMoveToFundationForCard({ref.pile, ref.index - 1}, false)) {
                // Moving a black 7 from the Heart 8 to the Diamond 8 counts when the Heart
                // foundation stands at 7, because the freed 8 can then go home. The inner call
                // asks without recording.
                type = HintType::D;
            } else {
                continue;  // it would only uncover a face-up card with nowhere to go
            }
        }
        result = true;
        if (!add) return true;
        std::vector<std::string> ids;
        ids.reserve(static_cast<size_t>(movingCount));
        for (int i = ref.index; i < ref.index + movingCount; ++i)
            ids.push_back(source.cards[static_cast<size_t>(i)].id);
        HintMove m(std::move(ids), landingOn(dest), type, hintslot::table(d), ref.pile,
                   source.cardVisibleYSpace);
        m.foundPileName = dest.name;
        moves_.push_back(std::move(m));
    }
    return result;
}

// Asks whether the top card of foundation f may usefully come back to the tableau. t_ is changed
// during each try and restored before the next one, so it is the same on return.
bool HintSearch::FindReverseFoundationHintMovesFor(int f, int depth, bool add) {
    if (f < 0 || f >= hintslot::kFoundationCount) return false;
    HintPile& found = t_.foundation(f);
    if (found.empty()) return false;
    const int rang = found.cards.back().rang;
    const bool red = found.cards.back().isRed();
    // Aces never come back, which is what bounds the recursion: every level
    // holds one more card off the foundations.
    if (rang == kAce) return false;
    // Deeper levels are called with add set too, but they explore hypothetical positions: they
    // record nothing and return at the first success.
    const bool record = add && depth == 0;
    bool result = false;
    for (int d = 0; d < hintslot::kTableCount; ++d) {
        HintPile& dest = t_.table(d);
        if (dest.empty()) {
            if (rang != kKing) continue;
        } else {
            const HintCard& top = dest.cards.back();
            if (!top.faceUp || top.rang != rang + 1 || top.isRed() == red) continue;
        }
        // Taken before the push; afterwards the moved card itself would be the top one.
        const Vec3 offset = landingOn(dest);

        // Tried on the copy and put back before anything else looks at it.
        dest.cards.push_back(std::move(found.cards.back()));
        found.cards.pop_back();
        ++stats_.reverseTries;
        const bool useful = isReverseFoundationMoveUseful({d, dest.count() - 1}, depth + 1);
        found.cards.push_back(std::move(dest.cards.back()));
        dest.cards.pop_back();

        if (!useful) continue;
        result = true;
        if (!record) return true;
        // The card is back on its foundation by now, so back() names it again.
        HintMove m(found.cards.back().id, offset, HintType::G, hintslot::table(d),
                   hintslot::foundation(f), found.cardVisibleYSpace);
        m.foundPileName = dest.name;
        moves_.push_back(std::move(m));
    }
    return result;
}

// Decides whether the card just brought down earns its place, which needs a card that can be laid
// on it or a further card brought down. The tests return at the first success, with the recursive
// ones last. depth is how many cards are off the foundations in this trial.
bool HintSearch::isReverseFoundationMoveUseful(CardRef reversed, int depth) {
    stats_.maxDepth = std::max(stats_.maxDepth, depth);
    const HintCard* r = at(reversed);
    if (!r) return false;
    // Plain copies, since the recursion below pushes and pops cards and may move the storage r
    // points into.
    const int rang = r->rang;
    const int suit = r->suit;
    const bool red = r->isRed();
    // A red 6 takes a black 5. Aces are left out, so a 2 brought down has no use by any of these
    // tests.
    auto fitsOnR = [&](const HintCard& c) {
        return c.rang == rang - 1 && c.isRed() != red && c.rang != kAce;
    };

    // 1. The waste's top card could be laid on it.
    if (const HintCard* w = t_.waste().lastCard(); w && fitsOnR(*w)) return true;

    // 2. A face-up card of another tableau pile could be laid on it, usefully.
    for (int p = 0; p < hintslot::kTableCount; ++p) {
        if (p == reversed.pile) continue;
        const HintPile& pile = t_.table(p);
        for (int j = 0; j < pile.count(); ++j) {
            const HintCard& c = pile.cards[static_cast<size_t>(j)];
            if (c.faceUp && fitsOnR(c) && isMoveOnReversedCardUseful({p, j}, reversed, depth))
                return true;
        }
    }

    // 3. The next card of its own foundation has a useful way back too.
    if (suit >= 0 && suit < hintslot::kFoundationCount) {
        // The suit number serves as the foundation's index. With the Heart 6 brought down, this
        // top is the Heart 5, which then has to find a useful place of its own.
        const HintCard* top = t_.foundation(suit).lastCard();
        if (top && top->rang != kAce && FindReverseFoundationHintMovesFor(suit, depth, true))
            return true;
    }

    // 4. Another foundation's top could come down onto it, usefully.
    for (int g = 0; g < hintslot::kFoundationCount; ++g) {
        if (g == suit) continue;
        const HintCard* top = t_.foundation(g).lastCard();
        if (top && fitsOnR(*top) && FindReverseFoundationHintMovesFor(g, depth, true)) return true;
    }
    return false;
}

// Judges the move by what it leaves behind in the source pile; whether first fits has been settled
// by the caller.
bool HintSearch::isMoveOnReversedCardUseful(CardRef first, CardRef /*reversed*/, int /*depth*/) {
    if (!at(first)) return false;
    const HintPile& pile = t_.piles[static_cast<size_t>(first.pile)];
    if (first.index > 0) {
        const HintCard& x = pile.cards[static_cast<size_t>(first.index - 1)];
        if (!x.faceUp) return true;  // the move turns it up
        if (x.suit < 0 || x.suit >= hintslot::kFoundationCount) return false;
        // x must be next for its foundation: a Heart 7 needs the Heart 6 there. If the waste shows
        // the Heart 8, that card could follow, and the move is worth it.
        const HintCard* home = t_.foundation(x.suit).lastCard();
        if (!home || home->rang != x.rang - 1) return false;
        // x could go home next; worth it if that leads somewhere.
        if (const HintCard* w = t_.waste().lastCard();
            w && w->rang == x.rang + 1 && w->suit == x.suit)
            return true;
        // Once x has gone home, the card under it is what counts, and it must be face down. With
        // index 1, x was the bottom card, so the emptied-pile rule below decides, as it does for
        // index 0.
        if (first.index > 1) return !pile.cards[static_cast<size_t>(first.index - 2)].faceUp;
    }
    // The pile would be emptied: only worth it with no empty pile yet and
    // not every King already at the bottom of a pile.
    return t_.emptySpaceBeforeReverseFoundationCheck == 0 &&
           t_.kingSpaceBeforeReverseFoundationCheck != 4;
}

void HintSearch::generateAll() {
    for (int p = 0; p < hintslot::kTableCount; ++p) {
        for (int j = 0; j < t_.table(p).count(); ++j) {
            if (t_.table(p).cards[static_cast<size_t>(j)].faceUp) FindHintMovesFor({p, j}, true);
        }
    }
    if (!t_.waste().empty()) FindHintMovesFor({hintslot::kWaste, t_.waste().count() - 1}, true);
    // Cards are not offered back from the foundations once this flag is set. anyUsefulMove() does
    // not look at it, so it can return true while this list stays empty.
    if (t_.autoCompleteButtonShown) return;
    for (int f = 0; f < hintslot::kFoundationCount; ++f) {
        const HintCard* top = t_.foundation(f).lastCard();
        if (top && top->rang != kAce) FindReverseFoundationHintMovesFor(f, 0, true);
    }
}

// Follows the order of generateAll() but ends at the first find. Drawing from the stock is not
// considered.
bool HintSearch::anyUsefulMove() {
    for (int p = 0; p < hintslot::kTableCount; ++p) {
        for (int j = 0; j < t_.table(p).count(); ++j) {
            if (t_.table(p).cards[static_cast<size_t>(j)].faceUp && FindHintMovesFor({p, j}, false))
                return true;
        }
    }
    if (!t_.waste().empty() && FindHintMovesFor({hintslot::kWaste, t_.waste().count() - 1}, false))
        return true;
    for (int f = 0; f < hintslot::kFoundationCount; ++f) {
        const HintCard* top = t_.foundation(f).lastCard();
        if (top && top->rang != kAce && FindReverseFoundationHintMovesFor(f, 0, false)) return true;
    }
    return false;
}

std::vector<HintMove> findHintMoves(const HintTable& table) {
    // The search moves cards about while it tries them, so it works on a copy and the caller's
    // table stays as it is.
    HintTable copy = table;
    HintSearch search(copy);
    search.generateAll();
    std::vector<HintMove> moves = search.takeMoves();
    HintMove::InsertionSort<HintMove>(
        &moves, [](const HintMove& x, const HintMove& y) { return HintMove::Compare(x, y); });
    return moves;
}

bool anyUsefulMove(const HintTable& table) {
    HintTable copy = table;
    return HintSearch(copy).anyUsefulMove();
}

bool findHintMovesFor(const HintTable& table, CardRef card) {
    HintTable copy = table;
    return HintSearch(copy).FindHintMovesFor(card, false);
}

bool findReverseFoundationHintMovesFor(const HintTable& table, int foundation) {
    HintTable copy = table;
    return HintSearch(copy).FindReverseFoundationHintMovesFor(foundation, 0, false);
}

// With stock and waste both empty, or no turn-over left, h is returned with its default values.
StockHint stockHint(const HintTable& table) {
    StockHint h;
    const HintPile& stock = table.stock();
    const HintPile& waste = table.waste();
    if (stock.empty() && !waste.empty()) {
        // A turn-over, unless Vegas scoring has none left.
        if (!table.vegasScoring || table.vegasWaste >= 1) {
            h.kind = StockHintKind::turnOver;
            h.cardId = waste.cards.back().id;
            h.from = stock.position;
            h.to = stock.position;
        }
    } else if (!stock.empty()) {
        h.kind = StockHintKind::draw;
        h.cardId = stock.cards.back().id;
        h.from = stock.cards.back().position;
        h.to = waste.position;
    }
    return h;
}

}  // namespace tw
