#include "game/data/StoryDialogs.h"

#include <cstdio>

#include <tinyxml.h>

#include "game/data/Services.h"
#include "game/data/XmlDocument.h"

namespace {

int indexOf(const std::string& name, std::initializer_list<const char*> names) {
    int index = 0;
    for (const char* candidate : names) {
        if (name == candidate) return index;
        ++index;
    }
    return -1;
}

}  // namespace

int CStoryDialogs::TotemIndex(const std::string& colour) {
    return indexOf(colour, {"blue", "green", "orange", "purple", "red", "white", "yellow"});
}

int CStoryDialogs::SpeakerIndex(const std::string& character) {
    return indexOf(character, {"mira_1", "mira_2", "orrik", "valdor"});
}

const TotemDialogs* CStoryDialogs::FindTotem(int16_t totem) const {
    auto it = totems_.find(totem);
    return it == totems_.end() ? nullptr : &it->second;
}

void CStoryDialogs::Load(const std::string& documentId) {
    TiXmlDocument doc;
    const TiXmlElement* root = openDocumentRoot(documentId, doc);
    if (!root) return;

    const TiXmlElement* totemElement = root->FirstChildElement("totem");
    if (!totemElement) {
        std::fputs("FAILED: can't find any totem", stdout);
        return;
    }
    for (; totemElement; totemElement = totemElement->NextSiblingElement()) {
        const std::string colour = textAttribute(totemElement, "name");
        const int totem = TotemIndex(colour);
        const TiXmlElement* dialog = totemElement->FirstChildElement("dialog");
        if (!dialog) {
            std::fputs("FAILED: can't find any dialog", stdout);
            return;
        }
        TotemDialogs lists;
        for (; dialog; dialog = dialog->NextSiblingElement()) {
            const TiXmlElement* speech = dialog->FirstChildElement("speech");
            if (!speech) {
                std::fputs("FAILED: can't find any speech", stdout);
                return;
            }
            const bool before = textAttribute(dialog, "position") == "before";
            for (; speech; speech = speech->NextSiblingElement()) {
                const std::string character = textAttribute(speech, "character");
                const int speaker = SpeakerIndex(character);
                const char* key = speech->Attribute("text");
                if (speaker < 0 || !key) {
                    std::printf("FAILED: bad <speech character='%s'> of totem '%s'\n", character.c_str(),
                                colour.c_str());
                    continue;
                }
                (before ? lists.before : lists.after).push_back(DialogSpeech{speaker, localeText(key)});
            }
        }
        if (totem < 0) {
            std::printf("FAILED: unknown totem '%s'\n", colour.c_str());
            continue;
        }
        totems_.emplace(static_cast<int16_t>(totem), std::move(lists));
    }
}
