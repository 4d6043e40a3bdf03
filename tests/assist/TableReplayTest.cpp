// Recorded solutions played on a real table: the committed lists win there,
// and a faulty line is refused at the step that breaks a rule.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../core/TableFixture.h"
#include "assist/TableReplay.h"
#include "core/DealCode.h"
#include "core/GameScript.h"

namespace tw {
namespace {

std::vector<std::string> readList(const std::string& name) {
    std::ifstream in(std::string(TW_SOURCE_ASSETS) + "/deals/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return splitDealList(text.str());
}

const std::vector<std::string>& lines(int draw, bool solutions) {
    static const auto codes1 = readList("gamecodes_1card.txt");
    static const auto codes3 = readList("gamecodes_3cards.txt");
    static const auto sol1 = readList("solutions_1card.txt");
    static const auto sol3 = readList("solutions_3cards.txt");
    if (draw == 1) return solutions ? sol1 : codes1;
    return solutions ? sol3 : codes3;
}

struct Played {
    TableReplayResult result;
    size_t records = 0;
    GameState state = GameState::playing;
    int cards = 0;
    bool isGameWon = false;
    int moveCounter = 0;
    long frames = 0;
};

Played play(const std::string& code, int draw, const std::string& line) {
    AppOptions o;
    o.dealCode = code;
    o.cardsToDraw = draw;
    test::Table table(o);
    GameScript& g = table.game();
    EXPECT_EQ(g.gameCode, code) << "the game dealt another deal";
    Played p;
    p.result = replayOnTable(
        g, [&](double s) { table.run(s); }, line);
    p.records = g.moveList.size();
    p.state = g.gameState;
    p.cards = g.cardsOnTable();
    p.isGameWon = g.isGameWon;
    p.moveCounter = g.move;
    p.frames = table.runner->frames();
    return p;
}

// ---- The committed lists ----

struct Sample {
    int draw;
    int index;
};

std::vector<Sample> samples() {
    // The ends of the three blocks of 1100, and a spread between them.
    const std::vector<int> at = {0,    1,    137,  402,  650,  911,  1098, 1099, 1100,
                                 1101, 1377, 1642, 1900, 2198, 2199, 2200, 2201, 2463,
                                 2705, 2950, 3100, 3250, 3297, 3298, 3299};
    std::vector<Sample> out;
    for (int draw : {1, 3}) {
        for (int i : at) out.push_back({draw, i});
    }
    return out;
}

void PrintTo(const Sample& s, std::ostream* os) { *os << "draw " << s.draw << " deal " << s.index; }

class CommittedSolution : public ::testing::TestWithParam<Sample> {};

TEST_P(CommittedSolution, WinsOnTheRealTable) {
    const auto [draw, index] = GetParam();
    const auto& codes = lines(draw, false);
    const auto& sols = lines(draw, true);
    ASSERT_GT(codes.size(), static_cast<size_t>(index));
    ASSERT_GT(sols.size(), static_cast<size_t>(index));
    const std::string& code = codes[static_cast<size_t>(index)];
    ASSERT_FALSE(dealCodeError(code)) << *dealCodeError(code);
    const Played p = play(code, draw, sols[static_cast<size_t>(index)]);
    EXPECT_TRUE(p.result.won) << p.result.error;
    EXPECT_EQ(p.result.error, "");
    EXPECT_EQ(p.state, GameState::gamewon);
    EXPECT_TRUE(p.isGameWon);
    EXPECT_EQ(p.cards, 52);
    // Every draw, turn-over and move is one record of the history.
    EXPECT_EQ(p.records, static_cast<size_t>(p.result.stepsPlayed));
    EXPECT_EQ(p.moveCounter, p.result.stepsPlayed);
    // The deal's 1.12 s, then frames after every step.
    EXPECT_GE(p.frames, 67 + 3L * p.result.stepsPlayed);
}

INSTANTIATE_TEST_SUITE_P(Lists, CommittedSolution, ::testing::ValuesIn(samples()),
                         [](const auto& info) {
                             return "draw" + std::to_string(info.param.draw) + "_deal" +
                                    std::to_string(info.param.index);
                         });

// ---- Refusals ----

// The unshuffled deal: "PileTable1" shows the King of clubs (52), "PileTable2"
// the Jack of clubs (50) over the face-down Queen (51), "PileTable3" three
// cards; the stock holds 24 cards and draws the Jack of hearts (24) first.
struct Refusal {
    const char* name;
    int draw;
    const char* line;
    const char* error;  // the whole message
    int stepsPlayed;
};

const Refusal kRefusals[] = {
    {"OntoAWrongRank", 1, "12", "step 1 \"12\" is refused by the tableau pile", 0},
    {"KingToAnEmptyFoundation", 1, "1C", "step 1 \"1C\" is refused by the foundation", 0},
    {"FaceDownCardInTheRun", 1, "23-2", "step 1 \"23-2\" takes a face-down card", 0},
    {"MoreThanThePileHolds", 1, "F1 31-9", "step 2 \"31-9\" takes more cards than the pile holds",
     0},
    {"FromAnEmptyWaste", 1, "W1", "step 1 \"W1\" takes more cards than the pile holds", 0},
    {"TwoFromTheWaste", 1, "DR2 W1-2",
     "step 2 \"W1-2\" takes more than one card from the waste or a foundation", 2},
    {"OntoTheWaste", 1, "DR1 1W", "step 2 \"1W\" moves onto the waste", 1},
    {"OntoItself", 1, "11", "step 1 \"11\" moves a pile onto itself", 0},
    {"UnknownPile", 1, "X1", "step 1 \"X1\" names no pile", 0},
    {"NotAMove", 1, "DR1 7", "step 2 \"7\" is not a move", 1},
    {"BadDrawCount", 3, "DRx", "step 1 \"DRx\" is not a draw count", 0},
    {"TurnOverWithAFullStock", 1, "DR1 NEW",
     "step 2 \"NEW\" turns the waste over while the stock holds cards", 1},
    {"DrawFromAnEmptyStockDrawThree", 3, "DR8 DR1", "step 2 \"DR1\" draws from an empty stock", 8},
    {"DrawPastTheStockInOneToken", 3, "DR9", "step 1 \"DR9\" draws from an empty stock", 8},
    {"TwoSpaces", 1, "DR1  W2", "step 2 \"\" is empty (two spaces in a row)", 1},
    {"EndsShortOfTheWin", 1, "DR1 F5",
     "the line ends with 1 steps played and cards left off the foundations", 1},
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << '"' << r.line << '"'; }

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, AtTheFaultyStepLeavingTheTableWhole) {
    const Refusal& c = GetParam();
    const Played p = play(orderedDealCode(), c.draw, c.line);
    EXPECT_FALSE(p.result.won);
    EXPECT_EQ(p.result.error, c.error);
    EXPECT_EQ(p.result.stepsPlayed, c.stepsPlayed);
    // The refused step changed nothing: only the played steps are recorded.
    EXPECT_EQ(p.records, static_cast<size_t>(c.stepsPlayed));
    EXPECT_EQ(p.cards, 52);
    EXPECT_EQ(p.state, GameState::playing);
}

INSTANTIATE_TEST_SUITE_P(OrderedDeal, Refused, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A committed line with one foundation letter changed: the card is refused by
// the foundation of another suit at exactly that step.
TEST(TableReplay, CorruptedCommittedLineIsRefusedAtTheChangedStep) {
    const std::string& code = lines(1, false)[0];
    std::string line = lines(1, true)[0];
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    // The first move onto the diamond foundation goes to hearts instead.
    size_t k = 0;
    while (k < tokens.size() &&
           !(tokens[k].size() == 2 && tokens[k][1] == 'D' && tokens[k][0] != 'F'))
        ++k;
    ASSERT_LT(k, tokens.size()) << "no move to the diamond foundation in the line";
    tokens[k][1] = 'H';
    int stepsBefore = 0;
    for (size_t i = 0; i < k; ++i) {
        const std::string& t = tokens[i];
        if (t.rfind("DR", 0) == 0) {
            stepsBefore += std::stoi(t.substr(2));
        } else if (t[0] != 'F') {
            ++stepsBefore;
        }
    }
    std::string corrupted;
    for (const auto& t : tokens) corrupted += (corrupted.empty() ? "" : " ") + t;

    const Played p = play(code, 1, corrupted);
    EXPECT_FALSE(p.result.won);
    EXPECT_EQ(p.result.error, "step " + std::to_string(k + 1) + " \"" + tokens[k] +
                                  "\" is refused by the foundation");
    EXPECT_EQ(p.result.stepsPlayed, stepsBefore);
    EXPECT_EQ(p.records, static_cast<size_t>(stepsBefore));
    EXPECT_EQ(p.cards, 52);
}

// A step after the win is a fault, as in the recorded lists' own check.
TEST(TableReplay, StepAfterTheWinIsRefused) {
    const std::string& code = lines(3, false)[1100];
    const std::string line = lines(3, true)[1100] + " DR1";
    const Played p = play(code, 3, line);
    EXPECT_FALSE(p.result.won);
    EXPECT_NE(p.result.error.find("\"DR1\" comes after the win"), std::string::npos)
        << p.result.error;
    EXPECT_EQ(p.state, GameState::gamewon);
}

}  // namespace
}  // namespace tw
