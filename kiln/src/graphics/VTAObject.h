#pragma once
// One object of a VTA scene (VTAFormat.h): a key-framed triangle mesh with
// its material, drawn as a graphic object.
//
// The objects of a model are shared by every scene playing it: a scene hands
// its own state to them per draw through the graphic-object draw state
// (`time` the object time, `time2` the second time, `alpha` the scene's
// opacity of the object, `color` the scene's instance number, `tintColor`).
// Evaluation follows the draw state, so two scenes filed in one frame draw
// the same object at their own times. Lighting and fade colours are set on a
// copy of the attributes and material made for each draw.
//
// Parsing needs no device: the renderer geometry is made at the first draw.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAFormat.h"
#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"

namespace kiln {

class Geometry;
class VTASpecialObjectTag;

// The device scale of a screen-scale mode: 0 getScale, 1 getScaleY,
// 2 getScaleX, 3 the mean of getScaleY and getScale.
float vtaDeviceScale(int mode);

class VTAObject : public GraphicObject {
public:
    VTAObject();

    // Reads one record (defaults first), then the user properties and the
    // draw attributes. Answers the record's size, 0 with `error` set when the
    // bytes hold no whole record.
    size_t parse(const uint8_t* data, size_t size, std::string& error);

    // Draws at `time` with `alpha` and `tintColor` of the draw state: nothing
    // when the opacity (opacity channel × alpha × opacity factor) is 0.15 or
    // less, or when the material holds no texture, or without a renderer.
    void draw(const Matrix4& world) override;
    // The geometry is kept in managed buffers: nothing to drop.
    void invalidate() override {}

    // t clamped to 0..objectLength; evaluates the channels at t.
    void setTime(float t, float t2);
    // Files one draw (sorted by the pivot) with the scene's instance, the
    // object's opacity in that scene and the tint. Objects without an enabled
    // opacity slot are drawn at once.
    void enqueue(const Matrix4& world, int32_t instance, float alpha, uint32_t tint);
    // The same state, drawn at once.
    void drawWith(const Matrix4& world, int32_t instance, float alpha, uint32_t tint);

    // The pivot: channels 0, 1, 2.
    Vector3 getPosition() const;
    // The texture name of slot i (empty for a slot outside 0..11).
    const std::string& getTextureSlot(int i) const;
    // Replaces a slot's texture name and sets the attributes up again; the
    // texture is looked up at the next draw.
    void setTextureName(int i, const std::string& name);

    // The per-object overrides the model sets on every object.
    DrawAttributes& attributes() { return attributes_; }
    const DrawAttributes& attributes() const { return attributes_; }

    const VTARecord& record() const { return record_; }
    const std::string& name() const { return record_.name; }
    const std::string& parentName() const { return record_.parentName; }
    float channelValue(int i) const { return channelValues_[static_cast<size_t>(i)]; }
    // Floats per vertex: one per vertex track with keys.
    int columnCount() const { return columnCount_; }
    const std::vector<float>& vertexArray() const { return vertices_; }
    const Material& material() const { return material_; }
    const std::string& textureName(int i) const { return textureNames_[static_cast<size_t>(i)]; }

    // Evaluates the channels at t (the unchanging ones once built).
    void evaluateChannels(float t);
    // Evaluates the vertex columns at t and hands them to the geometry.
    void updateVertices(float t, float t2);
    void updateMaterial();
    void setupAttributes();
    // Draws a special object with matrix M and `size`: the tag this object
    // carries, else the special object of the resource named by the object's
    // name (vertices updated first when it needs them).
    void drawSpecial(const Matrix4& m, float size);

    float modelScale = 1.0f;
    int32_t modelScaleMode = 0;
    // User properties.
    bool specialObject = false;
    // "tag_object": the tag special object of the resource named by the
    // object's name without its trailing digits and underscores.
    VTASpecialObjectTag* tagObject = nullptr;
    float randomPhase = 0.0f;
    float randomSpeed = 1.0f;
    bool canChangeColor = false;
    bool intensive = false;
    bool sprite = false;
    std::string spriteId;
    float spriteU = 0.0f, spriteV = 0.0f;

protected:
    ~VTAObject() override;
    // The viewer's twin reads "tag_object" without effect.
    bool resolvesTags_ = true;

private:
    void readProperties();
    // The value of property `key` ("key = value" lines, first match), or null.
    const std::string* property(const std::string& key, std::string& value) const;
    bool slotEnabled(int i) const { return record_.slots[static_cast<size_t>(i)].enabled != 0; }

    VTARecord record_;
    DrawAttributes attributes_;
    Material material_;
    std::array<std::string, kVTATextureSlotCount> textureNames_;
    std::array<float, kVTAChannelCount> channelValues_{};
    std::vector<float> vertices_;
    int columnCount_ = 0;
    std::unique_ptr<Geometry> geometry_;
    bool built_ = false;      // the vertices were filled once
    float builtTime_ = 0.0f;  // object time of the last fill
};

}  // namespace kiln
