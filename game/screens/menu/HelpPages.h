#pragma once
// The help book's pages as the "help_pages" document lays them out: under the
// root "document", every element from the first "page" on is a page, and its
// "text" and "image" children are the items shown on it, placed in reference
// pixels from the golden frame's top-left corner.
//
// The reading is lenient: integer attributes read like the C library's atoi
// (a value without digits is 0) and the text scale like atof. A document
// that does not parse, or has no "document" root, has no pages; one whose
// root holds no "page" prints "FAILED: can't find any <stage>\n" on the
// standard output every time it is read.
//
// Pure functions of the document's text, safe on any thread.

#include <cstdint>
#include <string>
#include <vector>

// Alignment flags of a page text, as the labels take them.
enum HelpAlignFlags : int16_t {
    kHelpAlignLeft = 1,
    kHelpAlignRight = 2,
    kHelpAlignTop = 4,
    kHelpAlignBottom = 8,
    kHelpAlignCenter = 16,
    kHelpAlignMiddle = 32,
};

struct HelpText {
    int x = 0, y = 0, width = 0, height = 0;
    float scale = 1.0f;  // never 0: a scale of 0 reads as 1
    int16_t alignment = kHelpAlignLeft | kHelpAlignTop;
    std::string font;
    // The locale key shown; the font's name when the element has no "text".
    std::string textKey;
};

struct HelpImage {
    int x = 0, y = 0;
    std::string file;  // a picture of "help_images_atlas"; never empty
};

// The items of one page in document order; images without a "file", or
// with an empty one, are left out.
struct HelpPage {
    std::vector<HelpText> texts;
    std::vector<HelpImage> images;
};

// The number of pages of the document.
unsigned countHelpPages(const std::string& document);
// Page `number` (from 1): the first page element whose "number" is that;
// empty when there is none.
HelpPage readHelpPage(const std::string& document, unsigned number);

// The lenient readers: leading blanks, an optional sign and the digits up
// to the first other character; 0 without digits or without a value.
int lenientInt(const char* value);
float lenientReal(const char* value);
// The flags of "halign" and "valign" (either may be null): left 1, right 2,
// center 16; top 4, middle 32, bottom 8; an unknown word adds no flag.
int16_t helpTextAlignment(const char* halign, const char* valign);
