// The help pages document read without a device: which elements count as
// pages, when the "FAILED" line is printed, how pages are found by number,
// and the lenient reading of the text and image attributes. Also checks the
// shipped document: every page it names is there, and every text key, font
// and picture it uses exists.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "game/screens/menu/HelpPages.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr const char* kFailed = "FAILED: can't find any <stage>\n";

// Counts and reads page 1 of `document` with standard output captured, and
// answers what both printed.
std::string printedWhileReading(const std::string& document, unsigned& count) {
    testsupport::CapturedOutput output;
    count = countHelpPages(document);
    static_cast<void>(readHelpPage(document, 1));
    return output.text();
}

std::string lines(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first column of "key<sep>..." lines (comments and blank lines skipped).
std::set<std::string> keysOf(const std::string& path, char separator) {
    std::set<std::string> keys;
    std::istringstream text(lines(path));
    std::string line;
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == '#') continue;
        keys.insert(line.substr(0, line.find(separator)));
    }
    return keys;
}

}  // namespace

TEST(HelpPages, CountsEveryElementFromTheFirstPageAndTellsWhenThereIsNone) {
    struct Row {
        const char* document;
        unsigned count;
        bool failed;
    };
    const Row rows[] = {
        {"", 0, false},
        {"<document><page number='1'>", 0, false},                      // not well formed
        {"<book><page number='1'/></book>", 0, false},                  // no "document" root
        {"<document/>", 0, true},                                       // no page at all
        {"<document><intro/><note/></document>", 0, true},              // no page at all
        {"<document><page number='1'/></document>", 1, false},          // one page
        {"<document><intro/><page/><x/><page/></document>", 3, false},  // all from the first page on
    };
    for (const Row& row : rows) {
        unsigned count = 99;
        const std::string printed = printedWhileReading(row.document, count);
        EXPECT_EQ(count, row.count) << row.document;
        // Printed by the count and again by the page build.
        EXPECT_EQ(printed, row.failed ? std::string(kFailed) + kFailed : "") << row.document;
    }
}

TEST(HelpPages, FindsPagesByTheirNumberNotTheirPlace) {
    const std::string document =
        "<document><page number='2'><text font='b'/></page><page number=' 1st'><text font='a'/></page>"
        "<page><text font='none'/></page><page number='2'><text font='c'/></page>"
        "<page number='-1'><text font='minus'/></page></document>";
    struct Row {
        unsigned number;
        const char* font;  // of the page's one text; null: an empty page
    };
    for (const Row row : {Row{1, "a"}, Row{2, "b"}, Row{3, nullptr}, Row{0, nullptr}, Row{UINT_MAX, "minus"}}) {
        const HelpPage page = readHelpPage(document, row.number);
        if (!row.font) {
            EXPECT_TRUE(page.texts.empty()) << row.number;
            continue;
        }
        ASSERT_EQ(page.texts.size(), 1u) << row.number;
        EXPECT_EQ(page.texts[0].font, row.font) << row.number;
    }
}

TEST(HelpPages, ReadsTextsLenientlyWithTheirDefaults) {
    struct Row {
        const char* attributes;
        HelpText expected;
    };
    const Row rows[] = {
        {"font='f' text='k'", {0, 0, 0, 0, 1.0f, 5, "f", "k"}},
        {"font='f' text='k' x=' 12px' y='+7' width='abc' height='-3'", {12, 7, 0, -3, 1.0f, 5, "f", "k"}},
        {"font='f' scale='0'", {0, 0, 0, 0, 1.0f, 5, "f", "f"}},
        {"font='f' scale='none'", {0, 0, 0, 0, 1.0f, 5, "f", "f"}},
        {"font='f' scale=' 0.5x'", {0, 0, 0, 0, 0.5f, 5, "f", "f"}},
        {"font='f' halign='center' valign='middle'", {0, 0, 0, 0, 1.0f, 48, "f", "f"}},
        {"font='f' halign='right' valign='bottom'", {0, 0, 0, 0, 1.0f, 10, "f", "f"}},
        {"font='f' halign='justify' valign='top'", {0, 0, 0, 0, 1.0f, 4, "f", "f"}},
        {"font='f' halign='left' valign='Middle'", {0, 0, 0, 0, 1.0f, 1, "f", "f"}},
    };
    for (const Row& row : rows) {
        const std::string document =
            std::string("<document><page number='1'><text ") + row.attributes + "/></page></document>";
        const HelpPage page = readHelpPage(document, 1);
        ASSERT_EQ(page.texts.size(), 1u) << row.attributes;
        const HelpText& t = page.texts[0];
        const HelpText& e = row.expected;
        EXPECT_EQ(std::make_tuple(t.x, t.y, t.width, t.height, t.scale, t.alignment, t.font, t.textKey),
                  std::make_tuple(e.x, e.y, e.width, e.height, e.scale, e.alignment, e.font, e.textKey))
            << row.attributes;
    }
}

TEST(HelpPages, KeepsTextsAndImagesInOrderAndIgnoresEverythingElse) {
    const HelpPage page = readHelpPage(
        "<document><page number='1'>words<image x='5' y='x9' file='a.png'/><text font='one'/><box/>"
        "<image x='1'/><!-- note --><text font='two'/><image file=''/><image file='b.png'/></page></document>",
        1);
    ASSERT_EQ(page.texts.size(), 2u);
    EXPECT_EQ(page.texts[0].font, "one");
    EXPECT_EQ(page.texts[1].font, "two");
    ASSERT_EQ(page.images.size(), 2u);  // the images without a file add nothing
    EXPECT_EQ(std::make_tuple(page.images[0].x, page.images[0].y, page.images[0].file), std::make_tuple(5, 0, "a.png"));
    EXPECT_EQ(std::make_tuple(page.images[1].x, page.images[1].y, page.images[1].file), std::make_tuple(0, 0, "b.png"));
}

TEST(HelpPages, LenientIntegersReadLikeAtoi) {
    struct Row {
        const char* text;
        int value;
    };
    for (const Row row : {Row{nullptr, 0}, Row{"", 0}, Row{"  42", 42}, Row{"-7x", -7}, Row{"+3", 3}, Row{"x5", 0},
                          Row{"4 2", 4}, Row{"99999999999", INT_MAX}, Row{"-99999999999", INT_MIN}})
        EXPECT_EQ(lenientInt(row.text), row.value) << (row.text ? row.text : "null");
}

TEST(HelpPages, TheShippedPagesRunFromOneAndUseOnlyKnownTextsFontsAndPictures) {
    const std::string document = lines(buildpaths::contentDir() + "/files/store/help_pages.xml");
    const std::set<std::string> texts = keysOf(buildpaths::contentDir() + "/locale/English.txt", '\t');
    const std::set<std::string> fonts = keysOf(buildpaths::contentDir() + "/fonts/fonts.txt", ' ');
    const std::set<std::string> pictures = keysOf(buildpaths::runDir() + "/textures/help_images.txt", ',');
    const unsigned count = countHelpPages(document);
    ASSERT_GT(count, 1u);
    for (unsigned number = 1; number <= count; ++number) {
        const HelpPage page = readHelpPage(document, number);
        EXPECT_FALSE(page.texts.empty()) << "page " << number << " is missing or empty";
        for (const HelpText& text : page.texts) {
            EXPECT_TRUE(texts.count(text.textKey)) << "page " << number << ": no text " << text.textKey;
            EXPECT_TRUE(fonts.count(text.font)) << "page " << number << ": no font " << text.font;
        }
        for (const HelpImage& image : page.images)
            EXPECT_TRUE(pictures.count(image.file)) << "page " << number << ": no picture " << image.file;
    }
}
