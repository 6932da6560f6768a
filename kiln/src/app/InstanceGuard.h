#pragma once
// One running game per user.

namespace kiln {

// True when no other instance of the game runs: this one now holds the guard
// in the save folder for the rest of its life (also when the guard cannot be
// made there, so that a read-only folder does not stop the game). False when
// another instance runs: it has been asked to bring its window to the front,
// and this one should end at once. Writes no log line and opens no profile,
// so it can run before anything else.
bool acquireSingleInstance();

}  // namespace kiln
