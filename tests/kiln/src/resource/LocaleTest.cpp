// The locale text set: its byte layout, the reader's refusals and the lookups.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/LocaleSet.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using kiln::LocaleManager;

// Builds set bytes by hand, big-endian, independently of the writer.
struct SetBytes {
    std::vector<uint8_t> bytes;
    SetBytes& i32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(u >> shift));
        return *this;
    }
    SetBytes& str(std::string_view s) {
        bytes.push_back(static_cast<uint8_t>(s.size() >> 8));
        bytes.push_back(static_cast<uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    SetBytes& raw(std::initializer_list<uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
};

// Two languages; keys 0 greeting, 1 farewell, 2 only_en, 3 dup, 4 broken.
std::vector<uint8_t> twoLanguageSet() {
    SetBytes s;
    s.i32(2).str("English").str("Deutsch");
    s.i32(5).str("greeting").str("farewell").str("only_en").str("dup").str("broken");
    s.str("English").i32(6);
    s.i32(0).str("Hello|wide|world");
    s.i32(1).str("Bye \xF0\x9F\x8E\xB2");  // U+1F3B2, beyond the basic plane
    s.i32(2).str("just English");
    s.i32(3).str("first");
    s.i32(3).str("second");
    s.i32(4).str(
        "ab\xFF"
        "cd");
    s.str("Deutsch").i32(2);
    s.i32(0).str("Hallo");
    s.i32(1).str(
        "Tsch\xC3\xBC"
        "ss");
    return s.bytes;
}

bool load(LocaleManager& locale, const std::vector<uint8_t>& bytes) {
    return locale.loadFromMemory(bytes.data(), bytes.size());
}

std::string runFolder() {
    return buildpaths::runDir();
}

}  // namespace

TEST(LocaleSetFormat, ByteLayoutIsBigEndianBothWays) {
    const std::string longText(300, 'a');  // length 0x012C: the high byte is not zero
    std::vector<uint8_t> expected = SetBytes()
                                        .raw({0, 0, 0, 1, 0, 2, 'E', 'n'})
                                        .raw({0, 0, 0, 2, 0, 1, 'k', 0, 1, 'l'})
                                        .raw({0, 2, 'E', 'n', 0, 0, 0, 2})
                                        .raw({0, 0, 0, 1, 0, 1, 'v'})
                                        .raw({0, 0, 0, 0, 0x01, 0x2C})
                                        .bytes;
    expected.insert(expected.end(), longText.begin(), longText.end());
    kiln::LocaleSetData set;
    set.languages = {"En"};
    set.keys = {"k", "l"};
    set.blocks = {{"En", {{1, "v"}, {0, longText}}}};

    std::vector<uint8_t> written;
    std::string error;
    ASSERT_TRUE(kiln::writeLocaleSet(set, written, error)) << error;
    EXPECT_EQ(written, expected);

    kiln::LocaleSetData read;
    ASSERT_TRUE(kiln::readLocaleSet(expected.data(), expected.size(), read, error)) << error;
    EXPECT_EQ(read, set);
}

TEST(LocaleSetFormat, WriterRefusesWhatTheFormatCannotHold) {
    std::vector<uint8_t> out;
    std::string error;
    kiln::LocaleSetData set;
    set.languages = {"En"};
    set.keys = {"k"};

    set.blocks = {};
    EXPECT_FALSE(kiln::writeLocaleSet(set, out, error));  // no block for the language
    set.blocks = {{"En", {{1, "v"}}}};
    EXPECT_FALSE(kiln::writeLocaleSet(set, out, error));  // key index past the keys
    set.blocks = {{"En", {{0, std::string(kiln::kLocaleStringMax + 1, 'x')}}}};
    EXPECT_FALSE(kiln::writeLocaleSet(set, out, error));
    EXPECT_TRUE(out.empty());
    set.blocks = {{"En", {{0, std::string(kiln::kLocaleStringMax, 'x')}}}};
    EXPECT_TRUE(kiln::writeLocaleSet(set, out, error)) << error;
}

TEST(LocaleManager, LooksUpTextsOfTheSelectedLanguage) {
    LocaleManager locale;
    ASSERT_TRUE(load(locale, twoLanguageSet()));
    EXPECT_EQ(locale.getLanguageNames(), (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_EQ(locale.getKeys().size(), 5u);

    // The first language is current before any selection.
    EXPECT_EQ(locale.getCurrentLanguage(), 0);
    EXPECT_EQ(locale.getTextUtf8("greeting"), "Hello\nwide\nworld");
    EXPECT_EQ(locale.getTextUtf8("dup"), "second");
    EXPECT_EQ(locale.getText("farewell"), u"Bye \U0001F3B2");
    EXPECT_EQ(locale.getText("farewell").size(), 6u);  // a surrogate pair
    EXPECT_EQ(locale.getTextUtf8("nope"), "Not_Found:nope");
    EXPECT_EQ(locale.getText("nope"), u"Not_Found:nope");

    EXPECT_TRUE(locale.selectLanguage("DEUTSCH"));
    EXPECT_EQ(locale.getCurrentLanguage(), 1);
    EXPECT_EQ(locale.getSelectedLanguageName(), "deutsch");
    EXPECT_EQ(locale.getText("farewell"), u"Tsch\u00FCss");
    EXPECT_EQ(locale.getTextUtf8("only_en"), "Not_Found:only_en");

    EXPECT_FALSE(locale.selectLanguage("Klingon"));
    EXPECT_EQ(locale.getCurrentLanguage(), 1);
    EXPECT_EQ(locale.getSelectedLanguageName(), "deutsch");

    ASSERT_TRUE(locale.selectLanguage("english"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(locale.getText("broken"), u"ab");  // the part before the bad byte
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[FATAL_ERROR] LocaleManager::getText()"), std::string::npos);
}

TEST(LocaleManager, NoLanguageMeansKeysOnlyAndNoTexts) {
    for (const int32_t count : {0, -1, INT32_MIN}) {
        LocaleManager locale;
        ASSERT_TRUE(load(locale, SetBytes().i32(count).i32(2).str("a").str("b").bytes)) << count;
        EXPECT_EQ(locale.getKeys(), (std::vector<std::string>{"a", "b"}));
        EXPECT_TRUE(locale.getLanguageNames().empty());
        EXPECT_FALSE(locale.selectLanguage("English"));
        EXPECT_EQ(locale.getText("a"), u"Not_Found:a");
    }
}

// "A read past the end of the data gives 0 ... so a truncated file ends the
// loops quietly": every text read before the end is kept.
TEST(LocaleManager, ASetCutAnywhereKeepsEveryTextReadBeforeTheCut) {
    const std::vector<uint8_t> good = twoLanguageSet();
    kiln::LocaleSetData whole;
    std::string error;
    ASSERT_TRUE(kiln::readLocaleSet(good.data(), good.size(), whole, error)) << error;

    const auto isPrefix = [](const auto& part, const auto& all) {
        return part.size() <= all.size() && std::equal(part.begin(), part.end(), all.begin());
    };
    for (size_t length = 0; length < good.size(); ++length) {
        kiln::LocaleSetData cut;
        EXPECT_FALSE(kiln::readLocaleSet(good.data(), length, cut, error)) << length;
        EXPECT_NE(error.find("at byte"), std::string::npos) << error;
        ASSERT_EQ(cut.blocks.size(), cut.languages.size()) << length;
        EXPECT_TRUE(isPrefix(cut.languages, whole.languages)) << length;
        EXPECT_TRUE(isPrefix(cut.keys, whole.keys)) << length;
        for (size_t language = 0; language < cut.blocks.size(); ++language)
            EXPECT_TRUE(isPrefix(cut.blocks[language].entries, whole.blocks[language].entries)) << length;
    }

    // Cut inside the last text: English is whole, German has its first text.
    LocaleManager locale;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(locale.loadFromMemory(good.data(), good.size() - 2));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("[WARNING] LocaleManager::load() The locale text set ends early (text runs past the end", 0),
              0u)
        << out;
    EXPECT_EQ(locale.getText("farewell"), u"Bye \U0001F3B2");
    EXPECT_EQ(locale.getTextUtf8("dup"), "second");
    ASSERT_TRUE(locale.selectLanguage("deutsch"));
    EXPECT_EQ(locale.getTextUtf8("greeting"), "Hallo");
    EXPECT_EQ(locale.getTextUtf8("farewell"), "Not_Found:farewell");
}

TEST(LocaleManager, CountsAndLengthsNeverReachPastTheData) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> languages;
        std::vector<std::string> keys;
        std::string textOfK;  // in the first language
    };
    const Case cases[] = {
        {"language count beyond the data", SetBytes().i32(INT32_MAX).str("En").bytes, {"En"}, {}, "Not_Found:k"},
        {"key count beyond the data", SetBytes().i32(0).i32(0x40000000).str("k").bytes, {}, {"k"}, "Not_Found:k"},
        {"entry count beyond the data",
         SetBytes().i32(1).str("En").i32(1).str("k").str("En").i32(1000).i32(0).str("v").bytes,
         {"En"},
         {"k"},
         "v"},
        {"negative string length ends the set",
         SetBytes().i32(1).str("En").i32(2).str("k").raw({0x80, 0x00}).str("x").bytes,
         {"En"},
         {"k"},
         "Not_Found:k"},
        {"string past the end", SetBytes().i32(1).raw({0x7F, 0xFF}).str("En").bytes, {}, {}, "Not_Found:k"},
    };
    for (const Case& c : cases) {
        LocaleManager locale;
        testing::internal::CaptureStdout();
        locale.loadFromMemory(c.bytes.data(), c.bytes.size());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[WARNING] LocaleManager::load() The locale text set ends early"), std::string::npos)
            << c.what << ": " << out;
        EXPECT_EQ(locale.getLanguageNames(), c.languages) << c.what;
        EXPECT_EQ(locale.getKeys(), c.keys) << c.what;
        EXPECT_EQ(locale.getTextUtf8("k"), c.textOfK) << c.what;
    }
}

TEST(LocaleManager, TextsForKeysOutsideTheKeysArePassedOver) {
    for (const int32_t bad : {1, -1, INT32_MAX}) {
        const auto bytes =
            SetBytes().i32(1).str("En").i32(1).str("k").str("En").i32(3).i32(0).str("a").i32(bad).str("x").i32(0).str(
                "b");
        LocaleManager locale;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(load(locale, bytes.bytes));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(
            out.rfind("[WARNING] LocaleManager::load() Passed over 1 texts whose key index is outside the keys", 0), 0u)
            << out;
        EXPECT_EQ(locale.getTextUtf8("k"), "b") << bad;
    }
}

TEST(LocaleManager, ALoadReplacesTheOldSet) {
    LocaleManager locale;
    ASSERT_TRUE(load(locale, twoLanguageSet()));
    ASSERT_TRUE(locale.selectLanguage("Deutsch"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(load(locale, {}));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(locale.getLanguageNames().empty());
    EXPECT_TRUE(locale.getKeys().empty());
    EXPECT_EQ(locale.getTextUtf8("greeting"), "Not_Found:greeting");

    ASSERT_TRUE(
        load(locale, SetBytes().i32(1).str("En").i32(1).str("greeting").str("En").i32(1).i32(0).str("Hi").bytes));
    EXPECT_EQ(locale.getTextUtf8("greeting"), "Hi");

    // Bytes after the last block are not part of the set.
    std::vector<uint8_t> trailing = twoLanguageSet();
    trailing.insert(trailing.end(), {1, 2, 3});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(load(locale, trailing));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(LocaleManager, MissingSetLoadsNothing) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd here(dir.path());
    LocaleManager locale;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(locale.load("locales/QLX_2.1"));
    // The resource lookup reports the missing file; the locale adds nothing of its own.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("[FATAL_ERROR] Can't locate resource 'locales/QLX_2.1'", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(locale.getText("window_name"), u"Not_Found:window_name");
}

TEST(LocaleManager, SingletonIsFreshAfterRelease) {
    const std::vector<uint8_t> bytes = twoLanguageSet();
    ASSERT_TRUE(LocaleManager::getInstance().loadFromMemory(bytes.data(), bytes.size()));
    LocaleManager::release();
    EXPECT_TRUE(LocaleManager::getInstance().getLanguageNames().empty());
    LocaleManager::release();
}

TEST(LocaleIni, GivesAPlainFolderNameOrEnglish) {
    const std::string tooLong(256, 'a');
    const struct {
        std::string_view text;
        const char* expected;
    } cases[] = {
        {"English", "English"},
        {"Deutsch\r\n", "Deutsch"},
        {" \tPortugu\xC3\xAAs Brasil \n", "Portugu\xC3\xAAs Brasil"},
        {"", "English"},
        {" \r\n", "English"},
        {"..", "English"},
        {".", "English"},
        {"../../etc", "English"},
        {"a..b", "English"},
        {"sub/folder", "English"},
        {"/abs", "English"},
        {"C:\\Windows", "English"},
        {std::string_view("Eng\0lish", 8), "English"},
        {"Eng\nlish", "English"},
        {tooLong, "English"},
    };
    for (const auto& c : cases) EXPECT_EQ(kiln::languageFromLocaleIni(c.text), c.expected) << c.text;
    EXPECT_EQ(kiln::languageFromLocaleIni(std::string(255, 'a')), std::string(255, 'a'));
}

TEST(ShippedLocale, EnglishHasTheTextsOfTheShell) {
    ASSERT_FALSE(runFolder().empty());
    testsupport::ScopedCwd here(runFolder());
    LocaleManager locale;
    ASSERT_TRUE(locale.load("locales/QLX_2.1"));
    const std::string language = kiln::languageFromLocaleIni(testsupport::readFile("locale.ini"));
    EXPECT_EQ(language, "English");
    ASSERT_TRUE(locale.selectLanguage(language));
    for (const char* key : {"window_name", "no_sound_note", "screen_resolution", "screen_position"}) {
        const std::u16string text = locale.getText(key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.find(u"Not_Found:"), std::u16string::npos) << key;
    }
    EXPECT_NE(locale.getTextUtf8("screen_resolution").find('\n'), std::string::npos);
}
