#pragma once
// Where a mechanics name becomes a round mode. The names are compared
// exactly (same bytes, case-sensitive, no trimming) in a fixed order; each
// mode reads its own settings when it is made, so the level's settings must
// be loaded first. Names whose mode is not part of the game yet make no mode.

#include <array>
#include <memory>
#include <string>
#include <vector>

class CRoundMode;

// The twenty-three mechanics names, in the order they are tested.
extern const std::array<const char*, 23> kMechanicsNames;

// A new round mode for the name, or null for a name
// that is not one of the twenty-three or whose mode is not built. Logs
// nothing: the caller knows what it can fall back to.
std::unique_ptr<CRoundMode> createRoundMode(const std::string& name);

// The names whose mode is built, in the order of kMechanicsNames.
std::vector<std::string> builtRoundModeNames();
