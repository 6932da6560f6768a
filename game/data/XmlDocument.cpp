#include "game/data/XmlDocument.h"

#include <cstdio>

#include "game/data/Documents.h"

const TiXmlElement* openDocumentRoot(const std::string& id, TiXmlDocument& doc) {
    std::string text;
    if (!readDocument(id, text)) return nullptr;
    // The XML library steps over a whole UTF-8 sequence by its lead byte
    // without looking for the end of the text, so a sequence cut off at the
    // end would take it past the terminator. Zero bytes behind the text keep
    // every such step inside the buffer, where it then finds the end.
    text.append(8, '\0');
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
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
