/*
 * Adapts the graphics classes to the interfaces through which the resource layer creates and
 * destroys them. Four adapter objects without data of their own forward each call to Picture,
 * VTAModel, Font or the special-object functions. Installing publishes their addresses in
 * resourceHooks() and gives the scene manager a callback. From then on control comes in through
 * those pointers, until the removal clears them again.
 */
#include "kiln/src/graphics/GraphicsResourceHooks.h"

#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/resource/ResourceHooks.h"

namespace kiln {

namespace {

class PictureHooks final : public PictureFactory {
public:
    Picture* createPicture(const std::string& textureName, float u1, float v1, float u2, float v2, float pixelWidth,
                           float pixelHeight, int scaleMode) override {
        return new Picture(textureName, u1, v1, u2, v2, pixelWidth, pixelHeight, scaleMode);
    }
    void setMargins(Picture& picture, float left, float top, float right, float bottom) override {
        picture.setMargins(left, top, right, bottom);
    }
    void invalidate(Picture& picture) override { picture.invalidate(); }
    // Picture's destructor is protected, so the object can't be deleted from here and is given up
    // through release(). Null is accepted and ignored.
    void release(Picture* picture) override {
        if (picture) picture->release();
    }
};

PictureHooks g_pictures;

class VTAModelHooks final : public VTAModelLoader {
public:
    VTAModel* createModel(const uint8_t* bytes, size_t size) override { return VTAModel::create(bytes, size); }
    float getDuration(const VTAModel& model) const override { return model.getDuration(); }
    // Copies the whole settings block in one go. Note that scaleMode goes to setFactor, while
    // scale goes to setScale.
    void configure(VTAModel& model, const VTAModelSettings& s) override {
        model.setAppearingTime(s.appearingTime);
        model.setDisappearingTime(s.disappearingTime);
        model.setAppearingSpeed(s.appearingSpeed);
        model.setCommonSpeed(s.commonSpeed);
        model.setDisappearingSpeed(s.disappearingSpeed);
        model.setLoop(s.loop);
        model.setMirroredY(s.mirroredY);
        model.setScale(s.scale);
        model.setFactor(s.scaleMode);
    }
    void destroyModel(VTAModel* model) override { delete model; }
};

VTAModelHooks g_models;

class FontHooks final : public FontLoader {
public:
    Font* loadFont(const ParamMap& params, const uint8_t* bytes, size_t size) override {
        const auto file = params.find("file");
        // Params without a "file" entry still load: the font then gets an empty name.
        return Font::load(params, bytes, size, file != params.end() ? file->second : std::string());
    }
    void destroyFont(Font* font) override {
        // Checked first because clear() is a member call, which a null pointer can't take,
        // although delete could.
        if (!font) return;
        font->clear();
        delete font;
    }
};

FontHooks g_fonts;

class SpecialObjectHooks final : public SpecialObjectFactory {
public:
    VTASpecialObject* createVTASpecialObject(const ParamMap& params) override {
        // The kiln:: qualifier is needed: inside this class the plain name finds the method
        // itself, which would call itself without end.
        return kiln::createVTASpecialObject(params);
    }
    void destroySpecialObject(VTASpecialObject* object) override { delete object; }
};

SpecialObjectHooks g_specialObjects;

}  // namespace

// The tables receive plain pointers to objects with static storage, so nothing is allocated and
// nobody has to free them. A second call stores the same addresses again.
void installGraphicsResourceHooks() {
    resourceHooks().pictures = &g_pictures;
    resourceHooks().models = &g_models;
    resourceHooks().fonts = &g_fonts;
    resourceHooks().specialObjects = &g_specialObjects;
    sceneManagerHooks().invalidateGraphicObjects = &GraphicObject::invalidateAll;
}

void removeGraphicsResourceHooks() {
    // Each resource pointer is cleared only while it still holds this file's object, so a
    // replacement installed later by someone else stays in place.
    if (resourceHooks().pictures == &g_pictures) resourceHooks().pictures = nullptr;
    if (resourceHooks().models == &g_models) resourceHooks().models = nullptr;
    if (resourceHooks().fonts == &g_fonts) resourceHooks().fonts = nullptr;
    if (resourceHooks().specialObjects == &g_specialObjects) resourceHooks().specialObjects = nullptr;
    sceneManagerHooks().invalidateGraphicObjects = nullptr;
}

}  // namespace kiln
