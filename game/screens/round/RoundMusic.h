#pragma once
// Which music a round plays: a story level by its place in the campaign, a
// quest step by its temple, puzzle and developer rounds by their mechanics,
// and the boss fight ("dooms_day") always the fourth puzzle track.

#include <string>
#include <vector>

struct RoundMusic {
    int number = 0;
    std::string id;    // "music_story_%d", "music_quest_%d" or "music_puzzle_%d"
    std::string file;  // "store/music/story_%d.ogg" and so on

    bool operator==(const RoundMusic&) const = default;
};

// gameKind: 0 story, 1 quest, anything else puzzle or developer.
// storyStage and storyLevel: the story store's current stage (0-based) and
// level in it (0..13); questTemple: the quest store's current temple (0..4).
RoundMusic chooseRoundMusic(int gameKind, int storyStage, int storyLevel, int questTemple,
                            const std::string& mechanics);

// Every track the choice can name, story first, then quest, then puzzle.
const std::vector<std::string>& roundMusicFiles();
