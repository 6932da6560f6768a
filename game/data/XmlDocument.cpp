#include "game/data/XmlDocument.h"

#include <cstdio>

#include "game/data/Documents.h"
#include "kiln/src/resource/XmlText.h"

const TiXmlElement* openDocumentRoot(const std::string& id, TiXmlDocument& doc) {
    std::string text;
    if (!readDocument(id, text)) return nullptr;
    if (!kiln::parseXmlText(doc, text)) {
        std::fputs("error: can't parse params document\n", stdout);
        return nullptr;
    }
    const TiXmlElement* root = doc.FirstChildElement("document");
    if (!root) std::fputs("FAILED: can't find <document>\n", stdout);
    return root;
}

int intAttribute(const TiXmlElement* element, const char* name, int fallback) {
    int value = fallback;
    if (element->QueryIntAttribute(name, &value) != TIXML_SUCCESS) return fallback;
    return value;
}

std::string textAttribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}
