/*
 * Checks how a content manager turns resource names into bytes and how it keeps the objects made
 * from them. The tests write loose files or an archive into a temporary folder, point a manager at
 * it through the working folder or the constructor, and compare both the answers and the exact log
 * lines. Objects are then looked up by name and cache number, with sounds made through hooks that
 * the test supplies. Files must exist before the manager looks for them, and output capture must
 * begin before the call whose log is checked.
 */
#include <sys/stat.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <string>

#include "kiln/src/resource/ContentManager.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/support/TestSupport.h"

using kiln::ContentManager;
using kiln::ResourceData;
using resourcetest::CapturedOutput;
using resourcetest::ScopedCwd;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The length comes from size() and not from a terminator, so zero bytes survive. Null data gives
// an empty string, the same as an empty file would; isValid() tells the two apart.
std::string contentOf(ResourceData& data) {
    const uint8_t* bytes = data.data();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(data.size())) : std::string();
}

}  // namespace

TEST(ContentManager, NamesResolveToLooseFiles) {
    TempDir dir;
    writeFile(dir.file("xml/intro.xml"), "INTRO");
    writeFile(dir.file("xml/menu_b.xml"), "B");
    writeFile(dir.file("xml/menu_a.xml"), "A");
    // In byte order "Menu_c.xml" comes before "menu_a.xml", as 'M' is 0x4D and 'm' is 0x6D.
    // "xml/menu" still gets A, because prefixes of the exact case are preferred; "xml/MENU" has
    // none of those, so all three files compete and C wins.
    writeFile(dir.file("xml/Menu_c.xml"), "C");
    writeFile(dir.file("readme.txt"), "README");
    writeFile(dir.file("Data/Pics/Logo.PNG"), "LOGO");
    ::mkdir(dir.file("xml/aaa_dir").c_str(), 0700);
    // The manager below is given no folder, so the relative names in the cases resolve against
    // this one.
    ScopedCwd cwd(dir.path());

    struct Case {
        const char* name;
        const char* content;  // null: not found
        // Taken from the spelling asked for, case included: "logo.png" gives kContentPng, while
        // "Logo.PNG" gives 0 for the same file.
        int kind;
        // Without the "[FATAL_ERROR] " mark, which is added where the log is compared.
        const char* errorLine;
    };
    const Case cases[] = {
        {"xml/intro.xml", "INTRO", 0, nullptr},
        {"xml/intro", "INTRO", 0, nullptr},  // prefix match
        {"xml/menu", "A", 0, nullptr},       // first in byte order among exact-case prefixes
        {"xml/MENU", "C", 0, nullptr},       // only case-insensitive prefixes: first in byte order
        {"readme", "README", 0, nullptr},    // no folder part: the working folder
        {"data/pics/logo.png", "LOGO", kiln::kContentPng, nullptr},  // case differs; kind from the name asked
        {"Data\\Pics\\Logo.PNG", "LOGO", 0, nullptr},                // backslashes
        {"DATA/PICS/lo", "LOGO", 0, nullptr},
        {"xml/aaa", nullptr, 0, "Can't locate resource 'xml/aaa'. Resource not exists\n"},  // folders don't count
        {"xml/nothing", nullptr, 0, "Can't locate resource 'xml/nothing'. Resource not exists\n"},
        {"nofolder/x", nullptr, 0, "Can't locate resource 'nofolder/x' error #2\n"},
    };
    ContentManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedOutput out;
        // A failed search still returns an object, so callers have to ask isValid() and not test
        // for null.
        std::unique_ptr<ResourceData> data = manager.openResource(c.name);
        ASSERT_NE(data, nullptr);
        if (c.content) {
            EXPECT_TRUE(data->isValid());
            EXPECT_EQ(data->kind(), c.kind);
            EXPECT_EQ(contentOf(*data), c.content);
            EXPECT_EQ(out.text(), "");
        } else {
            EXPECT_FALSE(data->isValid());
            EXPECT_EQ(data->size(), 0);
            EXPECT_EQ(data->data(), nullptr);
            EXPECT_EQ(out.text(), std::string("[FATAL_ERROR] ") + c.errorLine);
        }
    }
}

// Unlike openResource, this call reports a missing file with a null pointer as well as a log line.
TEST(ContentManager, LoadFromFileOfAMissingFileAnswersNull) {
    TempDir dir;
    CapturedOutput out;
    EXPECT_EQ(ContentManager(dir.path()).LoadFromFile(dir.file("none.png")), nullptr);
    EXPECT_TRUE(out.contains("ContentManager::LoadFromFile() Can't open file '" + dir.file("none.png") + "'\n"));
}

TEST(ContentManager, PackagesAreOpenedAndNotZipsAreRefused) {
    TempDir dir;
    zipFile zip = zipOpen64(dir.file("data.pak").c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip(zip, "a.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, "hello", 5), ZIP_OK);
    zipCloseFileInZip(zip);
    // Closing writes the archive's central directory, without which it cannot be read as a zip, so
    // this has to happen before the manager is built.
    zipClose(zip, nullptr);
    // Here "pak" is in the middle of the name and not the extension, yet the file is still tried
    // as a package.
    writeFile(dir.file("broken_pak.bin"), "not a zip");
    writeFile(dir.file("other.zip"), "ignored: no pak in the name");

    // Capture starts before the manager exists because its constructor already opens the packages.
    // The refused file costs one log line and does not keep data.pak from being listed.
    CapturedOutput out;
    ContentManager manager(dir.path());
    ASSERT_EQ(manager.getPackages().size(), 1u);
    EXPECT_EQ(manager.getPackages()[0]->getFileName(), "data.pak");
    EXPECT_EQ(out.text(), "[FATAL_ERROR] Can't open resource file 'broken_pak.bin'\n");
}

TEST(ContentManager, ObjectCachesKeepTheFirstObject) {
    struct Thing : kiln::IContent {};
    Thing first, second;
    ContentManager manager("/nonexistent");
    EXPECT_TRUE(manager.setObject("a.ogg", 6, 6, &first));
    {
        CapturedOutput out;
        // A second object under the same name and cache is refused, not swapped in; getObject
        // below still answers the first.
        EXPECT_FALSE(manager.setObject("a.ogg", 6, 6, &second));
        EXPECT_EQ(out.text(), "[WARNING] ContentManager::setObject() Object 'a.ogg' rewrite attempt\n\n");
    }
    EXPECT_EQ(manager.getObject("a.ogg", 6), &first);
    EXPECT_TRUE(manager.hasObject("a.ogg", 6));
    // Each cache has its own names: an object stored in cache 6 is not seen in cache 5. Numbers
    // outside the range, such as 12 and -1, are answered with false.
    EXPECT_FALSE(manager.hasObject("a.ogg", 5));
    EXPECT_EQ(manager.getObject("b.ogg", 6), nullptr);
    EXPECT_FALSE(manager.setObject("a.ogg", 12, 0, &second));  // no such cache
    EXPECT_FALSE(manager.hasObject("a.ogg", -1));
}

TEST(ContentManager, SoundsComeFromTheSoundLayerAndAreCachedByName) {
    struct Sound : kiln::IContent {
        int bytes = 0;
    };
    struct Hooks : kiln::SoundContentHooks {
        bool running = true;
        int created = 0;
        int released = 0;
        Sound sound;
        bool canCreateSounds() override { return running; }
        kiln::IContent* createSound(ResourceData& data) override {
            ++created;
            sound.bytes = static_cast<int>(data.size());
            return &sound;
        }
        bool releaseSound(kiln::IContent* s) override {
            ++released;
            return s == &sound;
        }
    };
    TempDir dir;
    writeFile(dir.file("sfx/click.wav"), "RIFF....");
    ScopedCwd cwd(dir.path());
    ContentManager manager;
    EXPECT_EQ(manager.loadSound("sfx/click.wav"), nullptr);  // no sound layer
    {
        CapturedOutput out;  // nor a search for a file it could not use
        EXPECT_EQ(manager.loadSound("sfx/missing.wav"), nullptr);
        EXPECT_EQ(out.text(), "");
    }

    Hooks hooks;
    manager.setSoundHooks(&hooks);
    kiln::IContent* sound = manager.loadSound("sfx/click.wav");
    EXPECT_EQ(sound, &hooks.sound);
    // The eight bytes of "RIFF....", so the hook was given the file's whole content.
    EXPECT_EQ(hooks.sound.bytes, 8);
    // Answered from the cache: created stays at 1.
    EXPECT_EQ(manager.loadSound("sfx/click.wav"), sound);
    EXPECT_EQ(hooks.created, 1);
    EXPECT_TRUE(manager.hasObject("sfx/click.wav", ContentManager::kSoundCache));

    EXPECT_TRUE(manager.releaseSound(sound));
    // The first release took the sound out of the cache, so this one is refused before it reaches
    // the hook and released stays at 1.
    EXPECT_FALSE(manager.releaseSound(sound));  // no longer cached
    EXPECT_EQ(hooks.released, 1);

    // The sound is no longer cached, so this load would need the layer. canCreateSounds() now says
    // no, and createSound is not called.
    hooks.running = false;
    EXPECT_EQ(manager.loadSound("sfx/click.wav"), nullptr);
    EXPECT_EQ(hooks.created, 1);
    // hooks is declared after manager and so destroyed before it; clearing the pointer keeps the
    // manager from holding a dangling one during its own destruction.
    manager.setSoundHooks(nullptr);
}
