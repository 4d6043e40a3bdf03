// Plays a recorded solution line on the game's own table: real cards and
// piles, the controller's draw and turn-over, and card moves carried the way
// a drop carries them, recorded in the undo history. It checks the table
// after every step, so a solution that only wins on the solver's model of
// the rules, or a table that drifts from it, is caught.
#pragma once

#include <functional>
#include <string>

namespace tw {

class GameScript;

struct TableReplayResult {
    bool won = false;     // the four foundations full and the game saw its win
    std::string error;    // empty, or the first fault, naming the step
    int stepsPlayed = 0;  // draws, turn-overs and moves carried out
};

// `game` holds a fresh deal (it may still be dealing); `runFrames(seconds)`
// runs the front end's frames so animations end between steps. Tokens as
// the solution playback reads them: "DRn" (n draws of the game's draw count),
// "NEW" (turn the waste over), "F..." (nothing: the table turns cards up by
// itself), "xy" and "xy?n" (1 or n cards from pile x to pile y; W, D H S C,
// 1 to 7). Refused, naming the step: a move the placement rules refuse, a
// face-down card in a moved run, more than one card from the waste or a
// foundation, a turn-over while the stock holds cards, a draw from an empty
// stock, and any step after the win. Steps are numbered by token, from 1.
TableReplayResult replayOnTable(GameScript& game, const std::function<void(double)>& runFrames,
                                const std::string& line);

}  // namespace tw
