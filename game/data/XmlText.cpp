#include "game/data/XmlText.h"

#include <tinyxml.h>

bool parseXmlText(const std::string& text, TiXmlDocument& document) {
    // A UTF-8 lead byte announces at most 4 bytes; one step from the last byte
    // of the text reaches at most 3 bytes past the first terminator.
    std::string padded = text;
    padded.append(16, '\0');
    document.Parse(padded.c_str());
    return !document.Error();
}
