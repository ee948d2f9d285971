#pragma once
// The back key over the casual games: whatever lies open over a game (a popup, the guide pages,
// an item dialog) answers back first, the safe way (decline, cancel, resume); only with nothing
// open does the screen's own back action run.
#include <functional>

namespace qe {
class Node;
}

// Mixed into every node that the back key closes before the game sees it.
class CasualBackAnswer {
public:
    virtual ~CasualBackAnswer() = default;
    // Still open and waiting for the player.
    virtual bool backOpen() const = 0;
    // Closes it the way that costs the player nothing: decline the offer, cancel the purchase,
    // resume the game.
    virtual void answerBack() = 0;
};

namespace casual {

// The top-most open answer drawn over `node`: searched through `node`'s scene (or `node`'s own
// tree when it is in none) in drawing order, hidden nodes and their children skipped.
CasualBackAnswer* topBackAnswer(qe::Node* node);
// Lets the top-most open answer over `node` take the back key; false when nothing is open.
bool answerBackOnTop(qe::Node* node);
// Listens to the back keys on `owner`: the top-most open answer over it takes the key; with
// nothing open `screenBack` runs.
void listenBackKey(qe::Node* owner, std::function<void()> screenBack);

}  // namespace casual
