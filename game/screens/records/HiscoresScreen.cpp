/*
 * Builds, fills and draws the hiscores board. Load makes the widgets, reads the save slots into
 * slotRows and fills the story table. A tab click reaches OnEvent and goes through SelectTab to
 * FillTable, which rebuilds displayedRows from the built-in rows, the slot rows and sometimes the
 * player's own row, then writes them into the labels. Drawing reads currentTab, playerRowAppended
 * and displayedRows to choose the divider, marks and icon, so these three have to describe the
 * same category whenever a frame is drawn.
 */
#include "game/screens/records/HiscoresScreen.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game/data/PlayerProfile.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Matrix4.h"

namespace {

constexpr const char* kAtlas = "hiscores_controls_atlas";
constexpr int16_t kRowAlignment = kGuiAlignLeft | 32;  // left, centred vertically
// loadRows adds kRowStep before it places a row, so the first row sits at 0.23 + 0.063 = 0.293 of
// the panel, level with the gold medal at 0.2943. A tenth row lands at 0.86, level with
// kPlayerRowY.
constexpr float kRowFirstY = 0.23f;
constexpr float kRowStep = 0.063f;
constexpr float kMedalX = 0.1615f;
constexpr float kPlayerRowY = 0.8611f;
// Story values such as 01:40:00 are wider than plain counts, so their column starts further left.
constexpr float kStoryValueX = 0.81f;
constexpr float kCountValueX = 0.9f;
// Story rows 4 to 9 (0-based 3 to 8) show the complete-game mark.
constexpr size_t kFirstMarkedRow = 3;
constexpr size_t kLastMarkedRow = 8;

// The plate is anchored to the score panel by plateX and plateY, and the button to its plate by x
// and y.
struct TabLook {
    const char* normal;
    const char* selected;
    const char* disabled;
    const char* pressed;
    const char* hover;
    const char* caption;
    const char* tooltip;
    const char* plate;
    float plateX, plateY, x, y;
};

// The index is the category: OnEvent passes a tab's index to SelectTab, so the order has to follow
// the category constants.
constexpr TabLook kTabLooks[kHiscoreCategoryCount] = {
    {"buttons_active_01_01.png", "buttons_select_01_01.png", "buttons_inactive_01.png", "buttons_pressed_01.png",
     "buttons_hover_01_01.png", "story", "records_screen_story", "score_button1.png", -0.1834f, 0.2637f, 0.416f,
     0.5089f},
    {"buttons_active_01_03.png", "buttons_select_01_03.png", "buttons_inactive_03.png", "buttons_pressed_03.png",
     "buttons_hover_01_03.png", "quest", "records_screen_quest", "score_button2.png", -0.1796f, 0.5201f, 0.4141f,
     0.4426f},
    {"buttons_active_01_04.png", "buttons_select_01_04.png", "buttons_inactive_04.png", "buttons_pressed_04.png",
     "buttons_hover_01_04.png", "puzzle", "records_screen_puzzle", "score_button3.png", -0.1788f, 0.7875f, 0.4038f,
     0.3902f},
};

struct MedalLook {
    const char* picture;
    const char* tooltip;
};
constexpr MedalLook kMedalLooks[HiscoresScreen::kMedalCount] = {
    {"gold.png", "record_screen_icon1"}, {"silver.png", "record_screen_icon2"}, {"bronze.png", "record_screen_icon3"}};

// Depths in use run from -0.4 for the tab plates over -0.3 for the panel to 0 for what lies on it,
// the same order in which drawBoard draws them.
std::unique_ptr<CGuiImage> boardImage(const GuiAnchor& anchor, const char* picture, float depth) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(atlasPicture(kAtlas, picture));
    image->SetDepth(depth);
    return image;
}

// An icon on the board with its tooltip, told on the board's inner side.
std::unique_ptr<CGuiImage> boardIcon(const GuiAnchor& anchor, const char* picture, const char* tooltip) {
    std::unique_ptr<CGuiImage> icon = boardImage(anchor, picture, 0.0f);
    icon->SetTooltipText(menuText(tooltip));
    icon->SetTooltipDelay(1.0f);
    icon->SetTooltipPlacement(kTooltipInside);
    return icon;
}

std::unique_ptr<CGuiLabel> rowLabel(const GuiAnchor& anchor, float width) {
    auto label = std::make_unique<CGuiLabel>(anchor);
    label->SetSize(layoutWidth(width), layoutHeight(100));
    label->SetFont("info_font");
    label->SetAlignment(kRowAlignment);
    label->SetScale(0.99f, 0.99f);
    return label;
}

// Widens char by char, which is right only for ASCII. The digits and colons of formatHiscoreValue
// qualify; a UTF-8 name would come out garbled.
std::u16string toWide(const std::string& text) {
    return {text.begin(), text.end()};
}

// Rounded down to a whole unit, so the difference of two centres, as drawCompleteMarks uses it, is
// whole too.
float centreY(CGuiContainer* widget) {
    const GuiRect rect = widget->GetRect();
    return std::floor((rect.top + rect.bottom) / 2);
}

}  // namespace

HiscoresScreen::HiscoresScreen() = default;

HiscoresScreen::~HiscoresScreen() {
    // When Unload has run before, this runs it again, so each step in it has to bear being
    // repeated.
    Unload();
}

// ---- Life.

void HiscoresScreen::Load() {
    background = makeMenuBackground();
    title = makeMenuHeader(background.get(), "hiscores", 0.9f);
    loadBoard();
    loadTabs();
    back.Build(this, -0.5f);
    backdrop.create();
    loadRows();
    // Has to come before FillTable, which merges slotRows. Other slots pass through the live
    // profile during this call, and the player's own state is back when it returns, so FillTable
    // reads the right score.
    slotRows = gatherSlotHiscores();
    // Set directly and not through SelectTab, which returns at once when the category is already
    // current, as the story is by default.
    currentTab = kHiscoreStory;
    FillTable(kHiscoreStory);
    lookSelected(kHiscoreStory);
}

void HiscoresScreen::loadBoard() {
    // Made first because the rest of the board, the tab plates and the row labels take its raw
    // pointer as their anchor parent.
    scorePanel = boardImage(GuiAnchor(0.6419f, 0.5289f), "score_panel.png", -0.3f);
    columnHeader = std::make_unique<CGuiLabel>(GuiAnchor(0.52f, 0.1444f, scorePanel.get()));
    columnHeader->SetSize(layoutWidth(550), layoutHeight(100));
    columnHeader->SetFont("header_font");
    columnHeader->SetScale(0.5f, 0.5f);
    columnHeader->SetText(menuText(hiscoreColumnKey(kHiscoreStory)));
    loadMedals();
    playerRowIcon =
        boardIcon(GuiAnchor(kMedalX, kPlayerRowY, scorePanel.get()), "incomplete_game.png", "records_screen_icon1");
    // Shares the player row's anchor but is not drawn there: drawCompleteMarks shifts it to each
    // row that earns it.
    completeMark = boardImage(GuiAnchor(kMedalX, kPlayerRowY, scorePanel.get()), "complete_game.png", 0.0f);
    playerDivider = boardImage(GuiAnchor(0.5f, kPlayerRowY, scorePanel.get()), "player_divide.png", 0.0f);
}

void HiscoresScreen::loadMedals() {
    const float rows[kMedalCount] = {0.2943f, 0.3565f, 0.4205f};
    for (int i = 0; i < kMedalCount; ++i)
        medals[i] =
            boardIcon(GuiAnchor(kMedalX, rows[i], scorePanel.get()), kMedalLooks[i].picture, kMedalLooks[i].tooltip);
}

void HiscoresScreen::loadTabs() {
    for (int i = 0; i < kHiscoreCategoryCount; ++i) {
        const TabLook& look = kTabLooks[i];
        // The plate has to exist before its button, which is anchored to it.
        tabBacks[i] = boardImage(GuiAnchor(look.plateX, look.plateY, scorePanel.get()), look.plate, -0.4f);
        auto tab = std::make_unique<CGuiButton>(GuiAnchor(look.x, look.y, tabBacks[i].get()));
        tab->SetPicture(atlasPicture(kAtlas, look.normal));
        tab->SetDisabledPicture(atlasPicture(kAtlas, look.disabled));
        tab->SetPressedPicture(atlasPicture(kAtlas, look.pressed));
        tab->SetHoverPicture(atlasPicture(kAtlas, look.hover));
        // Every tab registers with the same id 0, so OnEvent tells them apart by the sender's
        // pointer.
        tab->SetListener(this, 0);
        tab->SetFont("menu_font");
        tab->SetText(menuText(look.caption));
        tab->SetPressOffset(layoutWidth(-2), layoutHeight(2));
        tab->SetTooltipText(menuText(look.tooltip));
        tabs[i] = std::move(tab);
    }
}

void HiscoresScreen::loadRows() {
    float y = kRowFirstY;
    for (size_t i = 0; i < kHiscoreShownRows; ++i) {
        y += kRowStep;
        nameLabels[i] = rowLabel(GuiAnchor(0.62f, y, scorePanel.get()), 800);
        valueLabels[i] = rowLabel(GuiAnchor(kStoryValueX, y, scorePanel.get()), 300);
    }
}

// Leaves the label, tab and medal pointers null, which the checks in Update, FixedUpdate and
// fillLabels rely on. The row data stays until the next Load replaces it.
void HiscoresScreen::Unload() {
    for (auto* labels : {&nameLabels, &valueLabels})
        for (std::unique_ptr<CGuiLabel>& label : *labels) label.reset();
    for (std::unique_ptr<CGuiImage>& medal : medals) medal.reset();
    for (std::unique_ptr<CGuiButton>& tab : tabs) tab.reset();
    for (std::unique_ptr<CGuiImage>& plate : tabBacks) plate.reset();
    for (std::unique_ptr<CGuiImage>* image : {&playerDivider, &playerRowIcon, &completeMark, &scorePanel})
        image->reset();
    columnHeader.reset();
    title.reset();
    background.reset();
    back.Free();
    backdrop.destroy();
}

// ---- The table.

void HiscoresScreen::FillTable(int category) {
    displayedRows = builtInHiscoreRows(category);
    mergeSlotRows(displayedRows, slotRows[static_cast<size_t>(category)], category);
    if (columnHeader) columnHeader->SetText(menuText(hiscoreColumnKey(category)));
    const uint64_t score = GetCategoryScore(category);
    // The merge only inserts in front of an existing row, so back() is still the ninth built-in
    // row, whatever the slots added. The player is measured against that value, for example 15 on
    // the quest table.
    playerRowAppended = playerRowNeeded(category, score, displayedRows.back().value, hiscoreStoryCompleted());
    if (playerRowAppended) appendPlayerRow(displayedRows, {CPlayerProfile::getInstance().name, score, false});
    fillLabels(category);
}

void HiscoresScreen::fillLabels(int category) {
    for (size_t i = 0; i < kHiscoreShownRows; ++i) {
        // FillTable is public and can run while no labels exist; then only displayedRows is
        // rebuilt.
        if (!nameLabels[i] || !valueLabels[i]) return;
        GuiAnchor anchor = valueLabels[i]->GetAnchor();
        anchor.SetAnchorX(category == kHiscoreStory ? kStoryValueX : kCountValueX);
        // The value column has to move before any name is written, because writeName ends its dots
        // at this column's left edge. Clearing both texts keeps a shorter table from showing rows
        // of the previous tab.
        valueLabels[i]->SetAnchor(anchor);
        nameLabels[i]->SetText(u"");
        valueLabels[i]->SetText(u"");
    }
    // Rows beyond the labels stay in displayedRows but are not shown.
    for (size_t i = 0; i < std::min(displayedRows.size(), kHiscoreShownRows); ++i) {
        writeName(i, displayedRows[i]);
        valueLabels[i]->SetText(toWide(formatHiscoreValue(category, displayedRows[i].value)));
    }
}

void HiscoresScreen::writeName(size_t row, const HiscoreEntry& entry) {
    CGuiLabel* label = nameLabels[row].get();
    std::u16string text = rankedName(row + 1, entry.name);
    label->SetText(text);
    // Both edges come from row 0, so the dots of all rows end at the same column.
    const float left = nameLabels[0]->GetRect().left;
    const float limit = valueLabels[0]->GetRect().left - layoutWidth(10);
    // Each ". " widens the text; a font that measures nothing ends the leader.
    float width = label->MeasureText();
    // With left 100, limit 400, a name 250 wide and 8 per step, seven steps give 306 and end the
    // loop; the text may pass the limit by less than one step. A name that already reaches the
    // limit gets no dots.
    while (left + width < limit) {
        text += u". ";
        label->SetText(text);
        const float wider = label->MeasureText();
        if (wider <= width) break;
        width = wider;
    }
}

void HiscoresScreen::SelectTab(int category) {
    // The range check protects the indexing of slotRows in FillTable.
    if (category == currentTab || category < 0 || category >= kHiscoreCategoryCount) return;
    currentTab = category;
    FillTable(category);
    lookSelected(category);
}

void HiscoresScreen::lookSelected(int category) {
    for (int i = 0; i < kHiscoreCategoryCount; ++i) {
        if (!tabs[i]) continue;
        tabs[i]->SetSelected(i == category);
        // While held down, the current tab shows its selected picture and the others their normal
        // one.
        tabs[i]->SetPressedPicture(atlasPicture(kAtlas, i == category ? kTabLooks[i].selected : kTabLooks[i].normal));
    }
}

bool HiscoresScreen::playerIconShown() const {
    // An unfinished story always makes playerRowNeeded true, so whenever the icon shows there is a
    // player's row for it to stand beside.
    return currentTab == kHiscoreStory && !hiscoreStoryCompleted();
}

// ---- Frame.

void HiscoresScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == back.button.get()) {
        popScreen(true, true);
        return;
    }
    for (int i = 0; i < kHiscoreCategoryCount; ++i)
        if (sender == tabs[i].get()) SelectTab(i);
}

void HiscoresScreen::Update(float dt) {
    // Kept because Draw gets no time step of its own but advances the emitter and the particles.
    lastFrameTime = dt;
    clock += dt;
    for (const std::unique_ptr<CGuiButton>& tab : tabs)
        if (tab) tab->UpdateHover(dt);
    if (back.button) back.button->UpdateHover(dt);
}

void HiscoresScreen::FixedUpdate(float step) {
    if (back.button) back.button->Update(step);
    if (playerRowIcon && playerIconShown()) playerRowIcon->Update(step);
    for (const std::unique_ptr<CGuiImage>& medal : medals)
        if (medal) medal->Update(step);
    for (const std::unique_ptr<CGuiButton>& tab : tabs)
        if (tab) tab->Update(step);
}

void HiscoresScreen::HandleEvent(const InputEvent& event) {
    // The back button stands for a loaded screen: Load builds the board and the tabs before it, so
    // the widgets below are used without checks.
    if (!back.button) return;
    for (const std::unique_ptr<CGuiImage>& medal : medals) medal->HandleEvent(&event);
    if (playerRowIcon->HandleEvent(&event)) return;
    playerDivider->HandleEvent(&event);
    for (const std::unique_ptr<CGuiButton>& tab : tabs) tab->HandleEvent(&event);
    back.button->HandleEvent(&event);
}

void HiscoresScreen::Draw() {
    // A false result ends the frame before the widget pointers below are used unchecked.
    if (!drawMenuUnderlay(backdrop, background.get(), title.get(), clock)) return;
    drawBoard();
    backdrop.applyCamera(true);
    backdrop.queueScenes(clock);
    backdrop.flushScenes();
    backdrop.stepEmitter(lastFrameTime);
    // The scenes were drawn with the backdrop's camera, so the menu projection has to be set again
    // for the back button. The flush after it draws the button before the tooltip projection takes
    // over.
    setMenuProjection();
    back.Draw();
    kiln::flushDrawQueue(0, 0, -1);
    backdrop.setTooltipProjection();
    drawTooltips();
    backdrop.drawParticles(lastFrameTime);
}

void HiscoresScreen::drawBoard() {
    setMenuProjection();
    for (const std::unique_ptr<CGuiImage>& plate : tabBacks) plate->Draw();
    scorePanel->Draw();
    for (const std::unique_ptr<CGuiButton>& tab : tabs) tab->Draw();
    columnHeader->Draw();
    for (const std::unique_ptr<CGuiImage>& medal : medals) medal->Draw();
    if (playerRowAppended) playerDivider->Draw();
    for (size_t i = 0; i < kHiscoreShownRows; ++i) {
        nameLabels[i]->Draw();
        valueLabels[i]->Draw();
    }
    drawCompleteMarks();
    kiln::flushDrawQueue(0, 0, -1);
}

void HiscoresScreen::drawCompleteMarks() {
    if (currentTab != kHiscoreStory) return;
    // Each mark is moved by the distance between centres: with the mark at 620 and a row at 330,
    // the shift is -290.
    const float markY = centreY(completeMark.get());
    // Slot rows reach the story table only for a completed story, so a row here that is not built
    // in earns the mark. This needs the appended player's row, whose story may be unfinished, to
    // stay past index 8, hence at least ten shown rows.
    for (size_t i = kFirstMarkedRow; i <= kLastMarkedRow && i < displayedRows.size(); ++i)
        if (!displayedRows[i].builtIn)
            completeMark->DrawWithMatrix(kiln::Matrix4::translation(0, centreY(nameLabels[i].get()) - markY, 0));
}

void HiscoresScreen::drawTooltips() {
    back.button->DrawTooltip();
    if (playerIconShown()) {
        // Drawn here and not in drawBoard, so the icon comes after the scenes and uses the tooltip
        // projection.
        playerRowIcon->Draw();
        playerRowIcon->DrawTooltip();
    }
    for (const std::unique_ptr<CGuiImage>& medal : medals) medal->DrawTooltip();
    for (const std::unique_ptr<CGuiButton>& tab : tabs) tab->DrawTooltip();
    kiln::flushDrawQueue(0, 0, -1);
}
