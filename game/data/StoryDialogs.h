#pragma once
// The conversations shown before and after each totem's part of the story,
// read once at start from "story_dialogs":
//   <document>
//     <totem name="purple">
//       <dialog position="before">
//         <speech character="mira_1" text="dialog_purple_before_1"/>
//       </dialog>
//       <dialog position="after"> ... </dialog>
//     </totem>
//   </document>
// Every "before" dialog of a totem adds its speeches to the totem's before
// list in document order; any other position adds them to its after list.

#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "kiln/src/app/Singleton.h"

struct DialogSpeech {
    int32_t speaker = 0;  // 0 "mira_1", 1 "mira_2", 2 "orrik", 3 "valdor"
    std::u16string text;  // the locale text of the speech's key
};

struct TotemDialogs {
    std::vector<DialogSpeech> before;
    std::vector<DialogSpeech> after;
};

class CStoryDialogs : public kiln::Singleton<CStoryDialogs> {
public:
    // Reads the document's totems; messages go to the standard output. A
    // totem already read keeps its first entry.
    void Load(const std::string& documentId);

    // Totem index 0 blue, 1 green, 2 orange, 3 purple, 4 red, 5 white,
    // 6 yellow; null when the document gave that totem no dialogs.
    const TotemDialogs* FindTotem(int16_t totem) const;

    // The totem index of a colour name, the speaker index of a character
    // name; -1 for other names.
    static int TotemIndex(const std::string& colour);
    static int SpeakerIndex(const std::string& character);

private:
    friend class kiln::Singleton<CStoryDialogs>;
    CStoryDialogs() = default;

    std::map<int16_t, TotemDialogs> totems_;
};
