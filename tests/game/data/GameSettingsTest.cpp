#include <tinyxml.h>

#include "game/data/GameSettings.h"
#include "tests/game/data/DataFixture.h"

namespace {

class GameSettingsTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        settings = &CGameSettings::getInstance();
        settings->Clear();
    }
    void TearDown() override {
        CGameSettings::release();
        DataFixture::TearDown();
    }

    CGameSettings* settings = nullptr;
};

SettingMap applied(const char* xml) {
    TiXmlDocument doc;
    doc.Parse(xml);
    SettingMap params;
    applyTypedParams(doc.RootElement(), params);
    return params;
}

}  // namespace

TEST(SettingValue, TypedPassesLetFloatBeatIntAndTextBeatBoth) {
    // Document order is int, text, float, int: the passes still apply every
    // int first, then floats, then texts.
    const SettingMap params = applied(R"(<block>
        <text both="words"/> <float both="2.5"/> <int both="7"/>
        <int pair="3"/> <float pair="1.25"/>
        <int twice="1"/> <int twice="2"/>
        <int first="9" second="10"/> <int/>
        <int loose="  -12abc"/> <int junk="x1"/> <float half="0.1"/> <text raw=" 3 "/>
        <other ignored="1"/>
    </block>)");
    EXPECT_EQ(params.at("both"), SettingValue::fromText("words"));
    EXPECT_EQ(params.at("pair"), SettingValue::fromFloat(1.25f));
    EXPECT_EQ(params.at("twice"), SettingValue::fromInt(2));
    EXPECT_EQ(params.at("first"), SettingValue::fromInt(9));
    EXPECT_EQ(params.count("second"), 0u);
    EXPECT_EQ(params.at("loose"), SettingValue::fromInt(-12));
    EXPECT_EQ(params.at("junk"), SettingValue::fromInt(0));
    EXPECT_EQ(params.at("half").floatValue, 0.1f);
    EXPECT_EQ(params.at("raw"), SettingValue::fromText(" 3 "));
    EXPECT_EQ(params.count("ignored"), 0u);
    EXPECT_EQ(params.size(), 8u);
}

TEST(SettingValue, FloatsBeyondSinglePrecisionBecomeInfinite) {
    const SettingMap params = applied(R"(<b><float big="1e300"/><float small="-1e300"/></b>)");
    EXPECT_EQ(params.at("big").floatValue, std::numeric_limits<float>::infinity());
    EXPECT_EQ(params.at("small").floatValue, -std::numeric_limits<float>::infinity());
}

TEST_F(GameSettingsTest, ReadsOnlyTheStoredTypeAndWritesReplaceWholeEntries) {
    settings->SetInt("n", 4);
    EXPECT_EQ(settings->GetInt("n", -1), 4);
    EXPECT_EQ(settings->GetFloat("n", -1.0f), -1.0f);
    EXPECT_EQ(settings->GetText("n", "d"), "d");
    settings->SetText("n", "four");
    EXPECT_EQ(settings->GetInt("n", -1), -1);
    EXPECT_EQ(settings->GetValues().at("n"), SettingValue::fromText("four"));
    settings->SetFloat("n", 0.5f);
    EXPECT_EQ(settings->GetFloat("n", 0.0f), 0.5f);
    EXPECT_EQ(settings->GetValues().at("n"), SettingValue::fromFloat(0.5f));
    EXPECT_EQ(settings->GetInt("missing", 11), 11);
    settings->Clear();
    EXPECT_TRUE(settings->GetValues().empty());
}

TEST_F(GameSettingsTest, SingletonIsRecreatedAfterRelease) {
    settings->SetInt("kept", 1);
    EXPECT_EQ(&CGameSettings::getInstance(), settings);
    CGameSettings::release();
    settings = &CGameSettings::getInstance();
    EXPECT_EQ(settings->GetInt("kept", 0), 0);
}

TEST_F(GameSettingsTest, LevelsOverlayCommonInTurnAndStopAtAGap) {
    documents["modes"] = R"(<document>
        <group><common><int wrong="1"/></common></group>
        <group name="ice">
          <common><int a="0"/><int b="0"/><int c="0"/><int d="0"/></common>
          <level value="4"><int d="4"/></level>
          <level value="1"><int a="1"/><int b="1"/></level>
          <level><int a="99"/></level>
          <level value="2"><int b="2"/><text c="two"/></level>
          <level value="1"><int a="-1"/></level>
        </group>
        <group name="ice"><common><int second="1"/></common></group>
    </document>)";

    bool found = false;
    std::string out = printed([&] { found = settings->LoadGroup("modes", "ice", 2); });
    EXPECT_TRUE(found);
    EXPECT_EQ(out, "");
    EXPECT_EQ(settings->GetInt("a", -9), 1);  // the first level 1 block only
    EXPECT_EQ(settings->GetInt("b", -9), 2);
    EXPECT_EQ(settings->GetText("c", ""), "two");
    EXPECT_EQ(settings->GetInt("d", -9), 0);
    EXPECT_EQ(settings->GetInt("second", -9), -9);
    EXPECT_EQ(settings->GetInt("wrong", -9), -9);

    settings->Clear();
    out = printed([&] { found = settings->LoadGroup("modes", "ice", 4); });
    EXPECT_TRUE(found);
    EXPECT_EQ(out, "Not found aproppriate level\n");
    EXPECT_EQ(settings->GetInt("b", -9), 2);
    EXPECT_EQ(settings->GetInt("d", -9), 0);  // level 4 lies beyond the gap

    settings->Clear();
    out = printed([&] { found = settings->LoadGroup("modes", "ice", 0); });
    EXPECT_TRUE(found);
    EXPECT_EQ(out, "");
    EXPECT_EQ(settings->GetInt("a", -9), 0);
    EXPECT_EQ(settings->GetValues().size(), 4u);

    settings->Clear();
    out = printed([&] { found = settings->LoadGroup("modes", "ice", 4, true); });
    EXPECT_TRUE(found);
    EXPECT_EQ(out, "");
    EXPECT_EQ(settings->GetInt("a", -9), 0);
    EXPECT_EQ(settings->GetInt("d", -9), 4);
}

TEST_F(GameSettingsTest, GroupWithoutLevelsAppliesCommonAndReportsEachLevel) {
    documents["modes"] = R"(<document><group name="combo"><common><int x="5"/></common></group></document>)";
    bool found = false;
    const std::string out = printed([&] { found = settings->LoadGroup("modes", "combo", 3); });
    EXPECT_TRUE(found);
    EXPECT_EQ(out, "Not found any level\nNot found any level\nNot found any level\n");
    EXPECT_EQ(settings->GetInt("x", 0), 5);
}

TEST_F(GameSettingsTest, UnusableDocumentsAnswerFalseAndLeaveTheStore) {
    struct Case {
        const char* text;
        const char* group;
        const char* message;
    };
    const Case cases[] = {
        {"<document><group name='a'>", "a", "error: can't parse params document\n"},
        {"", "a", "error: can't parse params document\n"},
        {"<settings><group name='a'/></settings>", "a", "FAILED: can't find <document>\n"},
        {"<document><grp name='a'/></document>", "a", "FAILED: can't find any group"},
        {"<document><group name='A'/><group/></document>", "a", "FAILED: can't find <group = 'a' >\n"},
        {"<document><group name='a '/></document>", "a", "FAILED: can't find <group = 'a' >\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        documents["doc"] = c.text;
        settings->Clear();
        settings->SetInt("kept", 1);
        bool found = true;
        EXPECT_EQ(printed([&] { found = settings->LoadGroup("doc", c.group, 1); }), c.message);
        EXPECT_FALSE(found);
        EXPECT_EQ(settings->GetValues().size(), 1u);
    }
    settings->SetInt("kept", 2);
    EXPECT_FALSE(settings->LoadGroup("unknown_document", "a", 0));
    EXPECT_EQ(settings->GetInt("kept", 0), 2);
}
