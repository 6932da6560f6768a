// The game data documents: settings, story, dialogs and ranks, and the story
// and tutorial progress read back from a save document. The input up to its
// first zero byte is served as every document; the rest is read as the save
// document's JSON.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <json/json.h>

#include "fuzz/DocumentInput.h"
#include "game/data/GameSettings.h"
#include "game/data/Ranks.h"
#include "game/data/StoryDialogs.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "kiln/src/app/DeveloperFlags.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The readers report on the standard output; keep the fuzzer's console quiet.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    kiln::setMarkerFilePresent(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DocumentInput input;
    serveDocuments(data, size, input);
    const std::string& json = input.json;

    CGameSettings* settings = &CGameSettings::getInstance();
    settings->Clear();
    settings->LoadGroup("game_settings_roundmodes", "a", 3);
    settings->LoadGroup("game_settings_roundmodes", "b", 2, true);
    (void)settings->GetFloat("a", 0.0f);

    Json::Value root;
    if (!json.empty()) {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        try {
            if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors)) root = Json::Value();
        } catch (const std::exception&) {
            root = Json::Value();
        }
    }

    CStoryStore* story = &CStoryStore::getInstance();
    story->LoadProgress(root, false);
    story->currentLevel = static_cast<int>(size % 16) - 1;
    (void)story->GetCurrentLevelLabel();
    (void)story->GetLevelLabel();
    for (StoryStage& stage : story->GetStages()) (void)stage.AllLevelsOpen();
    Json::Value saved;
    story->Save(saved);
    story->Reset();
    CStoryStore::release();

    CTutorialFlags::getInstance().Load(root);
    CTutorialFlags::getInstance().Save(saved);
    CTutorialFlags::release();

    CStoryDialogs::getInstance().Load("story_dialogs");
    for (int16_t totem = -1; totem <= 7; ++totem) (void)CStoryDialogs::getInstance().FindTotem(totem);
    CStoryDialogs::release();

    RankTable ranks;
    ReadRankTable(ranks);
    (void)FindRank(ranks, size * 97);

    setDocumentProvider(nullptr);
    return 0;
}
