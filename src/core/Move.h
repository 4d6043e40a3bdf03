// The undo history's records. Making a record applies a move's side effects
// (the counter, the points, turning up the card left face down); undoing it
// reverses them. Piles are kept by name and cards by element name, so a
// record restored from a saved game is as good as a fresh one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tw {

class GameScript;
class Pile;

enum class MoveKind { fromTo, magicFromTo, deck, turnDeck, turnCard };

class Move {
public:
    virtual ~Move() = default;
    virtual void UndoMove();
    virtual MoveKind kind() const = 0;

    int32_t score = 0;       // standard points this move added
    int32_t vegasScore = 0;  // Vegas points this move added
    bool possibleNoMoreMove = false;
    bool noMoreMove = false;

protected:
    // A new record: counts the move and remembers the no-more-moves flags.
    explicit Move(GameScript& game);
    // A record rebuilt from a saved game: no side effect.
    struct Restored {};
    Move(GameScript& game, Restored) : game_(game) {}
    void addScore(int32_t points);       // standard points, recorded
    void addVegasScore(int32_t points);  // Vegas points, recorded
    GameScript& game_;
};

class MoveFromTo final : public Move {
public:
    MoveFromTo(GameScript& game, Pile& from, Pile& to, int32_t nbCards);
    MoveFromTo(GameScript& game, Restored r) : Move(game, r) {}
    void UndoMove() override;
    MoveKind kind() const override { return MoveKind::fromTo; }

    std::string fromName, toName;
    int32_t nbCards = 0;
    int32_t nbVisibleCards = 0;
    bool needUnflip = false;
};

class MoveMagicFromTo final : public Move {
public:
    MoveMagicFromTo(GameScript& game, const std::string& cardName, Pile& from, Pile& to);
    MoveMagicFromTo(GameScript& game, Restored r) : Move(game, r) {}
    // The magic action empties the history right after recording: never undone.
    void UndoMove() override {}
    MoveKind kind() const override { return MoveKind::magicFromTo; }

    std::string fromName, toName;
};

class MoveDeck final : public Move {
public:
    MoveDeck(GameScript& game, int32_t nbCards, int32_t nbVisibleCards);
    MoveDeck(GameScript& game, Restored r) : Move(game, r) {}
    void UndoMove() override;
    MoveKind kind() const override { return MoveKind::deck; }

    int32_t nbCards = 0;
    int32_t nbVisibleCards = 0;
};

class MoveTurnDeck final : public Move {
public:
    MoveTurnDeck(GameScript& game, int32_t nbCards, int32_t nbVisibleCards);
    MoveTurnDeck(GameScript& game, Restored r) : Move(game, r) {}
    void UndoMove() override;
    MoveKind kind() const override { return MoveKind::turnDeck; }

    int32_t nbCards = 0;
    int32_t nbVisibleCards = 0;
};

// No operation creates it (a card left face down is turned up inside the
// move that uncovers it); it exists so every record kind has its undo.
class MoveTurnCard final : public Move {
public:
    MoveTurnCard(GameScript& game, Restored r) : Move(game, r) {}
    void UndoMove() override;
    MoveKind kind() const override { return MoveKind::turnCard; }

    std::string cardName;
};

}  // namespace tw
