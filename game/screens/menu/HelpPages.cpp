/*
 * Turns the help document's XML into a page count and plain item structs. Both public readers
 * parse the whole text again on each call and start from firstPage, so nothing is cached and no
 * element pointer outlives the call. Missing attributes fall back to defaults instead of failing
 * the page.
 */
#include "game/screens/menu/HelpPages.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The first "page" under the root "document", or null; prints the line a
// document without pages gets.
const TiXmlElement* firstPage(TiXmlDocument& xml, const std::string& document) {
    // Parsed into the caller's document because the returned element belongs to its tree and dies
    // with it.
    xml.Parse(document.c_str());
    if (xml.Error()) return nullptr;
    const TiXmlElement* root = xml.FirstChildElement("document");
    if (!root) return nullptr;
    const TiXmlElement* page = root->FirstChildElement("page");
    if (!page) std::printf("FAILED: can't find any <stage>\n");
    return page;
}

int intOf(const TiXmlElement* element, const char* name) {
    return lenientInt(element->Attribute(name));
}

std::string textOf(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

HelpText readText(const TiXmlElement* element) {
    HelpText text;
    text.x = intOf(element, "x");
    text.y = intOf(element, "y");
    text.width = intOf(element, "width");
    text.height = intOf(element, "height");
    if (const char* scale = element->Attribute("scale")) text.scale = lenientReal(scale);
    // lenientReal gives 0 for text without digits, so this catches scale="abc" as well as a
    // written 0.
    if (text.scale == 0.0f) text.scale = 1.0f;
    const char* halign = element->Attribute("halign");
    const char* valign = element->Attribute("valign");
    // The defaults replace missing attributes only: halign="middle" is present but unknown, and
    // leaves just the vertical flag.
    text.alignment = helpTextAlignment(halign ? halign : "left", valign ? valign : "top");
    text.font = textOf(element, "font");
    // Presence decides, not content: text="" keeps an empty key and does not fall back to the
    // font.
    text.textKey = element->Attribute("text") ? textOf(element, "text") : text.font;
    return text;
}

bool equals(const char* value, const char* word) {
    return value && std::strcmp(value, word) == 0;
}

}  // namespace

int lenientInt(const char* value) {
    if (!value) return 0;
    const long number = std::strtol(value, nullptr, 10);
    // Where long is wider than int, the clamp keeps the cast in range: "3000000000" becomes
    // 2147483647.
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

float lenientReal(const char* value) {
    return value ? static_cast<float>(std::strtod(value, nullptr)) : 0.0f;
}

int16_t helpTextAlignment(const char* halign, const char* valign) {
    int16_t flags = 0;
    if (equals(halign, "left")) flags |= kHelpAlignLeft;
    if (equals(halign, "right")) flags |= kHelpAlignRight;
    if (equals(halign, "center")) flags |= kHelpAlignCenter;
    if (equals(valign, "top")) flags |= kHelpAlignTop;
    if (equals(valign, "middle")) flags |= kHelpAlignMiddle;
    if (equals(valign, "bottom")) flags |= kHelpAlignBottom;
    return flags;
}

unsigned countHelpPages(const std::string& document) {
    TiXmlDocument xml;
    unsigned count = 0;
    for (const TiXmlElement* page = firstPage(xml, document); page; page = page->NextSiblingElement()) ++count;
    return count;
}

HelpPage readHelpPage(const std::string& document, unsigned number) {
    TiXmlDocument xml;
    const TiXmlElement* page = firstPage(xml, document);
    // The attribute must be present, or a page without a number would read as 0 and match a
    // request for page 0.
    while (page && !(page->Attribute("number") && static_cast<unsigned>(intOf(page, "number")) == number))
        page = page->NextSiblingElement();
    HelpPage items;
    if (!page) return items;
    for (const TiXmlElement* item = page->FirstChildElement(); item; item = item->NextSiblingElement()) {
        if (equals(item->Value(), "text")) {
            items.texts.push_back(readText(item));
        } else if (equals(item->Value(), "image") && !textOf(item, "file").empty()) {
            items.images.push_back({intOf(item, "x"), intOf(item, "y"), textOf(item, "file")});
        }
    }
    return items;
}
