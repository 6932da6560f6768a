#pragma once
// Parsing document text with TinyXML.
//
// TinyXML (2.6) advances over a UTF-8 sequence by the length its lead byte
// announces, without looking at the bytes it skips: a sequence cut short by
// the end of the text carries it past the terminating zero and it reads on
// beyond the buffer. parseXmlText parses a copy of the text followed by a run
// of zero bytes, so such a step lands on a terminator.

#include <string>

class TiXmlDocument;

// Parses `text` (up to its first zero byte) into `document`; false when it
// is not well-formed XML.
bool parseXmlText(const std::string& text, TiXmlDocument& document);
