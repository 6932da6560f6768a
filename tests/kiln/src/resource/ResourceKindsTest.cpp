#include <gtest/gtest.h>

#include <string>

#include "kiln/src/resource/DecodeAhead.h"
#include "kiln/src/resource/FileResource.h"
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/ShaderResource.h"
#include "kiln/src/resource/SpecialObjectResource.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/TextureResource.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/resource/FakeResourceHooks.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"

using kiln::Resource;
using kiln::ResourceManager;
using resourcetest::CapturedOutput;
using resourcetest::FakeMakers;
using resourcetest::MadeRecord;
using resourcetest::PictureRecord;
using resourcetest::ScopedCwd;
using resourcetest::TextureRecord;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

template <class Kind>
bool is(const Resource* resource) {
    return dynamic_cast<const Kind*>(resource) != nullptr;
}

class ResourceKindsTest : public testing::Test {
protected:
    void SetUp() override { ResourceManager::release(); }
    void TearDown() override { ResourceManager::release(); }

    static ResourceManager& manager() { return ResourceManager::getInstance(); }

    // Reads entries of the form  id type params...  (one per element).
    static std::string load(const std::string& body) {
        std::string errors;
        const std::string text = "<document>" + body + "</document>";
        EXPECT_TRUE(manager().loadList(text.c_str(), 0, 0, errors, true));
        return errors;
    }
    static std::string entry(const std::string& id, const std::string& type, const std::string& params) {
        return "<resource id=\"" + id + "\" type=\"" + type + "\"><params " + params + "/></resource>";
    }
    template <class Kind>
    static Kind* defined(const std::string& id) {
        const kiln::ResourceValue* value = manager().findEntry(id);
        return value ? dynamic_cast<Kind*>(value->resource()) : nullptr;
    }
    template <class Kind>
    static Kind* loaded(const std::string& id) {
        return dynamic_cast<Kind*>(manager().getResource(id));
    }
    const TextureRecord* textureOf(const std::string& id) {
        auto* resource = loaded<kiln::TextureResource>(id);
        return resource && resource->texture() ? resourcetest::fakeOf<TextureRecord>(resource->texture()) : nullptr;
    }

    resourcetest::ScopedFakeHooks hooks;
};

}  // namespace

TEST_F(ResourceKindsTest, NineKindsAreRegisteredWithTheirDefaultWeights) {
    struct Kind {
        const char* type;
        const char* params;
        int weight;
        bool (*isKind)(const Resource*);
    };
    const Kind kinds[] = {
        {"file", R"(file="a")", 100, is<kiln::FileResource>},
        {"picture", R"(textureId="t" u1="0" v1="0" u2="1" v2="1")", 2, is<kiln::PictureResource>},
        {"texture_atlas", R"(file="a" textureId="t")", 2, is<kiln::TextureAtlasResource>},
        {"font", R"(file="a")", 100, is<kiln::FontResource>},
        {"texture", R"(file="a")", 100, is<kiln::TextureResource>},
        {"render_technique", "", 10, is<kiln::RenderTechniqueResource>},
        {"shader", R"(file="a")", 10, is<kiln::ShaderResource>},
        {"vta", R"(file="a")", 500, is<kiln::VTAResource>},
        {"special_object", R"(type="sprite")", 2, is<kiln::SpecialObjectResource>},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        EXPECT_EQ(load(entry(kind.type, kind.type, kind.params)), "");
        const kiln::ResourceValue* value = manager().findEntry(kind.type);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->weight, kind.weight);
        EXPECT_TRUE(kind.isKind(value->resource()));
        EXPECT_EQ(value->resource()->typeName(), std::string(kind.type) == "texture" ? "Texture" : "");
    }
}

TEST_F(ResourceKindsTest, ParameterChecks) {
    struct Case {
        std::string type;
        std::string params;
        bool accepted;
    };
    std::vector<Case> cases = {
        {"file", R"(file="a" other="")", true},
        {"file", R"(file="")", false},
        {"file", R"(other="a")", false},
        {"font", R"(file="")", false},
        {"shader", R"(file="")", false},
        {"texture", R"(file="a" filter="none" mip="false")", true},
        {"texture", R"(file="")", false},
        {"picture", R"(textureId="t" v1="0" u2="1" v2="1")", true},  // "u1" absent: 0
        {"picture", R"(textureId="t" u1="" v1="0" u2="1" v2="1")", false},
        {"picture", R"(textureId="t" v2="")", false},
        {"picture", R"(textureId="" u1="0")", false},
        {"picture", R"(textureId="t" width="")", true},
        {"texture_atlas", R"(file="a" textureId="t" factor="")", true},
        {"texture_atlas", R"(file="a")", false},
        {"texture_atlas", R"(file="a" textureId="")", false},
        {"texture_atlas", R"(file="" textureId="t")", false},
        {"vta", R"(file="a" factor="")", true},
        {"vta", R"(loop="true")", false},
        {"special_object", R"(type="emitter" emitter="")", true},
        {"special_object", R"(type="")", false},
        {"special_object", R"(type="bogus")", false},  // the factory makes nothing of it
        {"render_technique", R"(shader="" type="" anything="")", true},
    };
    cases.push_back({"vta", R"(file="")", false});
    for (const char* name : {"appearingTime", "disappearingTime", "appearingSpeed", "commonSpeed", "disappearingSpeed",
                             "loop", "mirroredY", "scale"})
        cases.push_back({"vta", std::string(R"(file="a" )") + name + R"(="")", false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.params);
        const std::string errors = load(entry("id", c.type, c.params));
        if (c.accepted) {
            EXPECT_EQ(errors, "");
            EXPECT_NE(manager().findEntry("id"), nullptr);
        } else {
            EXPECT_NE(errors.find("can't find/create resource"), std::string::npos) << errors;
            EXPECT_EQ(manager().findEntry("id"), nullptr);
        }
        ResourceManager::release();
    }

    // The base accepts what a kind does not check, with a line for each.
    manager().getFactory().registerType<Resource>("plain", 1);
    EXPECT_EQ(load(entry("p", "plain", R"(b="2" a="1")")),
              "warning: unsopported attribute 'a' with value = '1'\n"
              "warning: unsopported attribute 'b' with value = '2'\n");
}

TEST_F(ResourceKindsTest, SameDefinitions) {
    const std::string vta = R"(file="s.vta" appearingTime="1" disappearingTime="2" appearingSpeed="3" )"
                            R"(commonSpeed="4" disappearingSpeed="5" loop="true" mirroredY="false" scale="1")";
    const auto vtaWith = [&](const std::string& name, const std::string& value) {
        std::string changed = vta;
        const size_t at = changed.find(name + "=\"");
        const size_t end = changed.find('"', at + name.size() + 2);
        return changed.replace(at, end + 1 - at, name + "=\"" + value + "\"");
    };
    struct Case {
        std::string typeA, paramsA, typeB, paramsB;
        bool same;
    };
    std::vector<Case> cases = {
        {"file", R"(file="a")", "file", R"(file="a" x="1")", true},
        {"file", R"(file="a")", "file", R"(file="b")", false},
        {"texture", R"(file="a")", "texture", R"(file="a" filter="none")", true},
        {"texture", R"(file="a")", "font", R"(file="a")", false},
        {"font", R"(file="a")", "font", R"(file="a")", true},
        {"shader", R"(file="a")", "shader", R"(file="b")", false},
        {"vta", vta, "vta", vta + R"( factor="g")", true},
        {"vta", vta, "vta", vtaWith("file", "t.vta"), false},
        {"picture", R"(textureId="t")", "picture", R"(textureId="t")", false},
        {"texture_atlas", R"(file="a" textureId="t")", "texture_atlas", R"(file="a" textureId="t")", false},
        {"render_technique", "", "render_technique", "", false},
        {"special_object", R"(type="vta")", "special_object", R"(type="vta")", false},
    };
    for (const char* name :
         {"appearingTime", "disappearingTime", "appearingSpeed", "commonSpeed", "disappearingSpeed", "scale"})
        cases.push_back({"vta", vta, "vta", vtaWith(name, "9"), false});
    cases.push_back({"vta", vta, "vta", vtaWith("loop", "false"), false});
    cases.push_back({"vta", vta, "vta", vtaWith("mirroredY", "true"), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeA + " " + c.paramsA + " / " + c.typeB + " " + c.paramsB);
        ASSERT_EQ(load(entry("a", c.typeA, c.paramsA) + entry("b", c.typeB, c.paramsB)), "");
        EXPECT_EQ(manager().findEntry("a")->resource()->sameAs(*manager().findEntry("b")->resource()), c.same);
    }
}

TEST_F(ResourceKindsTest, TexturesTakeTheirTwinsAndFilters) {
    TempDir dir;
    writeFile(dir.file("art/a.png"), "png");
    writeFile(dir.file("art/a.dds"), "dds");
    writeFile(dir.file("art/a.crn"), "crn");
    writeFile(dir.file("art/b.png"), "png");
    writeFile(dir.file("art/b.dds"), "dds");
    writeFile(dir.file("art/c.jpg"), "jpg");
    writeFile(dir.file("art/d.png"), "working d");
    writeFile(dir.file("English/art/d.png"), "language d");
    writeFile(dir.file("English/art/e.crn"), "language e crn");
    writeFile(dir.file("art/e.png"), "working e");
    ScopedCwd cwd(dir.path());
    manager().setRootFolder("English");
    load(entry("a", "texture", R"(file="art/a.png")") + entry("b", "texture", R"(file="art/b.png")") +
         entry("c", "texture", R"(file="art/c.png")") + entry("d", "texture", R"(file="art/d.png")") +
         entry("e", "texture", R"(file="art/e.png")"));

    struct Expected {
        const char* id;
        const char* file;  // the file read, in the resource and in the "file" parameter
        const char* bytes;
        const char* param;
    };
    const Expected expected[] = {
        {"a", "art/a.crn", "crn", "art/a.crn"},
        {"b", "art/b.dds", "dds", "art/b.dds"},
        {"c", "art/c.jpg", "jpg", "art/c.png"},  // the missing ".png" is read as ".jpg"
        {"d", "art/d.png", "language d", "art/d.png"},
        {"e", "art/e.png", "working e", "art/e.png"},  // twins are looked for in the working folder only
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        const TextureRecord* texture = textureOf(e.id);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->bytes, e.bytes);
        EXPECT_EQ(defined<kiln::TextureResource>(e.id)->file(), e.file);
        EXPECT_EQ(texture->file, e.param);
    }

    const std::pair<const char*, int> filters[] = {
        {R"(filter="None")", 0},   {R"(filter="NEAREAST")", 2}, {R"(filter="anisotropic")", 3},
        {R"(filter="linear")", 1}, {R"(filter="nearest")", 1},  {"", 1},
    };
    int n = 0;
    for (const auto& [param, filter] : filters) {
        SCOPED_TRACE(param);
        const std::string id = "filter" + std::to_string(n++);
        load(entry(id, "texture", std::string(R"(file="art/d.png" )") + param));
        ASSERT_NE(textureOf(id), nullptr);
        EXPECT_EQ(textureOf(id)->filter, filter);
    }
}

// A loader that also makes textures from pictures decoded ahead, recording
// them as "decoded" with the picture's size.
class AheadTextureLoader : public resourcetest::FakeTextureLoader {
public:
    kiln::Texture* loadTextureFromPicture(const kiln::ParamMap& params, const kiln::DecodedPicture& picture) override {
        ++alive;
        return resourcetest::opaque<kiln::Texture>(
            new TextureRecord{params.at("file"), "decoded", -1, picture.width, picture.height});
    }
};

// The queue of a load spread over frames tells the entries it reaches next:
// their PNG pictures are decoded ahead and their steps make the texture
// from the picture; a twin, a file that is no picture and the first entry
// (loaded before anything looked ahead) read their files as before.
TEST_F(ResourceKindsTest, TexturesTheQueueReachesNextAreMadeFromPicturesDecodedAhead) {
    TempDir dir;
    const auto png = [](int width, int height) {
        const resourcetest::Bytes bytes = resourcetest::encodePng(
            width, height, PNG_FORMAT_RGBA, resourcetest::Bytes(static_cast<size_t>(width) * height * 4, 0x80));
        return std::string(bytes.begin(), bytes.end());
    };
    writeFile(dir.file("art/first.png"), png(2, 2));
    writeFile(dir.file("art/plain.png"), png(3, 2));
    writeFile(dir.file("art/text.png"), "64x32 not a picture");
    writeFile(dir.file("art/twin.png"), png(3, 3));
    writeFile(dir.file("art/twin.dds"), "dds");
    writeFile(dir.file("art/lang.png"), png(1, 1));
    writeFile(dir.file("English/art/lang.png"), png(5, 4));
    ScopedCwd cwd(dir.path());
    manager().setRootFolder("English");
    AheadTextureLoader loader;
    kiln::resourceHooks().textures = &loader;
    load(entry("a", "texture", R"(file="art/first.png")") + entry("b", "texture", R"(file="art/plain.png")") +
         entry("c", "texture", R"(file="art/text.png")") + entry("d", "texture", R"(file="art/twin.png")") +
         entry("e", "texture", R"(file="art/lang.png" filter="none")"));
    for (const char* id : {"a", "b", "c", "d", "e"}) manager().request(ResourceManager::kLoadRequest, id);
    manager().startLoading();
    while (!manager().loadStep()) {
    }

    struct Expected {
        const char* id;
        const char* bytes;
        int width, height, filter;
    } const expected[] = {
        {"a", nullptr, 256, 128, 1},  // the file's own bytes
        {"b", "decoded", 3, 2, 1},   {"c", "64x32 not a picture", 64, 32, 1},
        {"d", "dds", 256, 128, 1},   {"e", "decoded", 5, 4, 0},  // the root folder's copy
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        const TextureRecord* texture = textureOf(e.id);
        ASSERT_NE(texture, nullptr);
        if (e.bytes) {
            EXPECT_EQ(texture->bytes, e.bytes);
        } else {
            EXPECT_NE(texture->bytes, "decoded");
        }
        EXPECT_EQ(texture->width, e.width);
        EXPECT_EQ(texture->height, e.height);
        EXPECT_EQ(texture->filter, e.filter);
    }
    EXPECT_EQ(kiln::DecodeAhead::shared().pendingCount(), 0u);
    ResourceManager::release();
    EXPECT_EQ(loader.alive, 0);
    kiln::resourceHooks().textures = &hooks.textures;
}

TEST_F(ResourceKindsTest, LoadsThatFailEndWithOneErrorLineAndNoObject) {
    TempDir dir;
    writeFile(dir.file("refuse.png"), "refuse");
    writeFile(dir.file("ok.ttf"), "font");
    ScopedCwd cwd(dir.path());
    load(entry("texture", "texture", R"(file="none.png")") + entry("font", "font", R"(file="none.ttf")") +
         entry("shader", "shader", R"(file="none.hlsl")") + entry("vta", "vta", R"(file="none.vta")") +
         entry("atlas", "texture_atlas", R"(file="none.txt" textureId="texture")") +
         entry("refused", "texture", R"(file="refuse.png")"));
    const char* const ids[] = {"texture", "font", "shader", "vta", "atlas", "refused"};
    for (const char* id : ids) manager().request(ResourceManager::kLoadRequest, id);

    CapturedOutput out;
    manager().loadRequested();  // returns: nothing waits on a failed resource
    EXPECT_EQ(out.count("[FATAL_ERROR]"), 6) << out.text();
    EXPECT_TRUE(
        out.contains("[FATAL_ERROR] TextureResource::loadStep() Can't open file 'none.jpg' of resource "
                     "'texture'\n"));
    EXPECT_TRUE(out.contains("[FATAL_ERROR] VTAResource::loadStep() Can't open file 'none.vta' of resource 'vta'\n"));
    EXPECT_TRUE(
        out.contains("[FATAL_ERROR] TextureResource::loadStep() Can't make a texture of file 'refuse.png' for resource "
                     "'refused'\n"));
    for (const char* id : ids) EXPECT_TRUE(manager().findEntry(id)->resource()->isLoaded()) << id;
    EXPECT_EQ(defined<kiln::TextureResource>("refused")->texture(), nullptr);
    EXPECT_EQ(defined<kiln::FontResource>("font")->font(), nullptr);
    EXPECT_TRUE(defined<kiln::TextureAtlasResource>("atlas")->pictures().empty());

    // A maker that refuses, and no maker at all.
    hooks.makers.refuse = true;
    load(entry("font2", "font", R"(file="ok.ttf")"));
    CapturedOutput refusedOut;
    EXPECT_EQ(loaded<kiln::FontResource>("font2")->font(), nullptr);
    EXPECT_TRUE(refusedOut.contains("FontResource::loadStep() Can't make a font of file 'ok.ttf' for resource"));
    kiln::resourceHooks() = {};
    load(entry("font3", "font", R"(file="ok.ttf")"));
    CapturedOutput noMakerOut;
    EXPECT_EQ(loaded<kiln::FontResource>("font3")->font(), nullptr);
    EXPECT_EQ(noMakerOut.text(),
              "[WARNING] WARNING: resource 'font3' not loaded. Start Loading... \n\n"
              "[WARNING] Load resource - font3\n"
              "[FATAL_ERROR] FontResource::loadStep() No font loader is installed; resource 'font3' loads without "
              "its font\n");
}

TEST_F(ResourceKindsTest, AtlasCutsPicturesFromItsTexture) {
    TempDir dir;
    writeFile(dir.file("t.png"), "256x128");
    writeFile(dir.file("small.png"), "128x64/2");  // reduced to half to fit the device
    writeFile(dir.file("atlas.txt"),
              "btn,10,20,30,40,1,2,3,4\r\n\r\nicon,0,0,16,16,0,0,0,0\nicon,5,5,8,8,0,0,0,0\npartial,1,2\n");
    writeFile(dir.file("big.txt"), "big,100,50,60,40,4,6,8,10");
    ScopedCwd cwd(dir.path());
    load(entry("t", "texture", R"(file="t.png")") + entry("small", "texture", R"(file="small.png")") +
         entry("atlas", "texture_atlas", R"(file="atlas.txt" textureId="t" factor="v")") +
         entry("big", "texture_atlas", R"(file="big.txt" textureId="small")") +
         entry("self", "texture_atlas", R"(file="atlas.txt" textureId="self")"));

    CapturedOutput out;
    auto* atlas = loaded<kiln::TextureAtlasResource>("atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(out.contains("Atlas 'atlas' ends with an incomplete record"));
    ASSERT_EQ(atlas->pictures().size(), 2u);
    EXPECT_EQ(hooks.pictures.created, 3);  // the second "icon" replaced the first
    EXPECT_EQ(hooks.pictures.alive, 2);
    const PictureRecord& btn = *resourcetest::fakeOf<PictureRecord>(atlas->getPicture("btn"));
    EXPECT_EQ(btn.textureName, "t");
    EXPECT_FLOAT_EQ(btn.u1, 10.1f / 256);
    EXPECT_FLOAT_EQ(btn.v1, 20.1f / 128);
    EXPECT_FLOAT_EQ(btn.u2, 40.1f / 256);
    EXPECT_FLOAT_EQ(btn.v2, 60.1f / 128);
    EXPECT_EQ(btn.width, 30.0f);
    EXPECT_EQ(btn.height, 40.0f);
    EXPECT_EQ(btn.scaleMode, 1);
    EXPECT_EQ(std::vector<float>(btn.margins, btn.margins + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(btn.invalidations, 1);  // handed out with its vertices dropped
    EXPECT_FLOAT_EQ(resourcetest::fakeOf<PictureRecord>(atlas->getPicture("icon"))->u1, 5.1f / 256);

    const PictureRecord& big =
        *resourcetest::fakeOf<PictureRecord>(loaded<kiln::TextureAtlasResource>("big")->getPicture("big"));
    EXPECT_FLOAT_EQ(big.u1, 50.1f / 128);
    EXPECT_FLOAT_EQ(big.v1, 25.1f / 64);
    EXPECT_FLOAT_EQ(big.u2, 80.1f / 128);
    EXPECT_FLOAT_EQ(big.v2, 45.1f / 64);
    EXPECT_EQ(big.width, 60.0f);
    EXPECT_EQ(big.height, 40.0f);
    EXPECT_EQ(big.scaleMode, 2);
    EXPECT_EQ(std::vector<float>(big.margins, big.margins + 4), (std::vector<float>{4, 6, 8, 10}));

    CapturedOutput missingOut;
    EXPECT_EQ(atlas->getPicture("none"), nullptr);
    EXPECT_TRUE(
        missingOut.contains("[WARNING] TextureAtlasResource::getPicture() Atlas 'atlas' has no picture 'none'"));

    manager().unloadResource("atlas");
    EXPECT_TRUE(atlas->pictures().empty());
    EXPECT_EQ(hooks.pictures.alive, 1);  // "big" keeps its one
    EXPECT_EQ(loaded<kiln::TextureAtlasResource>("atlas")->pictures().size(), 2u);

    // An atlas that names itself as its texture loads without pictures.
    CapturedOutput selfOut;
    EXPECT_TRUE(loaded<kiln::TextureAtlasResource>("self")->pictures().empty());
    EXPECT_TRUE(selfOut.contains("[FATAL_ERROR] TextureAtlasResource::loadStep() Atlas 'self' has no texture 'self'"));
}

TEST_F(ResourceKindsTest, VTAModelsReadTheirTwinAndSettings) {
    TempDir dir;
    writeFile(dir.file("scenes/a.vta"), "source");
    writeFile(dir.file("scenes/a.VTC"), "compiled");
    writeFile(dir.file("scenes/b.scene"), "b");
    writeFile(dir.file("scenes/b.VTC"), "b compiled");
    ScopedCwd cwd(dir.path());
    load(entry("a", "vta", R"(file="scenes/a.vta")") +
         entry("b", "vta",
               R"(file="scenes/b.scene" disappearingTime="2" appearingTime="0.5" appearingSpeed="2" )"
               R"(commonSpeed="3" disappearingSpeed="4" loop="FALSE" mirroredY="true" scale="0.5" factor="hv")"));

    auto* a = loaded<kiln::VTAResource>("a");
    ASSERT_NE(a->model(), nullptr);
    const MadeRecord& modelA = FakeMakers::record(a->model());
    EXPECT_EQ(modelA.text, "compiled");
    EXPECT_EQ(a->file(), "scenes/a.VTC");
    EXPECT_EQ(modelA.configured, 1);
    EXPECT_EQ(modelA.settings.disappearingTime, FakeMakers::kModelDuration);  // none given: the model's duration
    EXPECT_EQ(modelA.settings.appearingTime, 0.0f);
    EXPECT_EQ(modelA.settings.commonSpeed, 1.0f);
    EXPECT_TRUE(modelA.settings.loop);
    EXPECT_FALSE(modelA.settings.mirroredY);
    EXPECT_EQ(modelA.settings.scale, 1.0f);
    EXPECT_EQ(modelA.settings.scaleMode, 2);

    const MadeRecord& modelB = FakeMakers::record(loaded<kiln::VTAResource>("b")->model());
    EXPECT_EQ(modelB.text, "b");  // no "vta" in the name: no twin
    const kiln::VTAModelSettings& s = modelB.settings;
    EXPECT_EQ(s.disappearingTime, 2.0f);
    EXPECT_EQ(s.appearingTime, 0.5f);
    EXPECT_EQ(s.appearingSpeed, 2.0f);
    EXPECT_EQ(s.commonSpeed, 3.0f);
    EXPECT_EQ(s.disappearingSpeed, 4.0f);
    EXPECT_FALSE(s.loop);
    EXPECT_TRUE(s.mirroredY);
    EXPECT_EQ(s.scale, 0.5f);
    EXPECT_EQ(s.scaleMode, 0);

    manager().unloadResource("a");
    EXPECT_EQ(a->model(), nullptr);
    EXPECT_EQ(hooks.makers.alive, 1);
}

TEST_F(ResourceKindsTest, PicturesAreMadeWhenReadAndAgainAfterAnUnload) {
    kiln::resourceHooks().pictures = nullptr;
    load(entry("early", "picture", R"(textureId="t" u1="0" v1="0" u2="1" v2="1")"));
    kiln::resourceHooks().pictures = &hooks.pictures;
    EXPECT_EQ(defined<kiln::PictureResource>("early")->picture(), nullptr);
    EXPECT_NE(loaded<kiln::PictureResource>("early")->picture(), nullptr);  // made once a factory is there

    load(entry("p", "picture", R"(textureId="tex" u1="0.25" v1="0.5" u2="0.75" v2="1" width="64" factor="g")") +
         entry("never_loaded", "picture", R"(textureId="t")"));
    auto* p = defined<kiln::PictureResource>("p");
    ASSERT_NE(p->picture(), nullptr);
    const PictureRecord& made = *resourcetest::fakeOf<PictureRecord>(p->picture());
    EXPECT_EQ(made.textureName, "tex");
    EXPECT_EQ(std::vector<float>({made.u1, made.v1, made.u2, made.v2, made.width, made.height}),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 64.0f, 0.0f}));
    EXPECT_EQ(made.scaleMode, 3);
    EXPECT_EQ(loaded<kiln::PictureResource>("p"), p);
    EXPECT_EQ(hooks.pictures.alive, 3);

    manager().unloadResource("p");
    EXPECT_EQ(p->picture(), nullptr);
    EXPECT_EQ(hooks.pictures.alive, 2);
    EXPECT_NE(loaded<kiln::PictureResource>("p")->picture(), nullptr);
    EXPECT_EQ(hooks.pictures.alive, 3);

    ResourceManager::release();  // loaded or not, every picture is given back
    EXPECT_EQ(hooks.pictures.alive, 0);
}

TEST_F(ResourceKindsTest, MadeObjectsLiveFromLoadToUnload) {
    TempDir dir;
    writeFile(dir.file("f.ttf"), "font bytes");
    writeFile(dir.file("s.hlsl"), "source");
    ScopedCwd cwd(dir.path());
    load(entry("font", "font", R"(file="f.ttf" defaultSpaceWidth="7")") +
         entry("shader", "shader", R"(file="s.hlsl")") +
         entry("technique", "render_technique", R"(shader="shader" type="glow")") +
         entry("special", "special_object", R"(type="emitter" emitter="sparks")"));
    auto* special = defined<kiln::SpecialObjectResource>("special");
    ASSERT_NE(special->specialObject(), nullptr);  // made when read
    EXPECT_EQ(FakeMakers::record(special->specialObject()).params.at("emitter"), "sparks");
    EXPECT_EQ(hooks.makers.alive, 1);

    const MadeRecord& font = FakeMakers::record(loaded<kiln::FontResource>("font")->font());
    EXPECT_EQ(font.text, "font bytes");
    EXPECT_EQ(font.params.at("defaultSpaceWidth"), "7");
    EXPECT_EQ(FakeMakers::record(loaded<kiln::ShaderResource>("shader")->shader()).text, "s.hlsl");
    EXPECT_EQ(FakeMakers::record(loaded<kiln::RenderTechniqueResource>("technique")->technique()).params.at("type"),
              "glow");
    EXPECT_EQ(hooks.makers.alive, 4);

    for (const char* id : {"font", "shader", "technique", "special"}) manager().unloadResource(id);
    EXPECT_EQ(hooks.makers.alive, 0);
    EXPECT_EQ(special->specialObject(), nullptr);
    EXPECT_NE(loaded<kiln::SpecialObjectResource>("special")->specialObject(), nullptr);  // made again
}

TEST_F(ResourceKindsTest, LeastRecentlyUsedTexturesAreReclaimedFirst) {
    TempDir dir;
    writeFile(dir.file("t1.png"), "10x10@5");
    writeFile(dir.file("t2.png"), "20x10@2");
    writeFile(dir.file("t3.png"), "4x4@9");
    writeFile(dir.file("t4.png"), "4x4@1");
    ScopedCwd cwd(dir.path());
    load(entry("t1", "texture", R"(file="t1.png")") + entry("t2", "texture", R"(file="t2.png")") +
         entry("t3", "texture", R"(file="t3.png")") + entry("t4", "texture", R"(file="t4.png")") +
         entry("missing", "texture", R"(file="none.dds")"));
    for (const char* id : {"t1", "t2", "t3", "missing"}) manager().getResource(id);  // t4 stays unloaded

    manager().unloadUnused(1);
    EXPECT_EQ(hooks.textures.deferred, std::vector<std::string>{"t2.png"});
    manager().unloadUnused(101);  // t1 (100 pixels) is not enough
    EXPECT_EQ(hooks.textures.deferred, (std::vector<std::string>{"t2.png", "t1.png", "t3.png"}));
    EXPECT_EQ(hooks.textures.alive, 0);
    EXPECT_TRUE(manager().findEntry("missing")->resource()->isLoaded());  // holds no texture to reclaim
}

TEST(ResourceScaleMode, FromTheFactorParameter) {
    const std::pair<const char*, int> cases[] = {{"hv", 0}, {"v", 1}, {"g", 3}, {"h", 2}, {"HV", 2}, {nullptr, 2}};
    for (const auto& [factor, mode] : cases) {
        kiln::ParamMap params;
        if (factor) params["factor"] = factor;
        EXPECT_EQ(kiln::scaleModeOf(params), mode) << (factor ? factor : "none");
    }
}
