#pragma once
// Parsing XML text with TinyXML safely.
//
// TinyXML steps over a whole UTF-8 sequence at once, so a text that ends in
// the middle of one sends it up to three bytes past the terminating NUL, and
// from there on through whatever memory follows. Every XML text of the
// program is therefore parsed through parseXmlText, which hands TinyXML a
// copy followed by enough NUL bytes to stop it.

#include <string_view>

class TiXmlDocument;

namespace kiln {

// Parses `text` (up to its first NUL byte) into `document`; answers whether
// it parsed without an error.
bool parseXmlText(TiXmlDocument& document, std::string_view text);

}  // namespace kiln
