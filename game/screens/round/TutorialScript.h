#pragma once
// The round's tutorial script: which hint panels the first story levels and
// the first puzzle rounds of some mechanics queue, where their arrows point,
// what stays clickable under them and how a two-click swap lesson goes.
// GameScreen runs it (TutorialScript.cpp); the plans here are plain data.

#include <functional>
#include <string>
#include <vector>

// What the script asks of the round it is queued for.
struct TutorialRound {
    int gameKind = 3;  // 0 story, 1 quest, 2 puzzle, 3 other
    int storyStage = 0;
    int storyLevel = 0;
    std::string mechanics;
    int dynamiteLevel = 0;  // the shop level of the "dynamite" bonus
    int redTotemLevel = 0;  // the shop level of the "red" totem
    // Whether a hint is still to be shown (the puzzle hints ask).
    std::function<bool(int id)> pending;
};

// Where an arrow points or what a pass-through area covers.
struct TutorialMark {
    enum Kind {
        kNone,
        kAboveCell,     // (centre x, top) of cell (a, b), angle 0
        kRightOfCell,   // (right, centre y) of cell (a, b), angle pi/2
        kLeftOfCell,    // (left, centre y) of cell (a, b), angle -pi/2
        kCell,          // pass-through: the cell (a, b)
        kOffset,        // (W/2 + a s, H/2 + b s) with the given angle
        kRightOfMix,    // right edge, centre y of the mix button, pi/2
        kAboveHint,     // centre x, top of the hint button, 0
        kRightOfPlate,  // right edge, centre y of the task plate, pi/2
        kMixButton,     // pass-through: the mix button's rectangle
        kHintButton,    // pass-through: the hint button's rectangle
    };
    Kind kind = kNone;
    float a = 0, b = 0;
    float angle = 0;
};

struct TutorialPanelPlan {
    int id = 0;
    float anchorX = 0, anchorY = 0;
    bool closeButton = false;
    TutorialMark arrow, secondArrow, passThrough;
};

struct TutorialBlock {
    int number = 0;                   // 1 ... 13; 0 when the round has none
    bool beginsModeTutorial = false;  // the round mode's own tutorial starts first
    std::vector<TutorialPanelPlan> panels;
};

// The one block a round queues (the conditions exclude each other), or an
// empty block.
TutorialBlock tutorialBlockFor(const TutorialRound& round);
// The plan of a hint id the script knows; null for others.
const TutorialPanelPlan* tutorialPlanFor(int id);
// The second cell of a swap lesson (its hint id), false for other ids.
bool swapLessonSecondCell(int id, int& x, int& y);
// The arrow that points at a swap lesson's second cell.
TutorialMark swapLessonSecondArrow(int id);
