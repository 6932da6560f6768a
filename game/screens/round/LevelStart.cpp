#include "game/screens/round/LevelStart.h"

#include <algorithm>
#include <memory>

#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/RoundModeFactory.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Log.h"

namespace {
constexpr int kLoadingStartingRound = 3;
}  // namespace

int bossFightRoundModeLevel() {
    return CPlayerProfile::getInstance().difficultuHard ? 1 : 0;
}

LevelStart storyLevelStart(int levelIndex) {
    CStoryStore& story = CStoryStore::getInstance();
    StoryStage& stage = story.FindStage(getTotemColourForStage(story.storyCurrentStage));
    const StoryLevel& record = story.FindLevel(stage, std::to_string(levelIndex + 1));
    LevelStart level;
    level.mechanics = record.roundmode;
    level.gameKind = CPlayerProfile::GameStory;
    level.setsStoryPlace = true;
    level.storyStage = story.storyCurrentStage;
    level.storyLevel = levelIndex;
    level.remembersStoryLevel = true;
    level.roundModeLevel = record.roundmode_level;
    level.params = record.params;
    return level;
}

LevelStart bossFightStart() {
    LevelStart level;
    level.mechanics = "dooms_day";
    level.gameKind = CPlayerProfile::GameStory;
    level.setsStoryPlace = true;
    level.storyStage = -1;
    level.storyLevel = -1;
    level.roundModeLevel = bossFightRoundModeLevel();
    return level;
}

bool prepareLevel(const LevelStart& level) {
    const std::vector<std::string> built = builtRoundModeNames();
    if (std::find(built.begin(), built.end(), level.mechanics) == built.end()) {
        KILN_WARNING("startLevel() There is no round mode for the mechanics '%s': the level is not started\n",
                     level.mechanics.c_str());
        return false;
    }
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.mechanicsName = level.mechanics;
    profile.gameKind = level.gameKind;
    if (level.setsStoryPlace) {
        CStoryStore& story = CStoryStore::getInstance();
        story.storyCurrentStage = level.storyStage;
        story.currentLevel = level.storyLevel;
    }

    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    static_cast<void>(settings.LoadGroup("game_settings_common", "game_elements", 0, false));
    if (level.loadsRoundModeGroup)
        static_cast<void>(settings.LoadGroup("game_settings_roundmodes", level.mechanics, level.roundModeLevel, false));
    for (const auto& [key, value] : level.params) settings.Set(key, value);
    return true;
}

void enterLevel(const LevelStart& level) {
    auto next = std::make_unique<GameScreen>();
    if (level.remembersStoryLevel) {
        CStoryStore& story = CStoryStore::getInstance();
        story.FindStage(getTotemColourForStage(level.storyStage)).lastSelectedLevel = level.storyLevel;
    }
    switchScreen(behindLoadingScreen(kLoadingStartingRound, std::move(next)), true, true, 1.0f);
}

bool startLevel(const LevelStart& level) {
    if (!prepareLevel(level)) return false;
    enterLevel(level);
    return true;
}
