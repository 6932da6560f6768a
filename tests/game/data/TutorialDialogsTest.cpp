#include "game/data/StoryDialogs.h"
#include "game/data/TutorialFlags.h"
#include "tests/game/data/DataFixture.h"

namespace {

class TutorialFlagsTest : public ::testing::Test {
protected:
    void TearDown() override { CTutorialFlags::release(); }
    CTutorialFlags* flags = &CTutorialFlags::getInstance();
};

class StoryDialogsTest : public DataFixture {
protected:
    void TearDown() override {
        CStoryDialogs::release();
        DataFixture::TearDown();
    }

    // "speaker:text|speaker:text" of a list.
    static std::string describe(const std::vector<DialogSpeech>& list) {
        std::string out;
        for (const DialogSpeech& s : list)
            out += (out.empty() ? "" : "|") + std::to_string(s.speaker) + ":" + kiln::wideToUtf8(s.text);
        return out;
    }

    std::string loaded(const std::string& document) {
        CStoryDialogs::release();
        documents["story_dialogs"] = document;
        return printed([] { CStoryDialogs::getInstance().Load("story_dialogs"); });
    }

    CStoryDialogs* dialogs() { return &CStoryDialogs::getInstance(); }
};

}  // namespace

TEST_F(TutorialFlagsTest, StartsEnabledAndEnablingClearsEveryPart) {
    EXPECT_TRUE(flags->enableFlag);
    for (bool shown : flags->parts) EXPECT_FALSE(shown);
    flags->parts[0] = flags->parts[21] = flags->parts[43] = true;
    EXPECT_FALSE(flags->IsPending(21));
    EXPECT_TRUE(flags->IsPending(20));
    EXPECT_FALSE(flags->IsPending(44));
    flags->SetEnabled(false);
    EXPECT_FALSE(flags->IsPending(20));
    EXPECT_FALSE(flags->enableFlag);
    EXPECT_TRUE(flags->parts[21]);
    flags->SetEnabled(true);
    EXPECT_TRUE(flags->enableFlag);
    for (bool shown : flags->parts) EXPECT_FALSE(shown);
    flags->parts[5] = true;
    flags->enableFlag = false;
    flags->Reset();
    EXPECT_TRUE(flags->enableFlag);
    EXPECT_FALSE(flags->parts[5]);
}

TEST_F(TutorialFlagsTest, PartNamesAndSaveRoundTrip) {
    EXPECT_STREQ(CTutorialFlags::PartName(0), "story");
    EXPECT_STREQ(CTutorialFlags::PartName(14), "unlock_red");
    EXPECT_STREQ(CTutorialFlags::PartName(28), "get_pair_1");
    EXPECT_STREQ(CTutorialFlags::PartName(43), "bigboom_2");
    EXPECT_EQ(CTutorialFlags::PartName(44), nullptr);
    EXPECT_EQ(CTutorialFlags::PartName(-1), nullptr);

    flags->SetEnabled(false);
    flags->parts[1] = flags->parts[34] = true;
    Json::Value root(Json::objectValue);
    flags->Save(root);
    const Json::Value& tutorial = root["progress"]["tutorial"];
    EXPECT_FALSE(tutorial["enableFlag"].asBool());
    EXPECT_EQ(tutorial["part"].size(), 44u);
    EXPECT_TRUE(tutorial["part"]["quest_info"].asBool());
    EXPECT_FALSE(tutorial["part"]["combo"].asBool());

    flags->Reset();
    flags->Load(root);
    EXPECT_FALSE(flags->enableFlag);
    for (int i = 0; i < CTutorialFlags::kPartCount; ++i) EXPECT_EQ(flags->parts[i], i == 1 || i == 34) << i;
}

TEST_F(TutorialFlagsTest, MissingTutorialLoadsOffAndUnseen) {
    flags->parts[3] = true;
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(R"({"progress": {"story": {}}})", root));
    flags->Load(root);
    EXPECT_FALSE(flags->enableFlag);
    for (bool shown : flags->parts) EXPECT_FALSE(shown);
    ASSERT_TRUE(Json::Reader().parse(R"({"progress": {"tutorial": {"enableFlag": true, "part": [true]}}})", root));
    flags->Load(root);
    EXPECT_TRUE(flags->enableFlag);
    for (bool shown : flags->parts) EXPECT_FALSE(shown);
}

TEST_F(StoryDialogsTest, MergesDialogsByPositionInDocumentOrder) {
    texts = {{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}, {"d", "Delta"}, {"e", "Epsilon"}};
    EXPECT_EQ(loaded(R"(<document>
        <totem name="purple">
          <dialog position="before"><speech character="mira_1" text="a"/><speech character="orrik" text="b"/></dialog>
          <dialog position="after"><speech character="valdor" text="c"/></dialog>
          <dialog position="before"><speech character="mira_2" text="d"/></dialog>
          <dialog position="Before"><speech character="mira_1" text="e"/></dialog>
          <dialog><speech character="orrik" text="a"/></dialog>
        </totem>
        <totem name="blue"><dialog position="before"><speech character="valdor" text="e"/></dialog></totem>
        <totem name="purple"><dialog position="before"><speech character="valdor" text="e"/></dialog></totem>
      </document>)"),
              "");
    const TotemDialogs* purple = dialogs()->FindTotem(3);
    ASSERT_NE(purple, nullptr);
    EXPECT_EQ(describe(purple->before), "0:Alpha|2:Beta|1:Delta");
    EXPECT_EQ(describe(purple->after), "3:Gamma|0:Epsilon|2:Alpha");
    ASSERT_NE(dialogs()->FindTotem(0), nullptr);
    EXPECT_EQ(describe(dialogs()->FindTotem(0)->before), "3:Epsilon");
    EXPECT_EQ(dialogs()->FindTotem(1), nullptr);
    EXPECT_EQ(dialogs()->FindTotem(7), nullptr);
}

// From the first totem, dialog and speech on, every following element is
// read as one of those, whatever its name; elements before the first are not.
TEST_F(StoryDialogsTest, ElementsAfterTheFirstAreReadWhateverTheirName) {
    texts = {{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}};
    EXPECT_EQ(loaded(R"(<document><intro name="green"><dialog><speech character="orrik" text="a"/></dialog></intro>
        <totem name="red">
          <note position="after"><speech character="orrik" text="c"/></note>
          <dialog position="before"><speech character="mira_1" text="a"/><line character="valdor" text="b"/></dialog>
          <talk position="after"><speech character="orrik" text="c"/></talk>
        </totem>
        <group name="blue"><dialog position="before"><speech character="valdor" text="b"/></dialog></group>
      </document>)"),
              "");
    const TotemDialogs* red = dialogs()->FindTotem(4);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(describe(red->before), "0:Alpha|3:Beta");
    EXPECT_EQ(describe(red->after), "2:Gamma");
    ASSERT_NE(dialogs()->FindTotem(0), nullptr);
    EXPECT_EQ(describe(dialogs()->FindTotem(0)->before), "3:Beta");
    EXPECT_EQ(dialogs()->FindTotem(1), nullptr);  // green stood before the first totem
}

TEST_F(StoryDialogsTest, BrokenDocumentsStopAndKeepWhatWasStored) {
    EXPECT_EQ(loaded("<document><totem"), "error: can't parse params document\n");
    EXPECT_EQ(loaded("<dialogs/>"), "FAILED: can't find <document>\n");
    EXPECT_EQ(loaded("<document/>"), "FAILED: can't find any totem");

    const std::string good = R"(<totem name="red"><dialog position="after"><speech character="orrik" text="k"/>
                                </dialog></totem>)";
    EXPECT_EQ(loaded("<document>" + good + R"(<totem name="white"/><totem name="green">
        <dialog><speech character="orrik" text="k"/></dialog></totem></document>)"),
              "FAILED: can't find any dialog");
    EXPECT_NE(dialogs()->FindTotem(4), nullptr);
    EXPECT_EQ(dialogs()->FindTotem(5), nullptr);
    EXPECT_EQ(dialogs()->FindTotem(1), nullptr);

    EXPECT_EQ(loaded("<document>" + good + R"(<totem name="white">
        <dialog position="before"><speech character="orrik" text="k"/></dialog><dialog/></totem></document>)"),
              "FAILED: can't find any speech");
    EXPECT_NE(dialogs()->FindTotem(4), nullptr);
    EXPECT_EQ(dialogs()->FindTotem(5), nullptr);  // its speeches are dropped
}

TEST_F(StoryDialogsTest, UnknownNamesAreReportedAndSkipped) {
    texts = {{"k", "Kept"}};
    EXPECT_EQ(loaded(R"(<document>
        <totem name="gold"><dialog><speech character="orrik" text="k"/></dialog></totem>
        <totem name="yellow"><dialog position="before">
          <speech character="stranger" text="k"/><speech character="mira_1"/><speech character="mira_2" text="k"/>
        </dialog></totem></document>)"),
              "FAILED: unknown totem 'gold'\n"
              "FAILED: bad <speech character='stranger'> of totem 'yellow'\n"
              "FAILED: bad <speech character='mira_1'> of totem 'yellow'\n");
    ASSERT_NE(dialogs()->FindTotem(6), nullptr);
    EXPECT_EQ(describe(dialogs()->FindTotem(6)->before), "1:Kept");
    EXPECT_EQ(CStoryDialogs::TotemIndex("orange"), 2);
    EXPECT_EQ(CStoryDialogs::SpeakerIndex("valdor"), 3);
}
