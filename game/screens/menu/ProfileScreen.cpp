/*
 * Manages four profile slots: it finds the saves, tracks which slot is current, and makes, renames
 * and deletes profiles. Names and flags held per slot mirror the profiles. Popups answer through
 * OnScreenResult, which for a name just records pendingSlot and pendingName; a later Show applies
 * them or asks again. Deleting the current slot hands over to another one, and a damaged profile
 * met on the way is dropped too. profileChanged remembers that the profile was switched, and the
 * destructor then applies the settings of the one in force.
 */
#include "game/screens/menu/ProfileScreen.h"

#include <cmath>

#include "game/data/PlayerProfile.h"
#include "game/data/SaveFile.h"
#include "game/screens/menu/MenuBackdrop.h"
#include "game/screens/menu/NameCharacters.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EditScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr const char* kAtlas = "profiles_atlas";
constexpr const char* kBackAtlas = "back_button_atlas";

// Where each slot's widgets sit on its frame, slots 0 to 3.
constexpr float kFrameY[ProfileScreen::kSlots] = {0.2991f, 0.4503f, 0.6064f, 0.7675f};
constexpr const char* kFramePicture[ProfileScreen::kSlots] = {"button_frame1.png", "button_frame2.png",
                                                              "button_frame3.png", "button_frame4.png"};
constexpr float kNameAt[ProfileScreen::kSlots][2] = {
    {0.364f, 0.4844f}, {0.364f, 0.5194f}, {0.3621f, 0.4967f}, {0.3621f, 0.449f}};
constexpr float kRenameAt[ProfileScreen::kSlots][2] = {
    {0.7261f, 0.4922f}, {0.7224f, 0.5194f}, {0.7243f, 0.4902f}, {0.7224f, 0.449f}};
constexpr float kDeleteAt[ProfileScreen::kSlots][2] = {
    {0.8419f, 0.4922f}, {0.8401f, 0.5194f}, {0.8419f, 0.4902f}, {0.8401f, 0.449f}};
constexpr float kMarkerY[ProfileScreen::kSlots] = {0.465f, 0.492f, 0.464f, 0.42f};

std::u16string text(const char* key) {
    return kiln::LocaleManager::getInstance().getText(key);
}

CPlayerProfile& profile() {
    return CPlayerProfile::getInstance();
}

bool narrowWindow() {
    const BackdropAspect aspect = MenuBackdrop::currentAspect();
    return aspect == BackdropAspect::k4x3 || aspect == BackdropAspect::k5x4;
}

void setButtonPictures(CGuiButton* button, const char* stem) {
    const std::string base(stem);
    button->SetPicture(atlasPicture(kAtlas, (base + "_active.png").c_str()));
    button->SetDisabledPicture(atlasPicture(kAtlas, (base + "_inactive.png").c_str()));
    button->SetHoverPicture(atlasPicture(kAtlas, (base + "_hover.png").c_str()));
    button->SetPressedPicture(atlasPicture(kAtlas, (base + "_pressed.png").c_str()));
}

std::unique_ptr<CGuiLabel> makeLabel(const GuiAnchor& anchor, const char* key, const char* font) {
    auto label = std::make_unique<CGuiLabel>(anchor);
    label->SetFont(font);
    label->SetText(text(key));
    return label;
}

}  // namespace

ProfileScreen::ProfileScreen() {
    opaque = true;
}

ProfileScreen::~ProfileScreen() {
    Unload();
    // Settings wait until the screen goes, so trying several slots costs at most one device reset
    // here.
    if (profileChanged) {
        profileChanged = false;
        applySettingsOfNewProfile();
    }
}

void ProfileScreen::applySettingsOfNewProfile() {
    if (!kiln::DeviceManager::exists()) return;
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    const CPlayerProfile& current = profile();
    // The saved values date from Load or, for fullscreen, from the last name applied; equal values
    // skip the switch. The volumes are applied in either case.
    if (current.systemCursor != savedSystemCursor) device.useSystemCursor(current.systemCursor);
    if (current.fullscreen != savedFullscreen) {
        device.setFullscreen(current.fullscreen);
        if (kiln::Renderer* renderer = device.getRenderer()) renderer->resetDevice();
    }
    applySoundVolumes(current.sound_volume, current.music_volume);
}

void ProfileScreen::DropCorruptProfile(int16_t slot) {
    DeleteSlot(slot);
    // Set after DeleteSlot, which may have moved currentSlot to another profile. With askAgain
    // set, the next Show that no message holds back asks for a new name for this slot.
    pendingSlot = currentSlot = slot;
    askAgain = true;
}

// ---- Widgets.

void ProfileScreen::Load() {
    profileChanged = false;
    buildWidgets();
    bool any = false;
    for (int slot = 0; slot < kSlots; ++slot)
        if (SaveExists(slot)) {
            MarkSlotCreated(slot);
            any = true;
        }
    // Without a save, slot 0 gets a profile flagged as default and saved at once, so there is a
    // current slot for the call below.
    if (!any) {
        MarkSlotCreated(0);
        currentSlot = 0;
        CPlayerProfile* first = CPlayerProfile::SelectSlot(0);
        first->is_default_profile = true;
        first->Save();
    }
    MakeSlotCurrent(currentSlot);
    savedFullscreen = profile().fullscreen;
    savedSystemCursor = profile().systemCursor;
    makeScenes();
}

// Makes the widgets, parents first, and leaves the pictures and window-dependent sizes to
// placeWidgets, which Reload runs again on the same objects.
void ProfileScreen::buildWidgets() {
    background = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    background->SetDepth(-0.8f);
    header = makeLabel(GuiAnchor(0.5f, 0.105f, background.get()), "profiles", "header_font");
    header->SetScale(0.9f, 0.9f);
    header->SetDepth(-0.6f);
    for (int slot = 0; slot < kSlots; ++slot) {
        slotFrames[slot] = std::make_unique<CGuiImage>(GuiAnchor(0.5f, kFrameY[slot], background.get()));
        slotFrames[slot]->SetDepth(-0.5f);
    }
    activeMarker = std::make_unique<CGuiImage>(GuiAnchor(0.495f, kMarkerY[0], slotFrames[0].get()));
    activeMarker->SetDepth(-0.49f);
    for (int slot = 0; slot < kSlots; ++slot) {
        CGuiImage* frame = slotFrames[slot].get();
        nameButtons[slot] = std::make_unique<CGuiButton>(GuiAnchor(kNameAt[slot][0], kNameAt[slot][1], frame));
        nameButtons[slot]->SetFont("menu_font");
        nameButtons[slot]->SetLabelAnchor(GuiAnchor(0.55f, 0.43f));
        renameButtons[slot] = std::make_unique<CGuiButton>(GuiAnchor(kRenameAt[slot][0], kRenameAt[slot][1], frame));
        deleteButtons[slot] = std::make_unique<CGuiButton>(GuiAnchor(kDeleteAt[slot][0], kDeleteAt[slot][1], frame));
        for (CGuiButton* button : {nameButtons[slot].get(), renameButtons[slot].get(), deleteButtons[slot].get()})
            button->SetListener(this, 0);
        showSlotEmpty(slot);
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        emptyLabels[slot] = makeLabel(GuiAnchor(0.5f, 0.45f, nameButtons[slot].get()), "profile_empty", "gui_font");
        const float scale = slot == 0 ? 0.9f : 0.8f;
        emptyLabels[slot]->SetScale(scale, scale);
        emptyLabels[slot]->SetColor(0x80FFFFFF);
        emptyLabels[slot]->SetDepth(-0.4f);
    }
    highlightScene = makeVtaScene("profiles_button_hover_effect_vta");
    backHoverScene = makeVtaScene("backbutton_hover_vta");
    backPlate = std::make_unique<CGuiImage>(GuiAnchor(0.0f, 1.0f, 0.0f, 1.0f));
    backPlate->SetDepth(-0.5f);
    backButton = std::make_unique<CGuiButton>(GuiAnchor(0.2669f, 0.3597f, backPlate.get()));
    backButton->SetHoverScene(backHoverScene.get());
    backButton->SetTooltipText(text("back_button"));
    backButton->SetListener(this, 0);
    placeWidgets();
}

void ProfileScreen::placeWidgets() {
    const bool narrow = narrowWindow();
    background->SetPicture(pictureResource(narrow ? "menu_relief_bg_5x4" : "menu_relief_bg_8x5"));
    header->SetAnchor(GuiAnchor(0.5f, narrow ? 0.075f : 0.105f, background.get()));
    header->SetSize(layoutWidth(500), layoutHeight(100));
    for (int slot = 0; slot < kSlots; ++slot) {
        slotFrames[slot]->SetPicture(atlasPicture(kAtlas, kFramePicture[slot]));
        nameButtons[slot]->SetPicture(atlasPicture(kAtlas, "button.png"));
        nameButtons[slot]->SetHoverPicture(atlasPicture(kAtlas, "button_hover.png"));
        setButtonPictures(renameButtons[slot].get(), "create");
        setButtonPictures(deleteButtons[slot].get(), "delet");
        emptyLabels[slot]->SetSize(layoutWidth(500), layoutHeight(100));
    }
    activeMarker->SetPicture(atlasPicture(kAtlas, "button_active.png"));
    backPlate->SetAnchor(GuiAnchor(0.0f, 1.0f, 0.0f, 1.0f));
    backPlate->SetPicture(atlasPicture(kBackAtlas, "back.png"));
    backButton->SetAnchor(GuiAnchor(0.2669f, 0.3597f, backPlate.get()));
    backButton->SetPicture(atlasPicture(kBackAtlas, "back_active.png"));
    backButton->SetDisabledPicture(atlasPicture(kBackAtlas, "back_inactive.png"));
    backButton->SetPressedPicture(atlasPicture(kBackAtlas, "back_pressed.png"));
    backButton->SetHoverPicture(atlasPicture(kBackAtlas, "back_hover.png"));
}

void ProfileScreen::makeScenes() {
    buttonsScene = makeVtaScene(narrowWindow() ? "profiles_buttons_4x3_vta" : "profiles_buttons_vta");
    MenuBackdropVariant variant = MenuBackdropVariant::moreMenu();
    // The particle kit's scale for the window: 1.5 at a height of 1080 pixels.
    variant.particleScale = layoutHeight(1080) * 1.5f / 1080.0f;
    backdrop = std::make_unique<MenuBackdrop>(variant);
    backdrop->create();
}

void ProfileScreen::freeScenes() {
    buttonsScene.reset();
    backdrop.reset();
}

// Keeps the widgets, with their texts and enabled states, and renews pictures, anchors and scenes.
// The marker is placed after placeWidgets because its matrix comes from the frame's new rectangle.
void ProfileScreen::Reload() {
    if (!background) return;
    placeWidgets();
    if (currentSlot >= 0) placeMarker(currentSlot);
    freeScenes();
    makeScenes();
}

// The background marks whether the screen is built, so a second call, as from the destructor,
// returns at once. Widgets go before the frames and the background they are anchored to.
void ProfileScreen::Unload() {
    if (!background) return;
    header.reset();
    for (int slot = 0; slot < kSlots; ++slot) {
        nameButtons[slot].reset();
        renameButtons[slot].reset();
        deleteButtons[slot].reset();
        emptyLabels[slot].reset();
    }
    backButton.reset();
    backPlate.reset();
    activeMarker.reset();
    for (std::unique_ptr<CGuiImage>& frame : slotFrames) frame.reset();
    background.reset();
    backHoverScene.reset();
    highlightScene.reset();
    freeScenes();
}

void ProfileScreen::showSlotCreated(int slot) {
    if (!background) return;
    nameButtons[slot]->SetText(slotNames[slot]);
    nameButtons[slot]->SetTooltipText(text("profile_state_created"));
    renameButtons[slot]->SetEnabled(true);
    renameButtons[slot]->SetTooltipText(text("profile_screen_rename"));
    deleteButtons[slot]->SetEnabled(true);
    deleteButtons[slot]->SetTooltipText(text("profile_screen_delete"));
}

// The name button is not disabled, because clicking an empty slot is how a profile is made there.
// Without widgets this returns, so a slot can be emptied while the screen is not built.
void ProfileScreen::showSlotEmpty(int slot) {
    if (!nameButtons[slot]) return;
    nameButtons[slot]->SetText(u"");
    nameButtons[slot]->SetTooltipText(text("profile_state_not_created"));
    renameButtons[slot]->SetEnabled(false);
    renameButtons[slot]->RemoveTooltip();
    deleteButtons[slot]->SetEnabled(false);
    deleteButtons[slot]->RemoveTooltip();
}

void ProfileScreen::placeMarker(int slot) {
    if (!activeMarker) return;
    activeMarker->SetAnchor(GuiAnchor(0.495f, kMarkerY[slot], slotFrames[slot].get()));
    // Measured after the anchor is moved. The centre is rounded down to whole pixels: edges at 101
    // and 204 give 152.
    const GuiRect r = activeMarker->GetRect();
    markerMatrix =
        kiln::Matrix4::translation(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2), 0);
}

// ---- Slots.

bool ProfileScreen::SaveExists(int slot) const {
    return kiln::fileExists(CPlayerProfile::SaveFilePath(slot));
}

// A profile is read by selecting its slot, so the last line selects the current slot again.
// Starting from -1, with saves in slots 0 and 2 and the default flag on 2, slot 0 is current first
// and 2 then replaces it; with no flag set, slot 0 stays.
void ProfileScreen::MarkSlotCreated(int slot) {
    CPlayerProfile* loaded = CPlayerProfile::SelectSlot(slot);
    if (!loaded) return;
    slotNames[slot] = loaded->name;
    slotExists[slot] = true;
    slotCorrupted[slot] = loaded->corrupted;
    if (loaded->is_default_profile || currentSlot == -1) currentSlot = static_cast<int16_t>(slot);
    showSlotCreated(slot);
    if (currentSlot != -1) CPlayerProfile::SelectSlot(currentSlot);
}

void ProfileScreen::MakeSlotCurrent(int slot) {
    // The old profile loses its flag before SelectSlot, after which profile() means the new one.
    profile().is_default_profile = false;
    CPlayerProfile* current = CPlayerProfile::SelectSlot(slot);
    if (!current) return;
    current->is_default_profile = true;
    currentSlot = static_cast<int16_t>(slot);
    placeMarker(slot);
    if (nameButtons[slot]) nameButtons[slot]->SetTooltipText(text("profile_state_active"));
    if (!askAgain && current->corrupted) dropCorruptCurrent();
}

// Can run inside itself: DeleteSlot hands over through MakeSlotCurrent, which comes back here if
// that slot is damaged too. With slots 0 and 1 damaged and 2 sound, choosing 0 drops both and ends
// with 2 selected. The inner call, for 1, pushes the message; the outer one finds askAgain set,
// stays quiet and leaves slot 0 as the one to name again.
void ProfileScreen::dropCorruptCurrent() {
    // Copied first, since the hand-over changes which profile profile() returns.
    const int16_t slot = profile().slot;
    DeleteSlot(slot);
    // A second damaged slot met while handing over was dropped and told already.
    const bool told = askAgain;
    askAgain = true;
    pendingSlot = currentSlot = slot;
    if (!told) pushMessage("corrupted_file", kCorruptRequest);
}

void ProfileScreen::DeleteSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    // Worked out before the hand-over, which changes profile(), and before the flags are cleared
    // below.
    const bool damaged = slotCorrupted[slot] || (profile().slot == slot && profile().corrupted);
    bool keepFile = false;
    if (slot == currentSlot) {
        bool any = false;
        for (bool exists : slotExists) any = any || exists;
        // The slot itself counts as well, so this branch means that no slot is in use, as when a
        // name popup for the current slot is cancelled with every slot empty. The held profile is
        // then reset and its file kept.
        if (!any) {
            profile().ResetToDefaults();
            profile().Save();
            keepFile = true;
        } else {
            // Emptied first, so that a damaged slot met on the way never hands back to this one.
            slotExists[slot] = false;
            for (int other = 0; other < kSlots; ++other)
                if (other != slot && slotExists[other]) {
                    // The lowest other slot in use takes over. If there is none, the deleted
                    // profile stays selected and Show later asks for a new one.
                    MakeSlotCurrent(other);
                    profileChanged = true;
                    break;
                }
        }
    }
    if (!keepFile) putSaveAway(slot, damaged);
    slotNames[slot].clear();
    showSlotEmpty(slot);
    slotExists[slot] = false;
    slotCorrupted[slot] = false;
}

// An undamaged save is removed, a damaged one moved aside and so kept. If the move fails, that is
// logged and the caller still empties the slot.
void ProfileScreen::putSaveAway(int slot, bool damaged) {
    const std::string path = CPlayerProfile::SaveFilePath(slot);
    // The profile of the slot, still held, must not write the file back.
    if (profile().slot == slot) profile().saveFileDeleted = true;
    if (!damaged) {
        kiln::removeFile(path);
        return;
    }
    std::string movedTo, error;
    if (!savefile::moveAside(path, movedTo, error))
        KILN_ERROR("ProfileScreen: the damaged save of slot %d stays where it is: %s\n", slot, error.c_str());
    else if (!movedTo.empty())
        KILN_WARNING("ProfileScreen: damaged save file '%s' moved to '%s'\n", path.c_str(), movedTo.c_str());
}

// The slot's own name is skipped, so changing "ann" to "Ann" in one slot passes, while "Ann" in a
// second slot is refused.
bool ProfileScreen::NameTaken(int slot, const std::u16string& name) const {
    for (const auto& [other, otherName] : slotNames)
        if (other != slot && sameNameIgnoringCase(otherName, name)) return true;
    return false;
}

// ---- Popups.

void ProfileScreen::Show() {
    // The order matters: an unanswered message holds everything back, then comes a question to
    // repeat, then a name waiting to be applied, and last the case of no slot in use.
    if (messageWaiting) return;
    if (askAgain) {
        askAgain = false;
        const int slot = pendingSlot;
        // Taken out before the popup opens, so that closing it without an answer does not make the
        // next Show apply the old pendingName.
        pendingSlot = -1;
        // The last name is offered again, so a refused one can be edited. A slot that is empty or
        // damaged gets the creation popup instead of the rename one.
        if (slot >= 0 && slot < kSlots) openNamePopup(slot, slotExists[slot] && !slotCorrupted[slot], pendingName);
        return;
    }
    if (pendingSlot != -1) {
        applyPendingName();
        return;
    }
    for (bool exists : slotExists)
        if (exists) return;
    if (!creationPopupOpen) {
        openNamePopup(0, false, u"");
        creationPopupOpen = true;
        return;
    }
    // The popup was closed without an answer: a default profile in slot 0
    // (made there, so that a deleted profile still held stays unwritten).
    CPlayerProfile* fresh = CPlayerProfile::SelectSlot(0);
    // Set before MarkSlotCreated, which selects currentSlot again at its end.
    currentSlot = 0;
    fresh->ResetToDefaults();
    fresh->Save();
    MarkSlotCreated(0);
    MakeSlotCurrent(0);
    profileChanged = true;
    creationPopupOpen = false;
}

void ProfileScreen::applyPendingName() {
    const int slot = pendingSlot;
    // pendingSlot stays set here: once the message is answered, Show finds askAgain and opens the
    // popup for the same slot with the refused name.
    if (NameTaken(slot, pendingName)) {
        askAgain = true;
        pushMessage("same_name_note", kNoticeRequest);
        return;
    }
    // Both are read before SelectSlot below changes what profile() returns.
    const int16_t oldSlot = profile().slot;
    savedFullscreen = profile().fullscreen;
    const std::u16string name = pendingName.empty() ? text("default_name") : pendingName;
    CPlayerProfile::SelectSlot(slot)->name = name;
    slotNames[slot] = name;
    if (nameButtons[slot]) nameButtons[slot]->SetText(pendingName);
    // A new profile stays selected. A renamed one is left again: with slot 0 current and slot 2
    // renamed, 2 is selected just long enough to set its name.
    if (!slotExists[slot])
        makeNewProfile(name);
    else
        CPlayerProfile::SelectSlot(oldSlot);
    pendingSlot = -1;
}

void ProfileScreen::makeNewProfile(const std::u16string& name) {
    MarkSlotCreated(pendingSlot);
    MakeSlotCurrent(pendingSlot);
    CPlayerProfile& made = profile();
    // Resetting and loading may overwrite these fields, so the flag is kept aside, and flag,
    // display mode and name are written again afterwards. The display mode is that of the profile
    // just left, so the destructor sees no difference and skips the device reset, unless another
    // slot is picked later.
    const bool wasDefault = made.is_default_profile;
    made.ResetToDefaults();
    made.Load();
    made.is_default_profile = wasDefault;
    made.fullscreen = savedFullscreen;
    made.name = name;
    profileChanged = true;
    made.nameNotApproved = false;
    made.SetHardDifficulty(pendingHard);
}

// The slot travels in the request id: for slot 2 the popup answers with kNameRequest + 2, and
// OnScreenResult subtracts kNameRequest to get 2 back. The text is set before the push, which
// gives the popup away.
void ProfileScreen::openNamePopup(int slot, bool rename, const std::u16string& preset) {
    std::unique_ptr<BaseScreen> popup;
    if (rename) {
        auto edit = std::make_unique<EditScreen>(this, kNameRequest + slot);
        edit->SetText(preset);
        popup = std::move(edit);
    } else {
        auto creation = std::make_unique<ProfileCreationScreen>(this, kNameRequest + slot);
        creation->SetName(preset);
        popup = std::move(creation);
    }
    pushScreen(std::move(popup), false, false, 1.0f);
}

void ProfileScreen::pushMessage(const char* key, int requestId) {
    auto message = std::make_unique<ConfirmationScreen>(this, requestId);
    message->SetText(text(key));
    message->SetButtons(ConfirmationScreen::kYes);
    pushScreen(std::move(message), false, false, 1.0f);
    messageWaiting = true;
}

// Gives -1 for a sender outside this row. The null test keeps a null sender from matching a button
// that has been freed.
int ProfileScreen::slotOf(CGuiContainer* sender, const std::array<std::unique_ptr<CGuiButton>, kSlots>& buttons) const {
    for (int slot = 0; slot < kSlots; ++slot)
        if (sender && sender == buttons[slot].get()) return slot;
    return -1;
}

void ProfileScreen::OnEvent(CGuiContainer* sender, int, int) {
    if (sender && sender == backButton.get()) {
        popScreen(true, true);
    } else if (const int slot = slotOf(sender, nameButtons); slot >= 0) {
        if (slotExists[slot]) {
            MakeSlotCurrent(slot);
            profileChanged = true;
        } else {
            openNamePopup(slot, false, u"");
        }
    } else if (const int renamed = slotOf(sender, renameButtons); renamed >= 0) {
        openNamePopup(renamed, true, slotNames[renamed]);
    } else if (const int deleted = slotOf(sender, deleteButtons); deleted >= 0) {
        // Asks first; OnScreenResult does the deletion when the answer is not 0.
        auto question = std::make_unique<ConfirmationScreen>(this, kDeleteRequest + deleted);
        question->SetText(text("confirm_delete_profile"));
        pushScreen(std::move(question), false, false, 1.0f);
    }
}

void ProfileScreen::OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) {
    // Any answer clears this, so Show makes the default profile just when the popup closed without
    // one. After a cancel that leaves every slot empty, Show opens the popup again.
    creationPopupOpen = false;
    if (requestId == kNoticeRequest || requestId == kCorruptRequest) messageWaiting = false;
    // The differences tell the kind of popup: a value from 0 to 3 is the slot. The request ids
    // must therefore keep the two ranges apart from each other and from the message ids.
    const int nameSlot = requestId - kNameRequest;
    const int deleteSlot = requestId - kDeleteRequest;
    if (nameSlot >= 0 && nameSlot < kSlots) {
        if (!result) {
            DeleteSlot(nameSlot);
            return;
        }
        const auto& name = *reinterpret_cast<const std::u16string*>(result);
        // Copied, because the string lives just for this call, while Show applies the name later.
        pendingName = name.empty() ? text("default_name") : name;
        pendingSlot = static_cast<int16_t>(nameSlot);
        // Read while the popup still exists. The cast gives null for the rename popup, and
        // pendingHard then keeps its value.
        if (!slotExists[nameSlot])
            if (auto* creation = dynamic_cast<ProfileCreationScreen*>(sender)) pendingHard = creation->IsHard();
        // A damaged profile named for its own slot starts afresh there; one
        // of another slot is left alone, so its emptied slot stays empty.
        CPlayerProfile& current = profile();
        if (current.corrupted && current.slot == nameSlot) {
            current.corrupted = false;
            current.Save();
        }
    } else if (deleteSlot >= 0 && deleteSlot < kSlots && result) {
        DeleteSlot(deleteSlot);
    }
}

// ---- Frames and input.

void ProfileScreen::Update(float dt) {
    // The clock runs even when no widgets exist. Hover effects follow the frame time here, while
    // the buttons' own Update gets the fixed step.
    lastFrameTime = dt;
    clock += dt;
    if (!background) return;
    for (int slot = 0; slot < kSlots; ++slot)
        for (CGuiButton* button : {nameButtons[slot].get(), renameButtons[slot].get(), deleteButtons[slot].get()})
            button->UpdateHover(dt);
    backButton->UpdateHover(dt);
}

void ProfileScreen::FixedUpdate(float step) {
    if (!background) return;
    for (const auto* row : {&nameButtons, &renameButtons, &deleteButtons})
        for (const std::unique_ptr<CGuiButton>& button : *row) button->Update(step);
    backButton->Update(step);
}

void ProfileScreen::HandleEvent(const InputEvent& event) {
    if (!background) return;
    // The event goes to every button with no early exit. If a click makes or deletes a slot inside
    // this loop, texts and states change but no button is destroyed, so the loop stays valid.
    for (const auto* row : {&nameButtons, &renameButtons, &deleteButtons})
        for (const std::unique_ptr<CGuiButton>& button : *row) button->HandleEvent(&event);
    backButton->HandleEvent(&event);
}
