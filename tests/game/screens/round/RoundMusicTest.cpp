// The round music: story levels by their place in the campaign, quest steps
// by their temple, the other rounds by their mechanics, the boss fight
// always the fourth puzzle track.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/screens/round/RoundMusic.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

struct MusicCase {
    int gameKind, stage, level, temple;
    const char* mechanics;
    const char* id;
};

TEST(RoundMusic, EachRoundPlaysTheTrackOfItsKind) {
    const MusicCase cases[] = {
        // Story: stage x 14 + level below 33, 66, else; track 2 never.
        {0, 0, 0, 0, "common", "music_story_1"},
        {0, 2, 4, 0, "ice", "music_story_1"},   // overall 32
        {0, 2, 5, 0, "ice", "music_story_3"},   // 33
        {0, 4, 9, 0, "ice", "music_story_3"},   // 65
        {0, 4, 10, 0, "ice", "music_story_4"},  // 66
        {0, 6, 13, 0, "ice", "music_story_4"},
        // Quest by temple: alpha and charlie 1, bravo and echo 2, delta 3.
        {1, 0, 0, 0, "quest", "music_quest_1"},
        {1, 0, 0, 2, "quest", "music_quest_1"},
        {1, 0, 0, 1, "quest", "music_quest_2"},
        {1, 0, 0, 4, "quest", "music_quest_2"},
        {1, 0, 0, 3, "quest", "music_quest_3"},
        // Puzzle and developer rounds by mechanics.
        {2, 0, 0, 0, "spring", "music_puzzle_1"},
        {3, 0, 0, 0, "dudodaruvo", "music_puzzle_1"},
        {2, 0, 0, 0, "catch_the_frog", "music_puzzle_2"},
        {2, 0, 0, 0, "ice", "music_puzzle_2"},
        {2, 0, 0, 0, "archeology", "music_puzzle_3"},
        {3, 0, 0, 0, "memory_game", "music_puzzle_3"},
        {2, 0, 0, 0, "harvest", "music_puzzle_5"},
        {2, 0, 0, 0, "puzzle", "music_puzzle_5"},
        {2, 0, 0, 0, "common", "music_puzzle_4"},
        {3, 0, 0, 0, "mosaic", "music_puzzle_4"},
        // The boss fight, whatever the kind.
        {0, -1, -1, 0, "dooms_day", "music_puzzle_4"},
        {1, 0, 0, 0, "dooms_day", "music_puzzle_4"},
        {3, 0, 0, 0, "dooms_day", "music_puzzle_4"},
    };
    for (const MusicCase& c : cases) {
        const RoundMusic music = chooseRoundMusic(c.gameKind, c.stage, c.level, c.temple, c.mechanics);
        EXPECT_EQ(music.id, c.id) << c.gameKind << " " << c.stage << "/" << c.level << " " << c.mechanics;
        // The file is named like the id.
        const std::string family = music.id.substr(6, music.id.rfind('_') - 6);
        EXPECT_EQ(music.file, "store/music/" + family + "_" + std::to_string(music.number) + ".ogg") << music.id;
    }
}

// Every track the choice can name is shipped, and they differ.
TEST(RoundMusic, EveryTrackItCanChooseIsShipped) {
    std::set<uintmax_t> sizes;
    for (const std::string& file : roundMusicFiles()) {
        const std::filesystem::path path = std::filesystem::path(buildpaths::runDir()) / file;
        ASSERT_TRUE(std::filesystem::exists(path)) << file;
        sizes.insert(std::filesystem::file_size(path));
    }
    EXPECT_EQ(sizes.size(), roundMusicFiles().size());
}

}  // namespace
