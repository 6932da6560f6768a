/*
 * Maps a round to one music track. The boss-fight mechanics are tested first, then the game kind
 * picks a family, and that family's helper picks the number from which the id and the file name
 * are built. The file table at the end repeats the possible results by hand and has to change
 * together with the helpers.
 */
#include "game/screens/round/RoundMusic.h"

#include <array>
#include <cstdio>

namespace {

RoundMusic track(const char* family, int number) {
    char id[32], file[64];
    // The longest results, "music_puzzle_5" and "store/music/puzzle_5.ogg", take 14 and 24
    // characters, so both buffers have room; a longer family name would be cut off, not overrun.
    std::snprintf(id, sizeof id, "music_%s_%d", family, number);
    std::snprintf(file, sizeof file, "store/music/%s_%d.ogg", family, number);
    return RoundMusic{number, id, file};
}

// The story never plays its second track: the campaign's first third plays
// the first, the second third the third, the rest the fourth.
int storyTrack(int stage, int level) {
    // Fourteen levels make a stage: stage 2 level 4 is 32 and plays track 1, level 5 is 33 and
    // plays track 3; stage 4 level 10 is 66 and plays track 4.
    const int overall = stage * 14 + level;
    if (overall < 33) return 1;
    if (overall < 66) return 3;
    return 4;
}

int questTrack(int temple) {
    switch (temple) {
        case 0:
        case 2:
            return 1;
        case 1:
        case 4:
            return 2;
        // Temple 3 lands here, and so does a number outside the known temples.
        default:
            return 3;
    }
}

int puzzleTrack(const std::string& mechanics) {
    if (mechanics == "spring" || mechanics == "dudodaruvo") return 1;
    if (mechanics == "catch_the_frog" || mechanics == "ice") return 2;
    if (mechanics == "archeology" || mechanics == "memory_game") return 3;
    if (mechanics == "harvest" || mechanics == "puzzle") return 5;
    // Mechanics not named above share this track, so a new one has music without a change here.
    return 4;
}

constexpr std::array<const char*, 11> kFiles = {
    "store/music/story_1.ogg",  "store/music/story_3.ogg",  "store/music/story_4.ogg",  "store/music/quest_1.ogg",
    "store/music/quest_2.ogg",  "store/music/quest_3.ogg",  "store/music/puzzle_1.ogg", "store/music/puzzle_2.ogg",
    "store/music/puzzle_3.ogg", "store/music/puzzle_4.ogg", "store/music/puzzle_5.ogg",
};

}  // namespace

RoundMusic chooseRoundMusic(int gameKind, int storyStage, int storyLevel, int questTemple,
                            const std::string& mechanics) {
    // This stands before the game kind, so a boss fight in a story round does not get a story
    // track.
    if (mechanics == "dooms_day") return track("puzzle", 4);
    if (gameKind == 0) return track("story", storyTrack(storyStage, storyLevel));
    if (gameKind == 1) return track("quest", questTrack(questTemple));
    return track("puzzle", puzzleTrack(mechanics));
}

const std::vector<std::string>& roundMusicFiles() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> files(kFiles.begin(), kFiles.end());
    return files;
}
