#pragma once
// The start of a level, written once for every launcher (a story level, the
// boss fight and its retry, a quest step, a puzzle level, the developer
// start, the results' next level): the profile learns the mechanics and the
// game kind, the settings store is filled from the settings documents and
// the level's own parameters, and a new game screen is switched to (behind
// a loading screen when the machine asks for one).
//
// Playing the same level again (a replay, a restart) switches to a new
// GameScreen directly: the profile and the settings still hold the level.

#include <string>

#include "game/data/SettingValue.h"

struct LevelStart {
    std::string mechanics;  // the round-mode factory's name
    int gameKind = 3;       // 0 story, 1 quest, 2 puzzle, 3 developer
    // A story launcher names the stage and the level in it (the boss fight
    // -1 and -1); the others leave the story store alone.
    bool setsStoryPlace = false;
    int storyStage = 0;
    int storyLevel = 0;
    // The group of the mechanics in "game_settings_roundmodes" at this
    // level; a quest step takes its settings from its parameters alone.
    bool loadsRoundModeGroup = true;
    int roundModeLevel = 0;
    // The level's own typed parameters, written over what the groups gave.
    SettingMap params;
};

// The round-mode level of the boss fight: 1 on the hard difficulty, else 0.
int bossFightRoundModeLevel();

// Runs the level start. A mechanics name the factory makes no mode for is
// refused before anything changes (a log line, false): the launching screen
// stays where it is.
bool startLevel(const LevelStart& level);
