/*
 * Replays a list of card moves from the deal on a solver State and writes each as tokens, adding
 * the draws and turn-overs the talon needs. The same replay serves as the test for shortening:
 * shortenPlan drops moves, runs the remainder through planToLine again and keeps the result only
 * if it still wins in fewer steps. Since dropping moves shifts talon indexes and run lengths,
 * relocate finds each card afresh before the move is checked and applied.
 */
#include "assist/solver/Plan.h"

namespace tw::solver {

namespace {

// Indexed by suit number, so the order must match the foundation order Replay.cpp uses to read the
// tokens.
constexpr char kSuitLetters[] = "DHSC";

char columnLetter(int i) { return static_cast<char>('1' + i); }

// Where the plan's card is now, so a move still applies when an earlier
// move was taken out.
bool relocate(const State& s, Move& m) {
    switch (m.kind) {
        case MoveKind::talonToTableau:
        case MoveKind::talonToFoundation:
            // Cards that left the talon earlier, or stayed because their move was dropped, shift
            // the index; the card itself does not change.
            for (int i = 0; i < s.talonLen; ++i) {
                if (s.talon[i] == m.card) {
                    m.from = static_cast<uint8_t>(i);
                    return true;
                }
            }
            return false;
        case MoveKind::tableauToTableau:
        case MoveKind::tableauToFoundation:
            for (int i = 0; i < kColumns; ++i) {
                // Starts at the first face-up card. A card still face down is not found, so a plan
                // that lost the move exposing it fails here.
                for (int p = s.down[i]; p < s.len[i]; ++p) {
                    if (s.col[i][p] == m.card) {
                        m.from = static_cast<uint8_t>(i);
                        m.count = static_cast<uint8_t>(s.len[i] - p);
                        // The count covers the card and all cards above it: at place 4 in a column
                        // of 7 it is 3. A foundation takes one card, so there the card must be the
                        // top one.
                        return m.kind == MoveKind::tableauToTableau || m.count == 1;
                    }
                }
            }
            return false;
        case MoveKind::foundationToTableau:
            m.from = static_cast<uint8_t>(cardSuit(m.card));
            return true;
    }
    return false;
}

void appendToken(std::string& line, const std::string& token) {
    if (!line.empty()) line.push_back(' ');
    line.append(token);
}

std::string drawToken(int n) {
    std::string t = "DR";
    t.append(std::to_string(n));
    return t;
}

}  // namespace

std::optional<PlanLine> planToLine(std::string_view dealCode, int k, const std::vector<Move>& plan,
                                   std::vector<Move>* played) {
    State s = initialState(dealCode);
    PlanLine out;
    // When the replay fails, this holds the moves played up to the failure, so it is only
    // meaningful with a returned line.
    if (played) played->clear();
    // A copy, because relocate rewrites the source and count while the caller's plan stays as it
    // was.
    for (Move m : plan) {
        if (!relocate(s, m) || !moveLegal(s, m, k)) return std::nullopt;
        std::string token;
        switch (m.kind) {
            case MoveKind::talonToTableau:
            case MoveKind::talonToFoundation: {
                // The route depends on the talon before the card leaves, so it is taken ahead of
                // applyMove. Draws, turn-over and further draws are written in playback order, for
                // example "DR2 NEW DR3 W5".
                const TalonRoute r = talonRoute(s, m.from, k);
                if (r.drawsBefore > 0) appendToken(out.line, drawToken(r.drawsBefore));
                if (r.turnOver) {
                    appendToken(out.line, "NEW");
                    ++out.passes;
                }
                if (r.drawsAfter > 0) appendToken(out.line, drawToken(r.drawsAfter));
                out.steps += r.cost();
                token = {'W', m.kind == MoveKind::talonToTableau ? columnLetter(m.to)
                                                                 : kSuitLetters[cardSuit(m.card)]};
                break;
            }
            case MoveKind::tableauToTableau:
                token = {columnLetter(m.from), columnLetter(m.to)};
                // A single card has no suffix; three cards from the fourth column to the first
                // give "41-3".
                if (m.count > 1) {
                    token.push_back('-');
                    token.append(std::to_string(m.count));
                }
                break;
            case MoveKind::tableauToFoundation:
                token = {columnLetter(m.from), kSuitLetters[cardSuit(m.card)]};
                break;
            case MoveKind::foundationToTableau:
                token = {kSuitLetters[m.from], columnLetter(m.to)};
                break;
        }
        appendToken(out.line, token);
        ++out.steps;
        ++out.moves;
        applyMove(s, m);
        if (played) played->push_back(m);
        // Moves left in the plan after the win are dropped, as replaySolution rejects tokens that
        // follow it.
        if (s.won()) break;
    }
    if (!s.won()) return std::nullopt;
    return out;
}

namespace {

// True when b takes the same card straight back to where a took it from. Moves from the talon
// never match, as no move kind returns a card there.
bool undoes(const Move& a, const Move& b) {
    if (a.card != b.card) return false;
    if (a.kind == MoveKind::tableauToTableau && b.kind == MoveKind::tableauToTableau)
        return a.to == b.from && b.to == a.from;
    if (a.kind == MoveKind::tableauToFoundation && b.kind == MoveKind::foundationToTableau)
        return b.to == a.from;
    if (a.kind == MoveKind::foundationToTableau && b.kind == MoveKind::tableauToFoundation)
        return b.from == a.to;
    return false;
}

}  // namespace

std::vector<Move> shortenPlan(std::string_view dealCode, int k, std::vector<Move> plan) {
    auto stepsOf = [&](const std::vector<Move>& p) {
        const auto line = planToLine(dealCode, k, p);
        return line ? line->steps : -1;
    };
    int best = stepsOf(plan);
    // A plan that does not win is handed back unchanged, without the positions being refreshed.
    if (best < 0) return plan;
    std::vector<Move> trial;
    // One removal can make another possible, so the passes repeat until one brings nothing, at
    // most four times.
    for (int pass = 0; pass < 4; ++pass) {
        bool improved = false;
        // A move undone later, with both taken out.
        for (size_t i = 0; i < plan.size(); ++i) {
            for (size_t j = i + 1; j < plan.size(); ++j) {
                if (!undoes(plan[i], plan[j])) continue;
                trial.clear();
                for (size_t x = 0; x < plan.size(); ++x)
                    if (x != i && x != j) trial.push_back(plan[x]);
                const int steps = stepsOf(trial);
                // Strictly fewer steps, so a tie never replaces the plan and each accepted change
                // lowers the count.
                if (steps >= 0 && steps < best) {
                    best = steps;
                    plan.swap(trial);
                    improved = true;
                    // The loop's increment makes this i + 1. Position i now holds a different
                    // move, which is compared with all that follow it.
                    j = i;  // look again from the same start
                }
            }
        }
        // Any single move the win does not need.
        for (size_t i = plan.size(); i-- > 0;) {
            // Going backwards keeps the indexes still to be visited valid when a move is erased.
            trial = plan;
            trial.erase(trial.begin() + static_cast<std::ptrdiff_t>(i));
            const int steps = stepsOf(trial);
            if (steps >= 0 && steps < best) {
                best = steps;
                plan.swap(trial);
                improved = true;
            }
        }
        if (!improved) break;
    }
    std::vector<Move> played;
    // The last replay refreshes talon indexes, columns and counts made stale by the removals, and
    // cuts off moves after the win.
    planToLine(dealCode, k, plan, &played);
    return played;
}

}  // namespace tw::solver
