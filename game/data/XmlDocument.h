#pragma once
// Opening an XML document of the game data by its resource id.

#include <string>

#include <tinyxml.h>

// Reads document `id` (readDocument) and parses it into `doc`. Answers its
// root `document` element, or null after printing to the standard output
// "error: can't parse params document\n" (not XML) or
// "FAILED: can't find <document>\n" (no such root). A document that cannot
// be read at all answers null with the provider's own report.
const TiXmlElement* openDocumentRoot(const std::string& id, TiXmlDocument& doc);

// An int attribute: `fallback` when it is missing or not a number.
int intAttribute(const TiXmlElement* element, const char* name, int fallback);

// A text attribute: empty when missing.
std::string textAttribute(const TiXmlElement* element, const char* name);
