#pragma once
// The start of a level, written once for every launcher (a story level, the
// boss fight and its retry, a quest step, a puzzle level, the developer
// start; the results' next level goes back to the story's level choice,
// which starts it). It has two halves:
//   prepareLevel  the profile learns the mechanics and the game kind, a story
//                 launcher writes its place in the story, and the settings
//                 store is emptied and filled from the settings documents
//                 and the level's own parameters;
//   enterLevel    a new game screen is switched to (behind a loading screen
//                 when the machine asks for one); a story level is
//                 remembered as its stage's last selected level.
// The story level choice prepares on every selection and enters on play; a
// quest step runs the two halves itself on the step's release; the other
// launchers run both at once with startLevel.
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
    // A level of the story's level choice: entering it makes it the stage's
    // last selected level (where the wheel stands next time).
    bool remembersStoryLevel = false;
    // The group of the mechanics in "game_settings_roundmodes" at this
    // level; a quest step takes its settings from its parameters alone.
    bool loadsRoundModeGroup = true;
    int roundModeLevel = 0;
    // The level's own typed parameters, written over what the groups gave.
    SettingMap params;
};

// The round-mode level of the boss fight: 1 on the hard difficulty, else 0.
int bossFightRoundModeLevel();

// Level `levelIndex` (0 ... 13, named "1" ... "14") of the stage
// `storyCurrentStage`: its round mode, round-mode level and parameters from
// the story store. A name the store does not hold gives its empty record:
// an empty mechanics name, which prepareLevel refuses.
LevelStart storyLevelStart(int levelIndex);
// The boss fight: "dooms_day" at bossFightRoundModeLevel, stage and level -1,
// no parameters of its own.
LevelStart bossFightStart();

// The first half. A mechanics name the factory makes no mode for is refused
// before anything changes (a log line, false): the launching screen stays.
bool prepareLevel(const LevelStart& level);
// The second half, for a level prepareLevel took.
void enterLevel(const LevelStart& level);
// Both halves; false (and nothing changed) when prepareLevel refuses.
bool startLevel(const LevelStart& level);
