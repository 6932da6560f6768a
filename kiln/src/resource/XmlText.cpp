#include "kiln/src/resource/XmlText.h"

#include <tinyxml.h>

#include <string>

namespace kiln {
namespace {

// More than the longest UTF-8 sequence TinyXML steps over.
constexpr size_t kPadding = 8;

}  // namespace

bool parseXmlText(TiXmlDocument& document, std::string_view text) {
    const size_t end = text.find('\0');
    std::string padded(text.substr(0, end));
    padded.append(kPadding, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

}  // namespace kiln
