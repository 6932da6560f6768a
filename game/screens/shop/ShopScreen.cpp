/*
 * Builds the shop screen, keeps it running each frame and takes it down again. Load passes the
 * screen to a short-lived ShopBuilder, whose steps run in a fixed order because widgets are
 * anchored by raw pointer to earlier ones and the first selection needs the prices. The profile
 * supplies levels, rings and the face. Update then drives the hints, the totem video, the
 * information panel and the unlock plates, while FixedUpdate ticks the widgets of the current
 * face. Unload resets what Load built and can run repeatedly, which the destructor relies on.
 */
#include "game/screens/shop/ShopScreen.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopLayout.h"
#include "game/screens/shop/ShopPurchases.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/sound/Sound.h"
#include "platform/particles/MagicParticles.h"

namespace {

constexpr const char* kShopAtlas = "shop_atlas";
constexpr const char* kUpgradesAtlas = "shop_upgrades_atlas";
constexpr const char* kBackAtlas = "back_button_atlas";
constexpr const char* kTooltipAtlas = "tooltip_frame_atlas";
constexpr float kPi = 3.14159265358979f;
// Differs from the -0.7 of the two column panels, so a highlight never shares a depth with the
// panel it lies on.
constexpr float kHighlightDepth = -0.6f;
constexpr float kRaiseDelay = 1.0f;  // tooltip delay of the stars and the ring counter

// Shop indexes the construction names.
constexpr int kRedTotem = 4;
constexpr int kDynamite = 0;
constexpr int kCrystals = 1;
constexpr int kSupermode = 3;
constexpr int kLightning = 5;
// The bonuses whose preview scene follows their bought level, in build order.
constexpr int kSceneBonuses[] = {0, 2, 4, 5, 6, 7};

// Lengths of the 1920-wide reference, both axes alike.
float s(float n) {
    return layoutWidth(n);
}

shop::WindowShape windowShapeNow() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return shop::windowShape(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()));
}

// A depth of 0 means "leave the image's own depth alone", so this helper cannot be used to set a
// depth of exactly 0.
std::unique_ptr<CGuiImage> makeImage(const GuiAnchor& anchor, kiln::Picture* picture, float depth = 0.0f) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(picture);
    if (depth != 0.0f) image->SetDepth(depth);
    return image;
}

std::unique_ptr<CGuiImage> shopImage(const GuiAnchor& anchor, const char* name, float depth = 0.0f) {
    return makeImage(anchor, atlasPicture(kShopAtlas, name), depth);
}

// A label; ShopScreen::sizeLabels gives it its size once all are built.
std::unique_ptr<CGuiLabel> makeLabel(const GuiAnchor& anchor, const char* font, const std::u16string& text) {
    auto label = std::make_unique<CGuiLabel>(anchor);
    label->SetFont(font);
    label->SetText(text);
    return label;
}

// A button of the four pictures `<stem>_active.png`, `_inactive`, `_pressed`
// and `_hover` of `atlas`, heard by `listener` with id 0.
std::unique_ptr<CGuiButton> makeButton(const GuiAnchor& anchor, const char* atlas, const std::string& stem,
                                       IEventCallback* listener) {
    auto button = std::make_unique<CGuiButton>(anchor);
    // The joined file name is a temporary that dies at the end of the statement, so its c_str() is
    // good for the lookup alone.
    button->SetPicture(atlasPicture(atlas, (stem + "_active.png").c_str()));
    button->SetDisabledPicture(atlasPicture(atlas, (stem + "_inactive.png").c_str()));
    button->SetPressedPicture(atlasPicture(atlas, (stem + "_pressed.png").c_str()));
    button->SetHoverPicture(atlasPicture(atlas, (stem + "_hover.png").c_str()));
    // Buttons built here all report id 0, so the listener has to tell them apart by the sender,
    // not by the id.
    button->SetListener(listener, 0);
    return button;
}

// The shop's captioned buy button.
std::unique_ptr<CGuiButton> makeBuyButton(const GuiAnchor& anchor, IEventCallback* listener) {
    std::unique_ptr<CGuiButton> button = makeButton(anchor, kShopAtlas, "button", listener);
    button->SetFont("menu_font");
    button->SetTextScale(0.8f, 0.8f);
    button->SetText(localeText("buy"));
    // Both offsets scale with the window width. The floor is taken before the minus sign: at 1280
    // wide, s(2) is floor(1.33) = 1, so x becomes -1 and not -2.
    button->SetPressOffset(-s(2), s(4));
    return button;
}

// Four level stars hung on `frame`: the first bought, the others ready.
void makeLevelStars(std::array<std::unique_ptr<CGuiImage>, 4>& stars, CGuiImage* frame) {
    // Fractions of the frame's width, in even steps of about 0.175. The frame must exist before
    // the stars, since the anchor keeps a pointer to it.
    static constexpr float kStarX[4] = {0.2724f, 0.4472f, 0.622f, 0.7967f};
    for (size_t i = 0; i < stars.size(); ++i) {
        stars[i] =
            shopImage(GuiAnchor(kStarX[i], 0.4369f, frame), i == 0 ? "upgrade_bought_star.png" : "upgrade_active.png");
        stars[i]->SetTooltipText(localeText("shop_star_full"));
        stars[i]->SetTooltipDelay(kRaiseDelay);
    }
}

// Rounds down to whole pixels: a widget from 10 to 15 has its centre at 12, not 12.5.
void centreOf(CGuiContainer* widget, float& x, float& y) {
    const GuiRect r = widget->GetRect();
    x = std::floor((r.left + r.right) / 2);
    y = std::floor((r.top + r.bottom) / 2);
}

// The highlight translation over the leftmost column of `panel`, whose
// columns share the panel's width less `inset` between `count`, starting
// `margin` in.
void placeOverFirstColumn(kiln::Matrix4& highlight, CGuiImage* panel, float margin, float inset, int count) {
    // Writes just the translation part of the matrix and leaves its other elements as they were.
    // From the panel's centre it uses y alone; x comes from the column width. Example at 1920
    // wide: left 800, width 1000, margin 24, inset 50 and 7 columns give 800 + 24 + 950 / 7 / 2 =
    // 891.86, floored to 891.
    const GuiRect r = panel->GetRect();
    float cx = 0, cy = 0;
    centreOf(panel, cx, cy);
    const float width = r.right - r.left;
    highlight.m[12] = std::floor(r.left + s(margin) + (width - s(inset)) / static_cast<float>(count) * 0.5f);
    highlight.m[13] = cy + s(5);
    highlight.m[14] = kHighlightDepth;
}

// Raises the rings to `price` when they fall short of it: the first purchase
// a hint asks for is always affordable.
void coverFirstPrice(uint64_t& rings, int32_t price) {
    // Changes the caller's counter in place: 30 rings against a price of 50 become 50, while 80
    // stay 80. The price is read as unsigned, so widening it to 64 bits does not extend a sign.
    const uint64_t cost = static_cast<uint32_t>(price);
    if (rings < cost) rings = cost;
}

// Due while nothing is bought, exactly one level is open and the tutorial's flag is unset. An item
// already opened to level 2 no longer qualifies, even if none of its levels was bought.
bool firstLevelHintDue(const ItemLevel& record, int tutorial) {
    return record.current_level == 0 && record.max_level == 1 && !CTutorialFlags::getInstance().parts[tutorial];
}

// The scale goes onto the resource's model before the scene is made from the same id. The cast
// yields null for an absent resource as well as for one of another type; scaling is then skipped
// and the scene is still requested.
std::unique_ptr<kiln::VTAScene> sceneOfScaledModel(const char* id, float scale) {
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
    if (resource && resource->model()) resource->model()->setScale(scale);
    return makeVtaScene(id);
}

// The profile record the notifier event of an unlock plate announces, or -1.
int recordOfNotifierEvent(int event) {
    // Searches the forward mapping instead of keeping a second table, so the two directions cannot
    // drift apart. If several records shared an event, the lowest index would win.
    for (int record = 0; record < CPlayerProfile::ItemCount; ++record)
        if (shop::notifierEventOfRecord(record) == event) return record;
    return -1;
}

void loadSound(kiln::SoundBank& bank, const char* path, const char* name, float volume) {
    // The volume is set only after a successful load and lookup. A failure is not reported, so
    // code that later asks the bank for the sound must be ready for null, as followUnlockPlates
    // is.
    if (bank.LoadSound(path, name))
        if (kiln::Sound* sound = bank.get(name)) sound->setVolume(volume);
}

// The notifier advances once more while the shop is up; each unlock plate
// that comes up clears its record's mark and rings once.
void followUnlockPlates(ShopScreen& screen, float dt) {
    CEventNotifier& notifier = CEventNotifier::getInstance();
    notifier.Update(dt);
    const int32_t type = notifier.currentType;
    // Type 0 means no plate is up. Forgetting the last event here lets the same event count as new
    // when it comes up again later.
    if (type == 0) {
        screen.lastNotifierEvent = 0;
        return;
    }
    const int record = recordOfNotifierEvent(type);
    // A plate stays current over many frames; comparing with the last handled type keeps the work
    // below to the first of them. Events that belong to no record return here without changing
    // lastNotifierEvent.
    if (record < 0 || type == screen.lastNotifierEvent) return;
    screen.lastNotifierEvent = type;
    CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(record)].playUnlockAnimation = false;
    kiln::Sound* sound = screen.soundBank.get("shop_new_upgrade");
    // A sound that is still playing is left to finish rather than restarted; the record's mark has
    // been cleared by then either way.
    if (sound && !sound->isPlaying()) sound->play();
}

}  // namespace

ShopScreen::ShopScreen() {
    opaque = true;
}

ShopScreen::~ShopScreen() {
    // After a normal Unload this is a second run, so Unload must cope with pointers that are
    // already empty. Inside a destructor the virtual call resolves to this class's own version.
    Unload();
}

bool ShopScreen::decorationsFace() {
    return CPlayerProfile::getInstance().gameKind == CPlayerProfile::GameOther;
}

// Must succeed before prices are asked for in this face. The result is handed to the caller; Build
// ignores it and carries on.
bool ShopScreen::loadShopPrices() {
    return prices.loadShopPrices(CPlayerProfile::getInstance().gameKind);
}

// ---------------------------------------------------------------- Load

namespace {

// The construction steps of Load, in their order.
class ShopBuilder {
public:
    // Holds references and one flag but owns nothing, so it can be a temporary inside
    // ShopScreen::Load. What it builds is stored in the screen.
    explicit ShopBuilder(ShopScreen& screenValue)
        : screen(screenValue), profile(CPlayerProfile::getInstance()), decorations(ShopScreen::decorationsFace()) {}

    void Build();

private:
    void resetState();
    void buildPanels();
    void buildSharedWidgets();
    void buildInfoPanel();
    void buildUpgradePictures();
    void buildDecorations();
    void buildDecoration(float x, std::unique_ptr<CGuiImage>& plate, std::unique_ptr<CGuiImage>& frame,
                         std::array<std::unique_ptr<CGuiImage>, 4>& stars, std::unique_ptr<CGuiLabel>& title,
                         std::unique_ptr<CGuiLabel>& caption, std::unique_ptr<CGuiLabel>& price, const char* titleKey);
    void buildRingIcons();
    void buildDecorationButtons();
    void buildEmitter();
    void buildScenery();
    void enterFirstState();
    bool applyDynamiteHint();
    bool applyRedTotemHint();
    void buildTutorialPanels(bool dynamiteHint, bool redHint);
    void loadSounds();

    ShopScreen& screen;
    // The live profile, not a copy: rings raised by a hint step are raised for the whole game at
    // once.
    CPlayerProfile& profile;
    // Read once, so all steps of a build agree on the face, although decorationsFace asks the
    // profile anew at each call.
    const bool decorations;
};

// Runs the steps in dependency order. Panels come before the widgets hung on them, labels before
// sizeLabels, and prices before the first details refresh and the hints. Moving a step up can hand
// a null parent to an anchor.
void ShopBuilder::Build() {
    resetState();
    static_cast<void>(kiln::LocaleManager::getInstance());
    for (const char* atlas : {kShopAtlas, kUpgradesAtlas, kBackAtlas})
        static_cast<void>(kiln::ResourceManager::getInstance().getResource(atlas));
    screen.starSparkleScenes = {makeVtaScene("shop_star_glow_vta"), makeVtaScene("shop_star_pulse_vta")};
    // Must precede buildSharedWidgets, which passes the scene's raw pointer to the back button;
    // made later, the button would be given null.
    screen.backButtonHoverScene = makeVtaScene("backbutton_hover_vta");
    buildPanels();
    screen.totemSelectedPicture = atlasPicture(kShopAtlas, "slot_selected_totems.png");
    screen.bonusSelectedPicture = atlasPicture(kShopAtlas, "slot_selected.png");
    screen.totemHoverPicture = atlasPicture(kShopAtlas, "slot_hover_totems.png");
    screen.bonusHoverPicture = atlasPicture(kShopAtlas, "slot_hover.png");
    buildSharedWidgets();
    buildInfoPanel();
    screen.sparksScene = sceneOfScaledModel("vta_sparks_area_effect", 0.35f);
    if (!decorations) buildUpgradePictures();
    // Called in both faces, so the plates, their labels and buttons exist in the upgrades face
    // too, where FixedUpdate does not tick them. The two steps that follow anchor to what is made
    // here.
    buildDecorations();
    buildRingIcons();
    buildDecorationButtons();
    screen.sizeLabels();
    buildEmitter();
    buildScenery();
    static_cast<void>(screen.loadShopPrices());
    enterFirstState();
    const bool story = profile.gameKind == CPlayerProfile::GameStory;
    // At most one hint is applied, and dynamite has priority. The short-circuit matters because
    // the apply methods change the rings and the selection: once the dynamite hint is taken,
    // applyRedTotemHint must not run.
    const bool dynamiteHint = story && applyDynamiteHint();
    const bool redHint = story && !dynamiteHint && applyRedTotemHint();
    buildTutorialPanels(dynamiteHint, redHint);
    loadSounds();
    // Comes after the hints so that the answer takes account of the rings they may have added to
    // the profile.
    screen.upgradePending = shop::hasPendingShopUpgrade(profile);
}

// Has to come first: a screen can be loaded again after Unload, which leaves several of these
// values, such as the selection and the information delay, as they last were.
void ShopBuilder::resetState() {
    screen.shownLevel = -1;
    screen.totemVideo = nullptr;
    screen.detailsPicture = nullptr;
    screen.selectedBonus = shop::kNoBonus;
    screen.selectedTotem = shop::kNoTotem;
    screen.lastNotifierEvent = 0;
    // A negative delay means no countdown is running; Update counts only from 0 upwards.
    screen.infoDelay = -1;
    screen.infoPanelOpen = false;
    screen.upgradePending = false;
    screen.starSparkleTime = 0;
}

void ShopBuilder::buildPanels() {
    screen.totemPanel = shopImage(GuiAnchor(0.6422f, 0.3536f), "slot_totems.png", -0.7f);
    screen.bonusPanel = shopImage(GuiAnchor(0.6422f, 0.6861f), "slot_bonuses.png", -0.7f);
    screen.detailsPanel = shopImage(GuiAnchor(0.1593f, 0.5028f), "details_plate.png", -0.7f);
    float cx = 0, cy = 0;
    centreOf(screen.detailsPanel.get(), cx, cy);
    const float w = screen.detailsPanel->GetWidth(), h = screen.detailsPanel->GetHeight();
    // Covers the middle half of the plate's width and runs from 40% of its height above the centre
    // down to the centre. A 400 x 600 plate centred on (300, 500) gives x 200 to 400 and y 260 to
    // 500.
    screen.detailsHotRect = GuiRect{cx - 0.25f * w, cy - 0.4f * h, cx + 0.25f * w, cy};
}

void ShopBuilder::buildSharedWidgets() {
    const shop::WindowShape shape = windowShapeNow();
    screen.background = makeImage(GuiAnchor(0.5f, 0.5f), pictureResource(shop::backgroundResource(shape)));
    CGuiImage* bg = screen.background.get();
    shop::ShapeAnchors anchors = shop::shapeAnchors(shape);
    // Makes the four shape-dependent anchors relative to the background image. This must happen
    // before the widgets below are constructed from these anchors.
    for (GuiAnchor* anchor : {&anchors.backButton, &anchors.ringCounterIcon, &anchors.title, &anchors.ringsLabel})
        anchor->parent = bg;
    screen.backButton = makeButton(anchors.backButton, kBackAtlas, "back", &screen);
    // The button gets a raw pointer while the screen keeps ownership, so Unload resets the button
    // before the scene.
    screen.backButton->SetHoverScene(screen.backButtonHoverScene.get());
    screen.backButton->SetTooltipText(localeText("back_button"));
    screen.ringCounterIcon = shopImage(anchors.ringCounterIcon, "coin_amount.png");
    screen.shopTitleLabel = makeLabel(anchors.title, "header_font", localeText("shop"));
    screen.shopTitleLabel->SetScale(0.9f, 0.9f);
    screen.totemsTitleLabel = makeLabel(GuiAnchor(0.6422f, 0.2f), "gui_font", localeText("totems"));
    screen.bonusesTitleLabel = makeLabel(GuiAnchor(0.6422f, 0.53f), "gui_font", localeText("bonuses"));

    CGuiImage* details = screen.detailsPanel.get();
    screen.descriptionLabel = makeLabel(GuiAnchor(0.54f, 0.1f, details), "info_font", localeText("level"));
    screen.descriptionLabel->SetScale(0.75f, 0.75f);
    screen.priceCaptionLabel = makeLabel(GuiAnchor(0.5f, 0.7f, details), "info_font", localeText("price"));
    screen.priceCaptionLabel->SetScale(0.8f, 0.8f);
    screen.priceCaptionLabel->SetAlignment(kGuiAlignTop);
    screen.priceLabel = makeLabel(GuiAnchor(0.48f, 0.77f, details), "price_font", u"0");
    screen.detailsImage = shopImage(GuiAnchor(0.485f, 0.58f, details), "totem_plate.png", -0.6f);
    screen.starBoughtPicture = atlasPicture(kShopAtlas, "upgrade_bought_star.png");
    screen.starReadyPicture = atlasPicture(kShopAtlas, "upgrade_active.png");
    makeLevelStars(screen.levelStarImages, screen.detailsImage.get());

    screen.ringsLabel = makeLabel(anchors.ringsLabel, "gui_font", u"");
    screen.ringsLabel->SetAlignment(kGuiAlignRight);
    screen.ringsLabel->SetTooltipText(localeText("shop_money_count"));
    screen.ringsLabel->SetTooltipDelay(kRaiseDelay);
    screen.ringsLabel->SetTooltipPlacement(2);
    // The label was created empty; this puts in the profile's current count and so needs
    // ringsLabel to exist.
    screen.refreshRingsLabel(profile.light_rings);

    screen.buyButton = makeBuyButton(GuiAnchor(0.4986f, 0.8976f, details), &screen);
    screen.buyButton->SetTooltipText(localeText("shop_buy_button"));
    screen.starFullPicture = atlasPicture(kShopAtlas, "star_small.png");
    screen.starEmptyPicture = atlasPicture(kShopAtlas, "star_small_inactive.png");
}

void ShopBuilder::buildInfoPanel() {
    static constexpr const char* kFrames[3] = {"Tooltip_1.png", "Tooltip_2.png", "Tooltip_3.png"};
    for (size_t i = 0; i < screen.tooltipFramePictures.size(); ++i) {
        screen.tooltipFramePictures[i] = atlasPicture(kTooltipAtlas, kFrames[i]);
        // A picture the atlas does not have stays null in its slot, hence the test before the flag
        // is touched.
        if (screen.tooltipFramePictures[i]) screen.tooltipFramePictures[i]->depthWrite = 1;
    }
    screen.infoHeaderLabel = makeLabel(GuiAnchor(0.5f, 0.5f), "menu_font", u"");
    screen.infoHeaderLabel->SetScale(0.75f, 0.75f);
    screen.infoHeaderLabel->SetDepth(0.2f);
    // Hung on the header label, so it moves with it. The header must be built first, and Unload
    // drops this label before it.
    screen.infoLevelLabel =
        makeLabel(GuiAnchor(0.5f, 1.0f, 0.5f, 0.0f, screen.infoHeaderLabel.get()), "info_font", u"");
    screen.infoLevelLabel->SetScale(0.6f, 0.6f);
    screen.infoLevelLabel->SetAlignment(kGuiAlignTop);
    screen.infoLevelLabel->SetDepth(0.2f);
}

void ShopBuilder::buildUpgradePictures() {
    // The order here is the index order of both picture arrays and has to match shop::ChipColour.
    // "blue" leads to "blue_chip.png" and "blue_desature.png" in slot 0.
    static constexpr const char* kChips[6] = {"blue", "red", "green", "orange", "white", "violet"};
    for (size_t i = 0; i < screen.chipPictures.size(); ++i) {
        const std::string colour = kChips[i];
        screen.chipPictures[i] = atlasPicture(kUpgradesAtlas, (colour + "_chip.png").c_str());
        screen.chipGrayPictures[i] = atlasPicture(kUpgradesAtlas, (colour + "_desature.png").c_str());
    }
    for (int bonus : kSceneBonuses) {
        const int level = profile.itemLevels[shop::bonusRecord(bonus)].current_level;
        // An unbought bonus gets no scene and its slot in bonusPreviewScenes stays null; users of
        // the array must allow for that, as Unload does.
        if (level != 0) screen.setBonusPreviewScene(bonus, level);
    }
    // These two are the bonuses missing from kSceneBonuses. They are set even at level 0, because
    // a grey picture exists for that case.
    for (int bonus : {kCrystals, kSupermode})
        screen.setBonusLevelPicture(bonus, profile.itemLevels[shop::bonusRecord(bonus)].current_level);
}

// The outer plates lie 0.3407 of the width to either side of the centre plate at 0.5. The left one
// takes the same place as the details panel of the upgrades face.
void ShopBuilder::buildDecorations() {
    buildDecoration(0.1593f, screen.fencePlate, screen.fenceFrame, screen.fenceStars, screen.fenceTitleLabel,
                    screen.fencePriceCaptionLabel, screen.fencePriceLabel, "ziggurat_walls_header");
    buildDecoration(0.5f, screen.skinPlate, screen.skinFrame, screen.skinStars, screen.skinTitleLabel,
                    screen.skinPriceCaptionLabel, screen.skinPriceLabel, "ziggurat_skin_header");
    buildDecoration(0.8407f, screen.auraPlate, screen.auraFrame, screen.auraStars, screen.auraTitleLabel,
                    screen.auraPriceCaptionLabel, screen.auraPriceLabel, "ziggurat_aura_header");
}

void ShopBuilder::buildDecoration(float x, std::unique_ptr<CGuiImage>& plate, std::unique_ptr<CGuiImage>& frame,
                                  std::array<std::unique_ptr<CGuiImage>, 4>& stars, std::unique_ptr<CGuiLabel>& title,
                                  std::unique_ptr<CGuiLabel>& caption, std::unique_ptr<CGuiLabel>& price,
                                  const char* titleKey) {
    // The plate is made first because the frame and the three labels hang on it; the stars in turn
    // hang on the frame. The parameters refer to the screen's own fields, so assigning them hands
    // over ownership.
    plate = shopImage(GuiAnchor(x, 0.5028f), "details_plate.png", -0.7f);
    frame = shopImage(GuiAnchor(0.5f, 0.56f, plate.get()), "totem_plate.png", -0.6f);
    makeLevelStars(stars, frame.get());
    title = makeLabel(GuiAnchor(0.5f, 0.16f, plate.get()), "info_font", localeText(titleKey));
    title->SetScale(0.8f, 0.8f);
    caption = makeLabel(GuiAnchor(0.5f, 0.68f, plate.get()), "info_font", localeText("price"));
    caption->SetScale(0.8f, 0.8f);
    price = makeLabel(GuiAnchor(0.5f, 0.76f, plate.get()), "price_font", u"0");
}

void ShopBuilder::buildRingIcons() {
    // One buy button needs one price icon; the decorations face needs three and reuses
    // priceRingIcon for the fence. The icons hang on the price labels, which must therefore exist
    // already.
    if (!decorations) {
        screen.priceRingIcon = shopImage(GuiAnchor(0.7f, 0.6f, screen.priceLabel.get()), "coin_price.png");
        return;
    }
    screen.priceRingIcon = shopImage(GuiAnchor(0.75f, 0.62f, screen.fencePriceLabel.get()), "coin_price.png");
    screen.skinRingIcon = shopImage(GuiAnchor(0.75f, 0.62f, screen.skinPriceLabel.get()), "coin_price.png");
    screen.auraRingIcon = shopImage(GuiAnchor(0.75f, 0.62f, screen.auraPriceLabel.get()), "coin_price.png");
}

void ShopBuilder::buildDecorationButtons() {
    // One row per decoration. Plate and frame are parents that already exist; the pointers to
    // unique_ptr name the screen fields the loop below has to fill.
    struct Column {
        CGuiImage* plate;
        CGuiImage* frame;
        std::unique_ptr<CGuiButton>* buy;
        std::unique_ptr<CGuiImage>* replayFrame;
        std::unique_ptr<CGuiButton>* replay;
        std::unique_ptr<CGuiContainer>* slot;
        int32_t level;
    };
    const Column columns[3] = {
        {screen.fencePlate.get(), screen.fenceFrame.get(), &screen.wallBuyButton, &screen.fenceReplayFrame,
         &screen.fenceReplayButton, &screen.fenceSlot, profile.fenceLevel},
        {screen.skinPlate.get(), screen.skinFrame.get(), &screen.skinBuyButton, &screen.skinReplayFrame,
         &screen.skinReplayButton, &screen.skinSlot, profile.decorationsLevel},
        {screen.auraPlate.get(), screen.auraFrame.get(), &screen.auraBuyButton, &screen.auraReplayFrame,
         &screen.auraReplayButton, &screen.auraSlot, profile.auraLevel},
    };
    for (const Column& column : columns) {
        *column.buy = makeBuyButton(GuiAnchor(0.4986f, 0.8976f, column.plate), &screen);
        *column.replayFrame = shopImage(GuiAnchor(0.8101f, 0.09432f, column.plate), "replay_frame.png");
        // Anchored to the replay frame stored just above, so these two statements cannot change
        // places.
        std::unique_ptr<CGuiButton> replay =
            makeButton(GuiAnchor(0.5f, 0.4855f, column.replayFrame->get()), kShopAtlas, "replay", &screen);
        // There is nothing to replay at level 0: the button is disabled and its tooltip takes the
        // other text. The level is the one at Load, so a purchase made later has to update the
        // button separately.
        replay->SetEnabled(column.level > 0);
        replay->SetTooltipText(
            localeText(column.level > 0 ? "shop_decoration_replay" : "shop_decoration_replay_disabled"));
        *column.replay = std::move(replay);
        // A bare container without a picture; it carries a tooltip delay and is ticked by
        // FixedUpdate. sizeLabels gives it its size.
        auto slot = std::make_unique<CGuiContainer>(GuiAnchor(0.5f, 0.1f, 0.5f, 1.0f, column.frame));
        slot->SetTooltipDelay(kRaiseDelay);
        *column.slot = std::move(slot);
    }
}

// The particles are optional. Without a manager, the named source or a successful copy,
// sceneEmitter stays null and the rest of the shop is built as usual.
void ShopBuilder::buildEmitter() {
    screen.sceneEmitter = nullptr;
    kiln::MP_Manager* particles = kiln::MP_Manager::current();
    kiln::MP_Emitter* source = particles ? particles->findEmitter("emitter_scene_particles") : nullptr;
    if (!source) return;
    // Works on a duplicate so that scaling, starting and finally deleting it in Unload leave the
    // source emitter alone.
    const HM_EMITTER copy = particles->duplicateEmitter(source->id, 0);
    screen.sceneEmitter = copy ? particles->getEmitter(copy) : nullptr;
    if (!screen.sceneEmitter) return;
    // Follows the window's height, unlike the layout lengths, which follow its width: 1080 high
    // gives 1.5 and 720 high gives 1.0.
    static_cast<void>(Magic_SetScale(screen.sceneEmitter->id, guiWindowHeight() * 1.5f / 1080.0f));
    screen.sceneEmitter->setState(1);
}

void ShopBuilder::buildScenery() {
    const shop::WindowShape shape = windowShapeNow();
    screen.foliageScene = makeVtaScene(shop::foliageResource(shape));
    screen.frameScene = makeVtaScene(shop::frameResource(shape));
    screen.bugScenes = {makeVtaScene("bug_1_vta"), makeVtaScene("bug_3_vta")};
    screen.butterflyScenes = {makeVtaScene("butterfly_1_vta"), makeVtaScene("butterfly_2_vta"),
                              makeVtaScene("butterfly_3_vta")};
    screen.leafScenes = {makeVtaScene("leaf_1_vta"), makeVtaScene("leaf_2_vta"), makeVtaScene("leaf_3_vta"),
                         makeVtaScene("leaf_4_vta")};
}

void ShopBuilder::enterFirstState() {
    // The decorations face has no item selection and no unlock plates, so filling the three plates
    // is all it needs.
    if (decorations) {
        screen.refreshDecorations();
        return;
    }
    screen.selectedTotem = kRedTotem;
    placeOverFirstColumn(screen.totemSelectedMatrix, screen.totemPanel.get(), 24, 50, shop::kTotemCount);
    // A hovered star of 0 means no star is pointed at, so the bought level is shown.
    screen.refreshTotemDetails(kRedTotem, 0);
    shop::pushShopUnlockEvents(profile);
}

// Replaces the red totem selected by enterFirstState with dynamite. Returns false without touching
// anything when the hint is not due; true makes buildTutorialPanels open the matching panels.
bool ShopBuilder::applyDynamiteHint() {
    if (!firstLevelHintDue(profile.itemLevels[shop::bonusRecord(kDynamite)], ShopScreen::kTutorialIds[0])) return false;
    // The rings must be raised before the label is refreshed, or it would go on showing the old
    // count. Level 1 is the level the player is asked to buy.
    coverFirstPrice(profile.light_rings, screen.getBonusPrice(kDynamite, 1));
    screen.refreshRingsLabel(profile.light_rings);
    placeOverFirstColumn(screen.bonusSelectedMatrix, screen.bonusPanel.get(), 44, 90, shop::kBonusCount);
    screen.selectedTotem = shop::kNoTotem;
    screen.refreshBonusDetails(kDynamite, 0);
    return true;
}

bool ShopBuilder::applyRedTotemHint() {
    if (!firstLevelHintDue(profile.itemLevels[shop::totemRecord(kRedTotem)], ShopScreen::kTutorialIds[2])) return false;
    coverFirstPrice(profile.light_rings, screen.getTotemPrice(kRedTotem, 1));
    screen.refreshRingsLabel(profile.light_rings);
    // Slightly different insets from enterFirstState move the highlight a little: on a 1000 wide
    // panel starting at 0, in a 1920 wide window, x goes from 91 to 89.
    placeOverFirstColumn(screen.totemSelectedMatrix, screen.totemPanel.get(), 22, 60, shop::kTotemCount);
    screen.selectedTotem = shop::kNoTotem;
    screen.refreshTotemDetails(kRedTotem, 0);
    return true;
}

// All three panels are always created; the last constructor argument is true for those whose hint
// was not applied. Pointers and pass-through areas are copied from the widgets' rectangles as they
// are now, so the labels must be sized and the widgets placed before this step.
void ShopBuilder::buildTutorialPanels(bool dynamiteHint, bool redHint) {
    const GuiRect buy = screen.buyButton->GetRect();
    const GuiRect back = screen.backButton->GetRect();
    const GuiRect firstStar = screen.levelStarImages[0]->GetRect();
    float buyX = 0, buyY = 0, starX = 0, starY = 0;
    centreOf(screen.buyButton.get(), buyX, buyY);
    centreOf(screen.levelStarImages[0].get(), starX, starY);

    auto buyHint = std::make_unique<TutorialPopupScreen>(
        ShopScreen::kTutorialIds[0], GuiAnchor(1.0f, 0.5f, 0.0f, 1.0f, screen.detailsImage.get()), !dynamiteHint);
    buyHint->SetPointer(buy.right, buyY, kPi / 2);
    // The pass-through area is the buy button's own rectangle, the very button this hint points
    // at.
    buyHint->SetPassThroughArea(buy.left, buy.top, buy.right, buy.bottom);

    // Depends on the same condition as the buy hint because it is its second step. It points at
    // the first star from below, while its pass-through area is the back button.
    auto exitHint = std::make_unique<TutorialPopupScreen>(
        ShopScreen::kTutorialIds[1], GuiAnchor(1.0f, 0.5f, 0.0f, 1.0f, screen.detailsImage.get()), !dynamiteHint);
    exitHint->closeButtonVisible = true;
    exitHint->SetPointer(starX, firstStar.bottom, kPi);
    exitHint->SetPassThroughArea(back.left, back.top, back.right, back.bottom);

    auto redHintPanel = std::make_unique<TutorialPopupScreen>(
        ShopScreen::kTutorialIds[2], GuiAnchor(1.0f, 0.0f, 0.0f, 1.1f, screen.buyButton.get()), !redHint);
    redHintPanel->SetPointer(buy.right, buyY, kPi / 2);
    redHintPanel->SetPassThroughArea(buy.left, buy.top, buy.right, buy.bottom);

    // Must keep the order of kTutorialIds. Update also walks the array in this order, which puts
    // the buy hint ahead of the exit hint.
    screen.tutorialPanels = {std::move(buyHint), std::move(exitHint), std::move(redHintPanel)};
}

void ShopBuilder::loadSounds() {
    std::printf("ShopScreen(): music init...\n");
    loadSound(screen.soundBank, "store/sfx/shop_buy.wav", shop::kBuySound, 0.9f);
    // followUnlockPlates looks this sound up under the same name, so the two strings have to be
    // changed together.
    loadSound(screen.soundBank, "store/sfx/shop_update.wav", "shop_new_upgrade", 0.8f);
    std::printf("ShopScreen(): music init finished\n");
}

}  // namespace

void ShopScreen::Load() {
    ShopBuilder(*this).Build();
}

// ---------------------------------------------------------------- running

void ShopScreen::Show() {
    BaseScreen::Show();
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    // The rings and the available upgrades may have changed while the shop was not showing, so the
    // values set by Load are worked out again.
    refreshRingsLabel(profile.light_rings);
    upgradePending = shop::hasPendingShopUpgrade(profile);
}

void ShopScreen::Update(float dt) {
    for (const std::unique_ptr<TutorialPopupScreen>& panel : tutorialPanels) {
        // Only the first unfinished panel advances in a frame, hence the break. When the buy hint
        // is finished, the next frame moves on to the exit hint.
        if (!panel || panel->IsFinished()) continue;
        panel->Update(dt);
        markScreenStackChanged();
        break;
    }
    totemHeadClock += dt;
    lastDt = dt;
    if (totemVideo) {
        // Held over both the test and the advance, so a thread that takes the same lock cannot act
        // between them.
        std::lock_guard<std::recursive_mutex> hold(totemVideo->videoLock());
        if (totemVideo->playing) totemVideo->advance(dt);
    }
    for (CGuiButton* button : {buyButton.get(), backButton.get()})
        if (button) button->UpdateHover(dt);
    // Counts up from 0 and opens the panel at 0.7 s: with frames of 0.25 s the delay reads 0.25,
    // 0.5, 0.75, so the third one opens it. The flag then stays set until it is cleared elsewhere.
    if (infoDelay >= 0) {
        infoDelay += dt;
        if (infoDelay >= 0.7f) infoPanelOpen = true;
    }
    // Tested after the countdown, so the timeline already moves in the frame in which the panel
    // opens.
    if (infoPanelOpen) {
        infoTimeline.Advance(dt);
        markScreenStackChanged();
    }
    if (!decorationsFace()) followUnlockPlates(*this, dt);
    // The sparkle clock stands still while no upgrade is pending.
    if (upgradePending) starSparkleTime += dt;
}

void ShopScreen::FixedUpdate(float dt) {
    // Skips null widgets, so a tick before Load or after Unload does no harm.
    const auto tick = [dt](CGuiContainer* widget) {
        if (widget) widget->Update(dt);
    };
    tick(ringsLabel.get());
    tick(backButton.get());
    // The upgrades face ends here. The decoration widgets below exist in it as well but get no
    // ticks.
    if (!decorationsFace()) {
        for (const std::unique_ptr<CGuiImage>& star : levelStarImages) tick(star.get());
        tick(buyButton.get());
        return;
    }
    for (CGuiContainer* widget : {fenceSlot.get(), skinSlot.get(), auraSlot.get()}) tick(widget);
    for (CGuiButton* button : {wallBuyButton.get(), skinBuyButton.get(), auraBuyButton.get(), fenceReplayButton.get(),
                               skinReplayButton.get(), auraReplayButton.get()})
        tick(button);
    for (const auto* stars : {&fenceStars, &skinStars, &auraStars})
        for (const std::unique_ptr<CGuiImage>& star : *stars) tick(star.get());
}

// ---------------------------------------------------------------- Unload

void ShopScreen::Unload() {
    // Puts the preview models back to their resting scale, 0.8 for lightning and 1 for the others.
    // This has to come before the scenes are reset further down, since the models are reached
    // through them.
    for (int bonus : kSceneBonuses) {
        kiln::VTAScene* scene = bonusPreviewScenes[static_cast<size_t>(bonus)].get();
        if (scene && scene->getModel()) scene->getModel()->setScale(bonus == kLightning ? 0.8f : 1.0f);
    }
    // The hint panels go first because they are anchored to the details image and the buy button.
    for (std::unique_ptr<TutorialPopupScreen>& panel : tutorialPanels) panel.reset();
    for (std::unique_ptr<CGuiLabel>* label :
         {&infoLevelLabel, &infoHeaderLabel, &descriptionLabel, &priceCaptionLabel, &priceLabel, &ringsLabel,
          &shopTitleLabel, &totemsTitleLabel, &bonusesTitleLabel, &fenceTitleLabel, &skinTitleLabel, &auraTitleLabel,
          &fencePriceCaptionLabel, &skinPriceCaptionLabel, &auraPriceCaptionLabel, &fencePriceLabel, &skinPriceLabel,
          &auraPriceLabel})
        label->reset();
    for (std::unique_ptr<CGuiButton>* button : {&buyButton, &backButton, &wallBuyButton, &skinBuyButton, &auraBuyButton,
                                                &fenceReplayButton, &skinReplayButton, &auraReplayButton})
        button->reset();
    for (std::unique_ptr<CGuiContainer>* slot : {&fenceSlot, &skinSlot, &auraSlot}) slot->reset();
    for (auto* stars : {&levelStarImages, &fenceStars, &skinStars, &auraStars})
        for (std::unique_ptr<CGuiImage>& star : *stars) star.reset();
    // Runs from the inside out: replay frames, then star frames, then plates, with the details
    // image before its panel and the background last, as other widgets hang on it.
    for (std::unique_ptr<CGuiImage>* image :
         {&priceRingIcon, &skinRingIcon, &auraRingIcon, &ringCounterIcon, &fenceReplayFrame, &skinReplayFrame,
          &auraReplayFrame, &fenceFrame, &skinFrame, &auraFrame, &fencePlate, &skinPlate, &auraPlate, &detailsImage,
          &detailsPanel, &totemPanel, &bonusPanel, &background})
        image->reset();
    // The video is a raw pointer and needs an explicit release. Setting it to null afterwards
    // keeps a second Unload from releasing it again.
    if (totemVideo) totemVideo->release();
    totemVideo = nullptr;
    detailsPicture = nullptr;
    detailsScene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : starSparkleScenes) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : bonusPreviewScenes) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>* scene : {&backButtonHoverScene, &sparksScene, &foliageScene, &frameScene})
        scene->reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : bugScenes) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : butterflyScenes) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : leafScenes) scene.reset();
    // Deletes the copy made by buildEmitter. If the particle manager is already gone, the pointer
    // is simply dropped; clearing it keeps a repeated Unload from deleting the id twice.
    if (sceneEmitter)
        if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
            static_cast<void>(particles->deleteEmitter(sceneEmitter->id));
    sceneEmitter = nullptr;
    soundBank.clear();
}
