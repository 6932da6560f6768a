#pragma once
// The shop: where the player spends the light rings that rounds pay out on
// permanent upgrades. It is pushed over whichever screen opened it and its
// back button pops it again.
//
// Two faces, chosen once at Load from the profile's game kind:
// - the upgrades face (story, quest, puzzle): seven totems and eight bonuses
//   of four levels each, in two panels of columns, and a details panel on the
//   left with the level stars, the price and one buy button;
// - the decorations face (game kind 3): three plates for the temple's fence,
//   skin and aura, each with a buy and a replay button.
//
// Every purchase is confirmed by a yes/no popup first. The shop never saves
// the profile: what it changes stays in memory until another screen saves.
//
// The work is split over several files:
//   ShopScreen.cpp        construction, Load, Show, Update, Unload
//   ShopScreenPanels.cpp  the details, decorations and information refreshes
//   ShopScreenBuy.cpp     the confirmations, purchases and purchase effect
//   ShopScreenDraw.cpp    the panels' drawing, hit tests, relayout, Draw and
//                         HandleEvent
//
// Every length of the 1920-wide layout reference is scaled by the window
// width, s(n) = floor(W x n / 1920), both axes alike.
//
// Main thread only, except the totem video, which the video decoders fill;
// its playback clock is advanced under the video's own lock.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/screens/shop/ShopCatalogue.h"
#include "game/screens/shop/ShopPrices.h"
#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {
class MP_Emitter;
class Picture;
class VTAScene;
class WebMVideo;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;
class TutorialPopupScreen;

class ShopScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    // The confirmation request ids: 0 for the upgrades, one per decoration.
    static constexpr int kUpgradeRequest = 0;
    static constexpr int kDecorationRequestBase = 1;  // + decoration index

    // The tutorial hints the shop carries, in panel order.
    static constexpr std::array<int, 3> kTutorialIds{7, 8, 15};

    ShopScreen();
    // Unloads: a shop the screen manager drops without its Unload (a reset)
    // leaves nothing behind.
    ~ShopScreen() override;
    ShopScreen(const ShopScreen&) = delete;
    ShopScreen& operator=(const ShopScreen&) = delete;

    // --- Screen operations ---------------------------------------------------
    void Load() override;
    void Unload() override;
    void Show() override;
    void Hide() override { active = false; }
    void Update(float dt) override;
    void FixedUpdate(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    // Relayout for the window's shape.
    void Reload() override;
    // The sizes and line gaps of the labels and decoration slots on the
    // reference width (Load and Reload).
    void sizeLabels();
    bool ShowsCursorSparks() override { return true; }

    // Button clicks: the back button pops the shop, the buy buttons raise
    // their confirmation, the replay buttons replay a decoration's growth.
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    // A confirmation's answer: yes performs the purchase.
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    // --- Face ------------------------------------------------------------------
    // The decorations face (profile game kind 3), read from the profile each
    // time it is asked.
    static bool decorationsFace();

    // --- Prices ----------------------------------------------------------------
    // Fills the price table from the documents of the current face.
    bool loadShopPrices();
    int32_t getTotemPrice(int totem, int level) const { return prices.getTotemPrice(totem, level); }
    int32_t getBonusPrice(int bonus, int level) const { return prices.getBonusPrice(bonus, level); }

    // --- Purchases -------------------------------------------------------------
    void buySelectedBonus(int bonus);
    void buySelectedTotem(int totem);
    // The decoration purchase after a yes.
    void buyDecoration(int decoration);
    // The comet from the ring counter to star `starIndex` of `image`, then
    // the glow on the star.
    void showPurchaseEffect(CGuiImage* image, int starIndex);
    void refreshRingsLabel(uint64_t rings);

    // --- Panel refreshes -------------------------------------------------------
    // Shows the item in the details panel at level max(bought, hoveredStar).
    void refreshBonusDetails(int bonus, int hoveredStar);
    void refreshTotemDetails(int totem, int hoveredStar);
    // The bonus's panel preview scene of `level` (the six bonuses with one).
    void setBonusPreviewScene(int bonus, int level);
    // The level picture of crystals and supermode (grey at level 0).
    void setBonusLevelPicture(int bonus, int level);
    void refreshDecorations();
    // The hover information panel: opens 0.7 s after the last call.
    void openTotemInfoPanel(int totem, const kiln::Matrix4& placement, int fromPanel);
    void openBonusInfoPanel(int bonus, const kiln::Matrix4& placement, int fromPanel);
    void resetInfoPanel();

    // --- Panel drawing and hit tests -------------------------------------------
    void drawTotemStars(int column, int bought, int available);
    void drawBonusStars(int column, int bought, int available);
    void drawTotemPanel();
    void drawBonusPanel();
    void drawBonusDetails();
    void drawTotemDetails();
    void drawLevelStars();
    void drawDecorations();
    void drawInfoPanel();
    // The totem (0-6) or bonus (0-7) of the column under the point, or
    // kNoTotem / kNoBonus; a hit sets the hover highlight.
    int hitTestTotems(float x, float y);
    int hitTestBonuses(float x, float y);

    // --- State -----------------------------------------------------------------
    shop::ShopPrices prices;

    int32_t infoFromPanel = 0;
    GuiRect detailsHotRect;

    std::unique_ptr<CGuiLabel> shopTitleLabel;
    std::unique_ptr<CGuiLabel> totemsTitleLabel;
    std::unique_ptr<CGuiLabel> bonusesTitleLabel;
    std::unique_ptr<CGuiLabel> ringsLabel;
    std::unique_ptr<CGuiLabel> descriptionLabel;
    std::unique_ptr<CGuiLabel> priceCaptionLabel;
    std::unique_ptr<CGuiLabel> priceLabel;

    std::unique_ptr<CGuiImage> background;
    std::unique_ptr<CGuiImage> totemPanel;
    std::unique_ptr<CGuiImage> bonusPanel;
    std::unique_ptr<CGuiImage> detailsPanel;
    std::unique_ptr<CGuiImage> detailsImage;
    std::unique_ptr<CGuiImage> priceRingIcon;  // in the decorations face the fence's
    std::unique_ptr<CGuiImage> skinRingIcon;
    std::unique_ptr<CGuiImage> auraRingIcon;
    std::unique_ptr<CGuiImage> ringCounterIcon;

    // Atlas pictures (the atlases own them).
    kiln::Picture* totemSelectedPicture = nullptr;
    kiln::Picture* bonusSelectedPicture = nullptr;
    kiln::Picture* totemHoverPicture = nullptr;
    kiln::Picture* bonusHoverPicture = nullptr;
    kiln::Picture* starFullPicture = nullptr;
    kiln::Picture* starEmptyPicture = nullptr;
    kiln::Picture* starBoughtPicture = nullptr;
    kiln::Picture* starReadyPicture = nullptr;

    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiButton> buyButton;

    int32_t selectedBonus = shop::kNoBonus;
    int32_t selectedTotem = shop::kNoTotem;

    float detailsPictureScale = 1.0f;
    kiln::Picture* detailsPicture = nullptr;
    std::unique_ptr<kiln::VTAScene> detailsScene;
    kiln::Vector3 detailsPictureOffset{0, 0, 0};
    kiln::Vector3 detailsSceneOffset{0, 0, 0};

    std::array<std::unique_ptr<kiln::VTAScene>, 2> starSparkleScenes;  // glow, pulse
    float starSparkleTime = 0;

    kiln::WebMVideo* totemVideo = nullptr;
    float totemHeadClock = 0;

    kiln::Matrix4 totemSelectedMatrix = kiln::Matrix4::identity();
    kiln::Matrix4 bonusSelectedMatrix = kiln::Matrix4::identity();
    kiln::Matrix4 totemHoverMatrix = kiln::Matrix4::identity();
    kiln::Matrix4 bonusHoverMatrix = kiln::Matrix4::identity();

    bool totemHoverVisible = false;
    bool bonusHoverVisible = false;
    bool upgradePending = false;

    int32_t lastNotifierEvent = 0;
    float infoDelay = -1;
    bool infoPanelOpen = false;

    std::array<kiln::Picture*, 3> tooltipFramePictures{};
    std::unique_ptr<CGuiLabel> infoHeaderLabel;
    std::unique_ptr<CGuiLabel> infoLevelLabel;
    kiln::Matrix4 infoMatrix = kiln::Matrix4::identity();
    kiln::CSegmentTimeline infoTimeline;

    // Decorations face, in the order fence, ziggurat skin, aura.
    std::unique_ptr<CGuiImage> fencePlate;
    std::unique_ptr<CGuiImage> fenceFrame;
    std::unique_ptr<CGuiImage> skinPlate;
    std::unique_ptr<CGuiImage> skinFrame;
    std::unique_ptr<CGuiImage> auraPlate;
    std::unique_ptr<CGuiImage> auraFrame;
    std::unique_ptr<CGuiButton> wallBuyButton;
    std::unique_ptr<CGuiButton> skinBuyButton;
    std::unique_ptr<CGuiButton> auraBuyButton;
    kiln::Picture* fencePicture = nullptr;
    kiln::Picture* skinPicture = nullptr;
    kiln::Picture* auraPicture = nullptr;
    std::unique_ptr<CGuiLabel> fenceTitleLabel;
    std::unique_ptr<CGuiLabel> skinTitleLabel;
    std::unique_ptr<CGuiLabel> auraTitleLabel;
    std::unique_ptr<CGuiLabel> fencePriceCaptionLabel;
    std::unique_ptr<CGuiLabel> skinPriceCaptionLabel;
    std::unique_ptr<CGuiLabel> auraPriceCaptionLabel;
    std::unique_ptr<CGuiLabel> fencePriceLabel;
    std::unique_ptr<CGuiLabel> skinPriceLabel;
    std::unique_ptr<CGuiLabel> auraPriceLabel;
    std::unique_ptr<CGuiImage> fenceReplayFrame;
    std::unique_ptr<CGuiImage> skinReplayFrame;
    std::unique_ptr<CGuiImage> auraReplayFrame;
    std::unique_ptr<CGuiButton> fenceReplayButton;
    std::unique_ptr<CGuiButton> skinReplayButton;
    std::unique_ptr<CGuiButton> auraReplayButton;
    std::unique_ptr<CGuiContainer> fenceSlot;
    std::unique_ptr<CGuiContainer> skinSlot;
    std::unique_ptr<CGuiContainer> auraSlot;

    std::array<std::unique_ptr<CGuiImage>, 4> levelStarImages;
    int32_t shownLevel = -1;
    std::array<std::unique_ptr<CGuiImage>, 4> fenceStars;
    std::array<std::unique_ptr<CGuiImage>, 4> skinStars;
    std::array<std::unique_ptr<CGuiImage>, 4> auraStars;

    // Chip pictures by shop::ChipColour (blue, red, green, orange, white,
    // violet), normal and desaturated.
    std::array<kiln::Picture*, 6> chipPictures{};
    std::array<kiln::Picture*, 6> chipGrayPictures{};
    kiln::Picture* crystalsPicture = nullptr;
    kiln::Picture* supermodePicture = nullptr;

    // By bonus index; only the six bonuses with a preview scene use theirs.
    std::array<std::unique_ptr<kiln::VTAScene>, shop::kBonusCount> bonusPreviewScenes;

    kiln::MP_Emitter* sceneEmitter = nullptr;
    float lastDt = 0;

    // Scenery.
    std::unique_ptr<kiln::VTAScene> backButtonHoverScene;
    std::unique_ptr<kiln::VTAScene> sparksScene;
    std::unique_ptr<kiln::VTAScene> foliageScene;
    std::unique_ptr<kiln::VTAScene> frameScene;
    std::array<std::unique_ptr<kiln::VTAScene>, 2> bugScenes;
    std::array<std::unique_ptr<kiln::VTAScene>, 3> butterflyScenes;
    std::array<std::unique_ptr<kiln::VTAScene>, 4> leafScenes;

    // Ids 7 ("shop_dynamite"), 8 ("shop_exit"), 15 ("shop_red").
    std::array<std::unique_ptr<TutorialPopupScreen>, 3> tutorialPanels;

    kiln::SoundBank soundBank;

private:
    // The common part of the two details refreshes.
    void refreshDetails(bool isBonus, int item, int hoveredStar);
    void openInfoPanel(const char* headerKey, const char* levelFormat, int level, const kiln::Matrix4& placement,
                       int fromPanel);
};
