#include <gtest/gtest.h>

#include <string>

#include "kiln/src/resource/FileResource.h"
#include "kiln/src/resource/FileStream.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/support/TestSupport.h"

using kiln::FileResource;
using kiln::Resource;
using kiln::ResourceManager;
using kiln::ResourceValue;
using resourcetest::CapturedOutput;
using resourcetest::ScopedCwd;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A kind that counts its loads and unloads. A "bad" parameter refuses the
// entry; two probes are the same when their parameters are.
struct Probe : Resource {
    static inline int loads = 0;
    static inline int unloads = 0;
    static inline int destroyed = 0;
    using Resource::Resource;
    ~Probe() override { ++destroyed; }
    float loadStep(bool) override {
        ++loads;
        return 100.0f;
    }
    void unload() override {
        ++unloads;
        Resource::unload();
    }
    bool sameAs(const Resource& other) const override { return params() == other.params(); }
    bool checkParam(const std::string& name, const std::string&, std::string&) override { return name != "bad"; }
};

// A texture stand-in: its "tick", "w" and "h" parameters are its usage.
struct FakeTexture : Resource {
    explicit FakeTexture(std::string id) : Resource(std::move(id)) { typeName_ = "Texture"; }
    bool checkParam(const std::string&, const std::string&, std::string&) override { return true; }
    bool getTextureUsage(TextureUsage& usage) const override {
        usage.lastUseTick = static_cast<uint32_t>(std::stoi(params().at("tick")));
        usage.width = std::stoi(params().at("w"));
        usage.height = std::stoi(params().at("h"));
        return true;
    }
};

class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ResourceManager::release();
        Probe::loads = Probe::unloads = Probe::destroyed = 0;
        manager().getFactory().registerType<Probe>("probe", 500);
        manager().getFactory().registerType<FakeTexture>("fake_texture", 100);
    }
    void TearDown() override { ResourceManager::release(); }

    static ResourceManager& manager() { return ResourceManager::getInstance(); }

    // Reads a list text with the reference language and resolution.
    static std::string load(const std::string& body, int language = 0) {
        std::string errors;
        const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<document>" + body + "</document>";
        EXPECT_TRUE(manager().loadList(text.c_str(), language, 0, errors, true));
        return errors;
    }
    static std::string text(const std::string& id) {
        const ResourceValue* entry = manager().findEntry(id);
        const auto* value = entry ? std::get_if<std::u16string>(&entry->value) : nullptr;
        return value ? std::string(value->begin(), value->end()) : "<none>";
    }
    static const kiln::ParamMap& paramsOf(const std::string& id) {
        return manager().findEntry(id)->resource()->params();
    }
};

}  // namespace

TEST_F(ResourceManagerTest, ValuesAndTheirVariants) {
    const std::string list =
        R"(<resource id="i" type="int">42</resource>)"
        R"(<resource id="f" type="float">1.5</resource>)"
        R"(<resource id="s" type="string">caf&#233;</resource>)"
        R"(<resource id="both" type="string">plain<english><screen1920x1080>both</screen1920x1080></english>)"
        R"(  <english>lang</english></resource>)"
        R"(<resource id="res_lang" type="string"><screen1920x1080><english>res-lang</english></screen1920x1080>)"
        R"(  <english>lang</english>plain</resource>)"
        R"(<resource id="lang" type="string"><english>lang</english><screen1920x1080>res</screen1920x1080>plain</resource>)"
        R"(<resource id="res" type="string"><german>de</german><screen1920x1080>res</screen1920x1080>plain</resource>)"
        R"(<resource id="plain" type="string"><german>de</german>plain</resource>)";
    EXPECT_EQ(load(list), "");
    EXPECT_EQ(manager().getInt("i"), 42);
    EXPECT_FLOAT_EQ(manager().getFloat("f"), 1.5f);
    EXPECT_EQ(manager().getString("s"), u"caf\u00e9");
    const std::pair<const char*, const char*> expected[] = {
        {"both", "both"}, {"res_lang", "res-lang"}, {"lang", "lang"}, {"res", "res"}, {"plain", "plain"},
    };
    for (const auto& [id, value] : expected) EXPECT_EQ(text(id), value) << id;

    load(list, 2);  // read again as "german"
    EXPECT_EQ(text("plain"), "de");
    EXPECT_EQ(text("res"), "de");  // the language beats a resolution variant without german inside
    EXPECT_EQ(manager().findEntry("plain")->languageIndex, 2);
}

TEST_F(ResourceManagerTest, ResourceVariantThatFailsFallsBackToThePlainParams) {
    EXPECT_EQ(
        load(R"(<resource id="p" type="probe">)"
             R"(<english><screen1920x1080><params bad="1"/></screen1920x1080></english>)"
             R"(<english><params which="english"/></english><params which="plain"/></resource>)"
             R"(<resource id="q" type="probe"><english><params bad="1"/></english><params which="plain"/></resource>)"),
        "");
    EXPECT_EQ(paramsOf("p").at("which"), "english");
    EXPECT_EQ(paramsOf("q").at("which"), "plain");
}

TEST_F(ResourceManagerTest, WeightsComeFromTheEntryOrTheType) {
    load(R"(<resource id="probe" type="probe"><params/></resource>)"
         R"(<resource id="file0" type="file" weight="0"><params file="a"/></resource>)"
         R"(<resource id="file7" type="file" weight="7"><params file="a"/></resource>)"
         R"(<resource id="int" type="int">1</resource>)"
         R"(<resource id="int0" type="int" weight="0">1</resource>)");
    const std::pair<const char*, int> weights[] = {
        {"probe", 500}, {"file0", 100}, {"file7", 7}, {"int", 1}, {"int0", 0}};
    for (const auto& [id, weight] : weights) EXPECT_EQ(manager().findEntry(id)->weight, weight) << id;
}

TEST_F(ResourceManagerTest, BadEntriesAreSkippedWithALineEach) {
    const std::string errors = load(R"(<resource type="int">1</resource>)"
                                    R"(<resource id="x" groups="g" weight="3">1</resource>)"
                                    R"(<resource id="u" type="nope"><params/></resource>)"
                                    R"(<resource id="t" type="string"></resource>)"
                                    R"(<resource id="e" type="file"><params file=""/></resource>)"
                                    R"(<resource id="n" type="file"><params other="1"/></resource>)"
                                    R"(<resource id="ok" type="int">5</resource><other id="o" type="int">6</other>)");
    EXPECT_EQ(errors,
              "warning: parsing <resource> failed:(incorrect parameters) id = '', groups = '', type='int', weight='' \n"
              "warning: parsing <resource> failed:(incorrect parameters) id = 'x', groups = 'g', type='', weight='3' \n"
              "error: resource type nope is unknown!\n"
              "warning: parsing <resource> failed (can't find/create resource) language='english' "
              "resolution='screen1920x1080' id='u', groups='', type='nope', weight='' \n"
              "warning: parsing <resource> failed (can't find/create resource) language='english' "
              "resolution='screen1920x1080' id='t', groups='', type='string', weight='' \n"
              "warning: parsing <resource> failed (can't find/create resource) language='english' "
              "resolution='screen1920x1080' id='e', groups='', type='file', weight='' \n"
              "warning: parsing <resource> failed (can't find/create resource) language='english' "
              "resolution='screen1920x1080' id='n', groups='', type='file', weight='' \n");
    for (const char* id : {"x", "u", "t", "e", "n", "o"}) EXPECT_EQ(manager().findEntry(id), nullptr) << id;
    EXPECT_EQ(manager().getInt("ok"), 5);
}

TEST_F(ResourceManagerTest, UnknownIds) {
    CapturedOutput out;
    EXPECT_EQ(manager().getInt("no_int"), 0);
    EXPECT_EQ(manager().getFloat("no_float"), 0.0f);
    EXPECT_EQ(manager().getResource("no_resource"), nullptr);
    EXPECT_EQ(manager().getString("abc"), u"<unknown string:abc>");
    EXPECT_EQ(out.text(),
              "[WARNING] ResourceManager::getInt() Unknown id 'no_int'\n\n"
              "[WARNING] ResourceManager::getFloat() Unknown id 'no_float'\n\n"
              "[WARNING] ERROR: Resource 'no_resource' Not found\n\n");
    ASSERT_NE(manager().findEntry("abc"), nullptr);
    EXPECT_EQ(manager().findEntry("abc")->kind(), ResourceValue::kString);
}

TEST_F(ResourceManagerTest, NumbersConvertAndSettersReplaceEntries) {
    load(R"(<resource id="f" type="float">2.75</resource><resource id="i" type="int">-3</resource>)"
         R"(<resource id="p" type="probe"><params/></resource>)");
    EXPECT_EQ(manager().getInt("f"), 2);
    EXPECT_FLOAT_EQ(manager().getFloat("i"), -3.0f);
    manager().setInt("f", 9);
    EXPECT_EQ(manager().getInt("f"), 9);
    manager().setString("i", u"now text");
    EXPECT_EQ(manager().getString("i"), u"now text");
    CapturedOutput out;
    EXPECT_EQ(manager().getInt("i"), 0);
    EXPECT_EQ(out.count("[WARNING]"), 1);

    ASSERT_NE(manager().getResource("p"), nullptr);
    manager().setInt("p", 1);  // a loaded resource is unloaded before it goes
    EXPECT_EQ(Probe::unloads, 1);
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(ResourceManagerTest, RedefinitionsInListOrder) {
    load(R"(<resource id="a" type="probe"><params v="1"/></resource>)"
         R"(<resource id="same" type="probe"><params v="1"/></resource>)"
         R"(<resource id="changed" type="probe"><params v="1"/></resource>)"
         R"(<resource id="to_value" type="probe"><params v="1"/></resource>)"
         R"(<resource id="to_resource" type="int">4</resource>)");
    Resource* same = manager().getResource("same");
    manager().getResource("changed");
    manager().getResource("to_value");
    ASSERT_EQ(Probe::loads, 3);

    load(R"(<resource id="a" type="probe"><params v="2"/></resource>)"
         R"(<resource id="same" type="probe"><params v="1"/></resource>)"
         R"(<resource id="changed" type="probe"><params v="2"/></resource>)"
         R"(<resource id="to_value" type="string">text</resource>)"
         R"(<resource id="to_resource" type="probe"><params v="2"/></resource>)");
    // Not loaded: replaced. Loaded and the same: kept. Loaded and changed:
    // unloaded, replaced and loaded again. Loaded and now a value: unloaded.
    EXPECT_EQ(paramsOf("a").at("v"), "2");
    EXPECT_FALSE(manager().findEntry("a")->resource()->isLoaded());
    EXPECT_EQ(manager().findEntry("same")->resource(), same);
    EXPECT_TRUE(same->isLoaded());
    EXPECT_EQ(paramsOf("changed").at("v"), "2");
    EXPECT_TRUE(manager().findEntry("changed")->resource()->isLoaded());
    EXPECT_EQ(text("to_value"), "text");
    EXPECT_EQ(paramsOf("to_resource").at("v"), "2");
    EXPECT_EQ(Probe::loads, 4);
    EXPECT_EQ(Probe::unloads, 2);
    EXPECT_EQ(Probe::destroyed, 4);  // old a, the dropped same, old changed, old to_value

    std::string errors;
    const std::string relist = R"(<document><resource id="changed" type="probe"><params v="3"/></resource></document>)";
    manager().loadList(relist.c_str(), 0, 0, errors, false);
    EXPECT_FALSE(manager().findEntry("changed")->resource()->isLoaded());  // left for the next request
}

TEST_F(ResourceManagerTest, FileResourceLoadsWhenAskedRootFolderFirst) {
    TempDir dir;
    writeFile(dir.file("docs/a.txt"), "working folder");
    writeFile(dir.file("docs/b.txt"), "working folder b");
    writeFile(dir.file("English/docs/b.txt"), "language folder b");
    ScopedCwd cwd(dir.path());
    load(R"(<resource id="a" type="file"><params file="docs/a.txt"/></resource>)"
         R"(<resource id="b" type="file"><params file="docs\B.TXT"/></resource>)"
         R"(<resource id="missing" type="file"><params file="docs/none.txt"/></resource>)");
    manager().setRootFolder("English");

    CapturedOutput out;
    auto* a = dynamic_cast<FileResource*>(manager().getResource("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isLoaded());
    EXPECT_EQ(out.text(),
              "[WARNING] WARNING: resource 'a' not loaded. Start Loading... \n\n"
              "[WARNING] Load resource - a\n");
    ASSERT_NE(a->stream(), nullptr);
    EXPECT_STREQ(a->stream()->getText(), "working folder");
    EXPECT_EQ(manager().getResource("a"), a);  // loaded: no more lines

    auto* b = dynamic_cast<FileResource*>(manager().getResource("b"));
    EXPECT_STREQ(b->stream()->getText(), "language folder b");

    // A file that cannot be opened loads as an empty stream.
    CapturedOutput missingOut;
    auto* missing = dynamic_cast<FileResource*>(manager().getResource("missing"));
    EXPECT_TRUE(missingOut.contains(
        "[FATAL_ERROR] FileResource::loadStep() Can't open file 'docs/none.txt' of resource 'missing'\n"));
    EXPECT_TRUE(missing->isLoaded());
    EXPECT_EQ(missing->stream()->getData(), nullptr);

    manager().unloadResource("a");
    EXPECT_FALSE(a->isLoaded());
    EXPECT_EQ(a->stream(), nullptr);
}

TEST_F(ResourceManagerTest, CurrentResourceOfASpreadLoadIsFinishedOnRequest) {
    TempDir dir;
    writeFile(dir.file("f.txt"), "x");
    ScopedCwd cwd(dir.path());
    load(R"(<resource id="f" type="file" weight="40"><params file="f.txt"/></resource>)");
    manager().setCurrentId("f");
    CapturedOutput out;
    ASSERT_NE(manager().getResource("f"), nullptr);
    EXPECT_TRUE(out.contains("WARNING: resource 'f' not loaded and temporary loaded now. Start Loading.\n"));
    EXPECT_EQ(manager().getCurrentId(), "");
    EXPECT_FLOAT_EQ(manager().getLoadedWeight(), 40.0f);
}

TEST_F(ResourceManagerTest, ListsThatCannotBeReadChangeNothing) {
    TempDir dir;
    writeFile(dir.file("xml/broken.xml"), "<document><resource id=\"a\" type=\"int\">1</resource>");
    writeFile(dir.file("xml/other.xml"), "<list><resource id=\"a\" type=\"int\">1</resource></list>");
    std::string scrambled = "<document><resource id=\"z\" type=\"int\">26</resource></document>";
    kiln::scrambleXmb(reinterpret_cast<uint8_t*>(scrambled.data()), scrambled.size());
    writeFile(dir.file("xml/packed.XMB"), scrambled);
    ScopedCwd cwd(dir.path());

    struct Case {
        const char* path;
        const char* errors;
        const char* output;
    };
    const Case cases[] = {
        {"xml/none.xml", "",
         "Error! Can't load file xml/none.XMB\n"
         "[FATAL_ERROR] ResourceManager::loadListFile() Can't open resource list 'xml/none.xml'\n"},
        {"xml/broken.xml", "error: can't parse document\n",
         "[FATAL_ERROR] ResourceManager::loadListFile() Can't read resource list 'xml/broken.xml'\n"},
        {"xml/other.xml", "",
         "FAILED: can't find <document>\n"
         "[FATAL_ERROR] ResourceManager::loadListFile() Can't read resource list 'xml/other.xml'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string errors;
        CapturedOutput out;
        EXPECT_FALSE(manager().loadListFile(c.path, 0, 0, errors, true));
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(out.text(), c.output);
    }
    EXPECT_EQ(manager().findEntry("a"), nullptr);

    std::string errors;
    EXPECT_TRUE(manager().loadListFile("xml/packed.xml", 0, 0, errors, true));
    EXPECT_EQ(manager().getInt("z"), 26);
}

TEST_F(ResourceManagerTest, UnloadUnusedFreesLeastRecentlyUsedTexturesFirst) {
    int released = 0;
    manager().setDeferredReleaseHook([&] { ++released; });
    load(R"(<resource id="t1" type="fake_texture"><params tick="5" w="10" h="10"/></resource>)"
         R"(<resource id="t2" type="fake_texture"><params tick="2" w="20" h="10"/></resource>)"
         R"(<resource id="t3" type="fake_texture"><params tick="9" w="4" h="4"/></resource>)"
         R"(<resource id="t4" type="fake_texture"><params tick="1" w="4" h="4"/></resource>)");
    for (const char* id : {"t1", "t2", "t3"}) manager().getResource(id);  // t4 stays unloaded

    const auto loaded = [](const char* id) { return manager().findEntry(id)->resource()->isLoaded(); };
    {
        CapturedOutput out;
        manager().unloadUnused(1);
        EXPECT_EQ(out.text(), "[FATAL_ERROR]  kiln::ResourceManager::unloadUnused: unload - t2 [20x10]");
    }
    EXPECT_FALSE(loaded("t2"));
    EXPECT_TRUE(loaded("t1"));
    EXPECT_EQ(released, 1);

    manager().unloadUnused(101);  // t1 (100 pixels) is not enough: t3 goes too
    EXPECT_FALSE(loaded("t1"));
    EXPECT_FALSE(loaded("t3"));

    CapturedOutput out;
    ResourceManager::freeTextureMemory(1);
    EXPECT_EQ(out.text(), "[FATAL_ERROR]  kiln::ResourceManager::unloadUnused: No texture for unload. \n");
}

TEST(ResourceFactory, FirstRegistrationStaysAndUnknownTypesMakeNothing) {
    kiln::ResourceFactory factory;
    EXPECT_TRUE(factory.registerType<FileResource>("file", 100));
    EXPECT_FALSE(factory.registerType<Probe>("file", 3));
    kiln::CreatedResource created = factory.create("file", "id");
    EXPECT_NE(dynamic_cast<FileResource*>(created.resource.get()), nullptr);
    EXPECT_EQ(created.defaultWeight, 100);
    EXPECT_EQ(created.resource->id(), "id");
    created = factory.create("nope", "id");
    EXPECT_EQ(created.resource, nullptr);
    EXPECT_EQ(created.defaultWeight, 1);
}
