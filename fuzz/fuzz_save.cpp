// The profile's save reader. Input: one mode byte, then the bytes. An even
// mode byte takes the bytes as the decrypted document (they are encrypted
// first, so the whole reader runs); an odd one takes them as the raw file.
// A load that succeeds must give a document that loads back to itself, and
// the bytes read as a saved name must survive a round trip. Nothing may fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/data/Documents.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/SaveFile.h"
#include "kiln/src/app/Log.h"

namespace {

const char* documentText(const std::string& id) {
    if (id == "game_story_mod" || id == "game_story_mod_hard")
        return "<document><options/><stage name='purple'><level name='1'><params roundmode='ice'/></level>"
               "<level name='2'/></stage><stage name='green'><level name='1'/></stage></document>";
    if (id == "game_quest_mod")
        return "<document><win_prize coins='1' experience='2'/><path name='alpha'><step name='1'/><step name='2'/>"
               "</path><path name='delta'><step name='1'/></path></document>";
    if (id == "game_puzzle_mod")
        return "<document><stage name='s1'><level name='1'/><reward name='gem' chance='5'/></stage></document>";
    if (id == "rank_experience") return "<document><rank idx='1' exp='10' zlevel='2'/></document>";
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char appdata[] = "/tmp/g4-fuzz-save-XXXXXX";
    if (mkdtemp(appdata)) setenv("APPDATA", appdata, 1);
    // Every damaged input logs a line: keep them out of the log page and the output.
    kiln::Log::getInstance().close();
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    setDocumentProvider([](const std::string& id, std::string& text) {
        const char* found = documentText(id);
        if (found) text = found;
        return found != nullptr;
    });
    CQuestStore::getInstance().Load("game_quest_mod");
    CPuzzleStore::getInstance().Load("game_puzzle_mod");
    CPlayerProfile::getInstance(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CPlayerProfile* profile = &CPlayerProfile::getInstance(0);
    const bool raw = (data[0] & 1) != 0;
    if (profile->LoadFromFileBytes(raw ? bytes : savefile::encrypt(bytes))) {
        const Json::Value first = profile->BuildDocument();
        if (!profile->LoadDocument(first)) std::abort();
        if (profile->BuildDocument() != first) std::abort();
    }

    const std::u16string name = CPlayerProfile::DecodeName(bytes);
    if (CPlayerProfile::DecodeName(CPlayerProfile::EncodeName(name)) != name) std::abort();
    return 0;
}
