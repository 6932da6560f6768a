#pragma once
// The four player profiles, one per save slot ("save<n>.g4s", slots 0 to 3).
//
// A relief panel titled "profiles" holds one row per slot, top to bottom:
// a large name button, a rename button and a delete button; an empty slot
// shows a half-transparent "profile_empty" over its name button, and the
// current profile's row carries the active marker with an animated
// highlight. Around the panel plays the menus' living scenery
// (MenuBackdrop). A back button in the bottom-left corner pops the screen.
//
// Clicking a slot's name makes its profile current, or, for an empty slot,
// asks for a new profile (ProfileCreationScreen). Rename asks for a name
// (EditScreen); delete asks first (ConfirmationScreen). No two slots share a
// name, whatever the case of its letters: a refused name is told with
// "same_name_note" and the popup opens again with it preset.
//
// A damaged save (the profile reports itself corrupted) is dropped when it is
// selected: its file is moved aside (never deleted), the player is told with
// "corrupted_file", its slot counts as empty and the new-profile popup opens
// for it. Two damaged slots are dropped one after the other, each once.
//
// When the current profile changed while the screen was open, its
// destruction applies the new profile's cursor, display mode and volumes.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;
class MenuBackdrop;

class ProfileScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    static constexpr int kSlots = 4;
    // The popups' request ids: the name popups of a slot (kNameRequest + slot),
    // its delete question (kDeleteRequest + slot), and the two messages,
    // whose answers change nothing.
    enum Request : int { kNoticeRequest = 0, kNameRequest = 100, kDeleteRequest = 200, kCorruptRequest = 300 };

    ProfileScreen();
    ~ProfileScreen() override;

    // Drops the damaged current profile of `slot` before the push (its opener
    // told the player): the file goes aside and the screen asks for a new
    // profile in that slot at its first Show.
    void DropCorruptProfile(int16_t slot);

    void Load() override;
    void Unload() override;
    void Show() override;
    void Hide() override {}
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    // The slot steps, public for the tests.
    // Whether the slot's save file exists.
    bool SaveExists(int slot) const;
    // Loads the slot's profile to list it as created, then makes the current
    // slot's profile current again.
    void MarkSlotCreated(int slot);
    // Makes the slot's profile the current one (marked as the profile
    // start-up selects) and moves the marker there; a damaged profile met
    // here is dropped.
    void MakeSlotCurrent(int slot);
    // Empties the slot: its file is deleted, or moved aside when damaged; a
    // current slot first hands over to the first other created slot.
    void DeleteSlot(int slot);
    // Whether `name` equals the name of a slot other than `slot`, ignoring case.
    bool NameTaken(int slot, const std::u16string& name) const;

    // Widgets (owned; null outside Load ... Unload).
    std::unique_ptr<CGuiImage> background;
    std::array<std::unique_ptr<CGuiImage>, kSlots> slotFrames;
    std::unique_ptr<CGuiImage> activeMarker;
    std::unique_ptr<CGuiLabel> header;
    std::array<std::unique_ptr<CGuiButton>, kSlots> nameButtons;
    std::array<std::unique_ptr<CGuiButton>, kSlots> renameButtons;
    std::array<std::unique_ptr<CGuiButton>, kSlots> deleteButtons;
    std::array<std::unique_ptr<CGuiLabel>, kSlots> emptyLabels;
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiImage> backPlate;
    float clock = 0;  // seconds since construction
    float lastFrameTime = 0;
    // Scenes of the screen's own (owned); the scenery's are in `backdrop`.
    std::unique_ptr<kiln::VTAScene> backHoverScene;
    std::unique_ptr<kiln::VTAScene> buttonsScene;
    std::unique_ptr<kiln::VTAScene> highlightScene;
    std::unique_ptr<MenuBackdrop> backdrop;
    kiln::Matrix4 markerMatrix = kiln::Matrix4::identity();

    // Slot bookkeeping (construction to destruction).
    bool creationPopupOpen = false;  // the popup asks because no slot holds a profile
    int16_t currentSlot = -1;
    std::array<bool, kSlots> slotExists{};
    std::array<bool, kSlots> slotCorrupted{};
    bool savedFullscreen = false;
    bool savedSystemCursor = false;
    std::map<int, std::u16string> slotNames;
    bool askAgain = false;  // a name popup opens again at the next Show
    // A message this screen pushed has not been answered yet: the name popup
    // waits for it, so the player reads the message first.
    bool messageWaiting = false;
    int16_t pendingSlot = -1;
    std::u16string pendingName;
    bool pendingHard = false;
    bool profileChanged = false;

private:
    void buildWidgets();
    void placeWidgets();
    void makeScenes();
    void freeScenes();
    void showSlotCreated(int slot);
    void showSlotEmpty(int slot);
    void placeMarker(int slot);
    void dropCorruptCurrent();
    void putSaveAway(int slot, bool damaged);
    void applyPendingName();
    void makeNewProfile(const std::u16string& name);
    void openNamePopup(int slot, bool rename, const std::u16string& preset);
    void pushMessage(const char* key, int requestId);
    void applySettingsOfNewProfile();
    int slotOf(CGuiContainer* sender, const std::array<std::unique_ptr<CGuiButton>, kSlots>& buttons) const;
    void drawWidgets();
    void drawTooltips();
};
