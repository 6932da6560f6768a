/*
 * Reads a scene file through a parser and turns its objects into one marked-up string, which a
 * single text object shows and a drag scrolls. The constructor makes that text with a placeholder,
 * Load fills the placeholder from the parsed scene, and Draw queues the text at the current scroll
 * offset. HandleEvent feeds the pointer both to that offset and to the engine's widgets, whose
 * button leads through the file chooser to a fresh screen for the chosen path. Text and backdrop
 * are raw reference-counted pointers: the text lives as long as the screen, the backdrop from Load
 * to Unload.
 */
#include "game/screens/debug/VTAViewerScreen.h"

#include <array>
#include <set>

#include "game/screens/debug/DebugScreens.h"
#include "game/screens/debug/FileChooserScreen.h"
#include "game/screens/debug/SphereButtonWidget.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/ParserVTAScene.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/Widget.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

// Load fills %param% through setParameter under the name "param", so the two spellings have to
// stay the same.
constexpr const char* kInfoText = "Objects: %param% @newline ";
constexpr float kTextLeft = 5.0f;
constexpr uint32_t kBackdropColour = 0xFF10141C;

// Indexed by a slot's position in the record, so the order must follow the parser's slots. Too few
// captions would still compile and leave null pointers at the end.
constexpr std::array<const char*, kiln::kVTATextureSlotCount> kSlotCaptions = {
    " Ambient: ", " Diffuse: ",      " Color: ", " Specular: ",   " Glossiness: ", " Illumination: ",
    " Opacity: ", " Filter color: ", " Bump: ",  " Reflection: ", " Refraction: ", " Displacement: ",
};

// The "type" parameter of the special object's resource; empty when no list
// defines a resource of that id, which is logged once per listing.
std::string specialObjectKind(const std::string& id, std::set<std::string>& reported) {
    const kiln::ResourceValue* entry = kiln::ResourceManager::getInstance().findEntry(id);
    if (entry && entry->resource()) return entry->resource()->getTypeParam();
    // The insertion doubles as the test: second is true only the first time an id enters the set.
    if (reported.insert(id).second)
        KILN_WARNING("VTA viewer: special object '%s' names no resource of the lists\n", id.c_str());
    return {};
}

bool usesTextures(const kiln::VTARecord& record) {
    for (const kiln::VTATextureSlot& slot : record.slots)
        if (slot.enabled != 0) return true;
    return false;
}

void listTextures(const kiln::VTARecord& record, std::string& out) {
    // Without this check an object with no slot in use would get a heading with nothing after it.
    if (!usesTextures(record)) return;
    out += ", @newline >   >   Textures: ";
    // With slots 1 and 8 enabled, holding a.png and b.png, this adds " Diffuse: a.png, Bump:
    // b.png,".
    for (size_t i = 0; i < record.slots.size(); ++i)
        if (record.slots[i].enabled != 0) out += kSlotCaptions[i] + record.slots[i].textureName + ",";
}

void listDefines(const kiln::VTARecord& record, std::string& out) {
    if (record.properties.empty()) return;
    out += " @newline >   >   User defines: ";
    for (const std::string& define : record.properties) out += "(" + define + ") ";
}

}  // namespace

std::string listVtaScene(const kiln::ParserVTAScene& scene) {
    std::string out;
    std::set<std::string> reported;
    for (const kiln::VTAObject* object : scene.model().objects()) {
        const std::string& name = object->name();
        const std::string kind = object->specialObject ? specialObjectKind(name, reported) : "model";
        // A plain object "door" without textures or defines gives " @newline > door(model)
        // @newline " in all.
        out += " @newline > " + name + "(" + kind + ")";
        listTextures(object->record(), out);
        listDefines(object->record(), out);
        out += " @newline ";
    }
    return out;
}

VTAViewerScreen::VTAViewerScreen(const std::string& scenePath)
    : path(scenePath), scene(std::make_unique<kiln::ParserVTAScene>()) {
    const std::u16string text = kiln::utf8ToWide(kInfoText);
    // The description takes addresses, so both strings need names and must live at least until the
    // TextObject is constructed.
    const std::u16string noExtraText;
    kiln::TextDescription d;
    d.fontId = "test_font";
    d.text = &text;
    d.extraText = &noExtraText;
    d.boxWidth = 1600.0f;
    d.boxHeight = 1500.0f;
    d.horizontalAlign = kiln::kAlignLeft;
    d.verticalAlign = kiln::kAlignTop;
    d.x = kTextLeft;
    d.y = kStartOffset;
    // Reference-counted engine object: freed with release().
    infoText = new kiln::TextObject(d);
    infoText->setScale(0.5f, 0.5f);
}

VTAViewerScreen::~VTAViewerScreen() {
    releaseBackdrop();
    if (infoText) infoText->release();
}

// Nulls the pointer after giving back the reference, so Load, Unload and the destructor can call
// it in any order without releasing twice.
void VTAViewerScreen::releaseBackdrop() {
    if (backdrop) backdrop->release();
    backdrop = nullptr;
}

void VTAViewerScreen::Load() {
    // A second Load without an Unload between would otherwise lose the reference to the earlier
    // backdrop.
    releaseBackdrop();
    backdrop = makeDimRect(kBackdropColour);
    // The engine's widget registry owns what it accepts: the group and the
    // button are let go once added.
    auto group = std::make_unique<kiln::WidgetGroup>(kGroupName);
    // If the registry refuses the group, the unique_ptr keeps it and deletes it when Load returns.
    if (kiln::addWidgetGroup(group.get())) static_cast<void>(group.release());
    auto button = std::make_unique<CSphereButtonWidget>(kButtonName, 1000.0f, 50.0f, 0.0f, 50.0f, u"VTA Viewer", true,
                                                        "menu_font", 0xFFFFFFFF);
    // The callback is static, so the screen travels as the data pointer; OnButtonClick only tests
    // it for null.
    button->setClickCallback(&VTAViewerScreen::OnButtonClick, this);
    // The group is looked up by name, so it has to be registered before the button.
    if (kiln::addWidget(button.get())) kiln::findWidgetGroup(kGroupName)->add(button.release());

    // listVtaScene walks the objects the parser holds, so the file has to be read first.
    scene->LoadFromFile(path);
    infoText->setParameter("param", kiln::utf8ToWide(listVtaScene(*scene)));
}

void VTAViewerScreen::Unload() {
    // The group goes by name, as Load kept no pointer to it or to the button.
    kiln::destroyWidgetGroup(kGroupName);
    releaseBackdrop();
}

void VTAViewerScreen::Update(float) {
    // Wipes the active marks on each update, so Draw has to mark the group again every time.
    kiln::clearActiveWidgets();
}

void VTAViewerScreen::Draw() {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::Renderer* renderer = device.getRenderer();
    if (renderer) {
        renderer->setOrthoScaled(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()), -1000.0f,
                                 1000.0f, 1.0f);
        drawDimRect(backdrop);
        // Lets what follows be drawn over the backdrop, whatever depth the backdrop left.
        renderer->clearDepth();
    }
    kiln::drawWidgetGroup(kiln::Matrix4::identity(), kGroupName);
    kiln::flushDrawQueue(0, 0, -1);
    // The caption-only button marks nothing active when drawn.
    if (const kiln::WidgetGroup* group = kiln::findWidgetGroup(kGroupName)) group->markActive();
    infoText->enqueue(kiln::Matrix4::translation(kTextLeft, scrollOffset, 0.0f));
}

void VTAViewerScreen::HandleEvent(const InputEvent& event) {
    // Key events carry no position: only the pointer's own events count.
    if (event.type != kInputButtonDown && event.type != kInputButtonUp && event.type != kInputPointerMoved) return;
    // Taken before lastPointerY is overwritten. Moves without a button held update it too, so a
    // drag starts from the latest position: moving from 300 to 310 while held adds 10 to
    // scrollOffset.
    const float delta = event.y - lastPointerY;
    lastPointerY = event.y;
    switch (event.type) {
        case kInputButtonDown:
            pointerHeld = true;
            kiln::dispatchPointerDown(event.x, event.y);
            break;
        case kInputButtonUp:
            pointerHeld = false;
            kiln::dispatchPointerUp(event.x, event.y);
            break;
        default:
            if (pointerHeld) scrollOffset += delta;
            kiln::dispatchPointerMove(event.x, event.y);
            break;
    }
}

void VTAViewerScreen::OnButtonClick(const std::string& name, void* data) {
    if (!data) return;
    if (name == kButtonName) chooseFileForVtaViewer();
}

void chooseFileForVtaViewer() {
    // The callback captures nothing, so it does not depend on the viewer that opened the chooser
    // still existing. Each choice makes a new viewer, since the path is set only at construction.
    pushScreen(std::make_unique<FileChooserScreen>(".",
                                                   [](const std::string& chosen) {
                                                       switchScreen(std::make_unique<VTAViewerScreen>(chosen), true,
                                                                    true, 1.0f);
                                                   }),
               false, false, 1.0f);
}
