// The quest and puzzle documents and the stores' part of a save document.
// Input: XML text, optionally followed by a zero byte and JSON text. The XML
// is read as both a quest and a puzzle document; the JSON, when it parses, is
// loaded as saved progress; then both stores save, reload their own save and
// draw a reward from every stage. Nothing may fault, and a save must load
// back to the same save.

#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/DocumentInput.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "kiln/src/app/Random.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The readers report on the standard output and the log: keep both out of the way.
    static char appdata[] = "/tmp/g4-fuzz-quest-puzzle-XXXXXX";
    if (mkdtemp(appdata)) setenv("APPDATA", appdata, 1);
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DocumentInput input;
    serveDocuments(data, size, input);
    const std::string& json = input.json;
    CQuestStore quest;
    CPuzzleStore puzzle;
    quest.Load("game_quest_mod");
    puzzle.Load("game_puzzle_mod");
    quest.Reset();
    puzzle.Reset();

    Json::Value saved;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!json.empty() && reader->parse(json.data(), json.data() + json.size(), &saved, &errors)) {
        quest.LoadProgress(saved);
        puzzle.LoadProgress(saved);
    }
    quest.UpdateStepStates();

    Json::Value first(Json::objectValue);
    quest.Save(first);
    puzzle.Save(first);
    quest.LoadProgress(first);
    puzzle.LoadProgress(first);
    Json::Value second(Json::objectValue);
    quest.Save(second);
    puzzle.Save(second);
    if (first != second) std::abort();

    kiln::seedRandom(static_cast<uint32_t>(size));
    for (int i = -1; i <= static_cast<int>(puzzle.GetStages().size()); ++i)
        puzzle.PickReward(puzzle.FindStage(puzzle.GetStageName(i)));
    setDocumentProvider(nullptr);
    return 0;
}
