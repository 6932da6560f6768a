/*
 * Holds two text objects in file-wide pointers that are null whenever no object exists. The create
 * functions build them, the enqueue functions submit them for drawing, and the release functions
 * may run in any state. Whether to show the texts is left to the caller.
 */
#include "app/TextOverlays.h"

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"

namespace {

constexpr const char* kOverlayFont = "test_font";
constexpr const char* kBuildVersion = "1.1.1";
constexpr int kBuildNumber = 14827;
constexpr float kOverlayScale = 0.7f;

kiln::TextObject* g_debugOverlay = nullptr;
kiln::TextObject* g_buildText = nullptr;

// The description only points at both strings, and `none` ends with this call, so `d` must not
// outlive it. The caller owns the returned object.
kiln::TextObject* makeOverlayText(const std::u16string& text, float boxWidth, int horizontalAlign, float x) {
    const std::u16string none;
    kiln::TextDescription d;
    d.fontId = kOverlayFont;
    d.text = &text;
    d.extraText = &none;
    d.boxWidth = boxWidth;
    d.boxHeight = 300.0f;
    d.horizontalAlign = horizontalAlign;
    d.verticalAlign = kiln::kAlignTop;
    d.color = 0xFFFFFFFF;
    d.x = x;
    auto* object = new kiln::TextObject(d);
    object->setScale(kOverlayScale, kOverlayScale);
    return object;
}

// Takes the pointer by reference so that the global itself becomes null and a second release does
// nothing.
void release(kiln::TextObject*& object) {
    if (object) object->release();
    object = nullptr;
}

}  // namespace

void createDebugTexts() {
    release(g_debugOverlay);
    g_debugOverlay = makeOverlayText(u"Quality: %qty% Resolution: %rtn% FPS: %param% ", 600.0f, kiln::kAlignLeft, 0.0f);
}

void createBuildText() {
    release(g_buildText);
    const std::string text = kiln::formatString("build: %s(%i)", kBuildVersion, kBuildNumber);
    // Read once, here: a later change of width does not move the text.
    const auto width = static_cast<float>(kiln::DeviceManager::getInstance().getWidth());
    g_buildText = makeOverlayText(kiln::utf8ToWide(text), 400.0f, kiln::kAlignRight, width);
}

void releaseBuildText() {
    release(g_buildText);
}

void releaseDebugOverlay() {
    release(g_debugOverlay);
}

void setDebugOverlayParameter(const char* name, const std::u16string& value) {
    if (g_debugOverlay) g_debugOverlay->setParameter(name, value);
}

void enqueueDebugOverlay() {
    if (g_debugOverlay) g_debugOverlay->enqueue(kiln::Matrix4::identity());
}

void enqueueBuildText() {
    if (g_buildText) g_buildText->enqueue(kiln::Matrix4::identity());
}

// Still owned here: the pointer goes stale at the next create or release.
kiln::TextObject* debugOverlayText() {
    return g_debugOverlay;
}

kiln::TextObject* buildText() {
    return g_buildText;
}
