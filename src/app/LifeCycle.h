// What the program does when the player leaves it for a while (the page goes hidden, the
// phone locks): a game in live play is paused, so the player comes back to the pause panel
// instead of a board that went on without them.
#pragma once

namespace hb {

class Engine;

// Opens the pause panel when the game scene is running a game in live, unpaused play: no
// panel shown (pause, game over, ad offer) and the game not over; pieces may be falling.
// Returns whether it did.
bool PauseLivePlay(Engine& engine);

}  // namespace hb
