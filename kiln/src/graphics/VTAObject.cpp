/*
 * Turns one parsed record into something drawable at a given time: a mesh with a material, or a
 * call to a special object found by name. parse fills the record, then the flags and attributes
 * taken from it. setTime must come before enqueue or drawWith, which store the scene's instance,
 * opacity and tint on the object; draw then reads them together with the stored times. built_ and
 * builtTime_ tie vertices_ to the geometry and decide which channels, tracks and buffers can be
 * left alone.
 */
#include "kiln/src/graphics/VTAObject.h"

#include <strings.h>
#include <algorithm>
#include <cmath>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Geometry.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/Renderer.h"

namespace kiln {

namespace {

constexpr float kTimeEpsilon = 1e-6f;
// draw skips a mesh at or below this opacity: 0.5 from the channel and 0.2 from the scene give
// 0.1, which is not drawn.
constexpr float kHiddenOpacity = 0.15f;
constexpr float kOpaque = 0.99f;
constexpr int32_t kAlphaTestNoBlend = 128;
// Position, normal and one texture-coordinate pair.
constexpr uint32_t kVertexFormat = 0x112;
// The object blend values of attribute entry 5.
constexpr int32_t kVTAOpaque = 0, kVTABlend = 1, kVTAAdditive = 2;

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool isTrue(const std::string* value) {
    return value && strcasecmp(value->c_str(), "true") == 0;
}

void setEntry(DrawAttributes& a, int entry, int32_t value) {
    a[entry].isSet = 1;
    a[entry].value = value;
}

// A float to int32 the way a truncating cast does, held inside the int32
// range (a file's float may be anything).
int32_t truncatedInt(float v) {
    // NaN fails this comparison as well, so the branch sorts it out and answers 0, while
    // -2147483648 and below give INT32_MIN.
    if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// The tag resource of an object: its name without trailing digits and
// underscores ("flag_02" -> "flag"); a name made only of those is kept whole.
std::string tagResourceName(const std::string& name) {
    const size_t last = name.find_last_not_of("0123456789_");
    return last == std::string::npos ? name : name.substr(0, last + 1);
}

uint32_t byteOf(float unit) {
    return static_cast<uint32_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f) & 0xFFu;
}

}  // namespace

// Answers the factor draw applies under an orthographic renderer. Mode 3 averages two scales, so
// getScaleY 2 and getScale 1 give 1.5; a mode not listed uses getScale.
float vtaDeviceScale(int mode) {
    // Before the window exists nothing has a size on screen.
    const DeviceWindow* window = deviceWindow();
    if (!window) return 0.0f;
    const DeviceWindow& dm = *window;
    switch (mode) {
        case 1:
            return dm.getScaleY();
        case 2:
            return dm.getScaleX();
        case 3:
            return dm.getScaleY() * 0.5f + dm.getScale() * 0.5f;
        default:
            return dm.getScale();
    }
}

VTAObject::VTAObject() {
    color = 0;
    material_.reset();
}

VTAObject::~VTAObject() = default;

// Clears what was derived from an earlier record first, so an object can be parsed again.
// attributes_ is not cleared. Every track with keys then becomes one float column per vertex, and
// columnCount_ fixes the layout updateVertices fills.
size_t VTAObject::parse(const uint8_t* data, size_t size, std::string& error) {
    built_ = false;
    geometry_.reset();
    vertices_.clear();
    channelValues_.fill(0.0f);
    specialObject = canChangeColor = intensive = sprite = false;
    tagObject = nullptr;
    spriteId.clear();
    randomPhase = 0.0f;
    randomSpeed = 1.0f;
    const size_t used = readVTARecord(data, size, record_, error);
    if (used == 0) return 0;
    columnCount_ = 0;
    for (const VTAVertexTrack& t : record_.tracks)
        if (t.hasKeys()) ++columnCount_;
    readProperties();
    setupAttributes();
    return used;
}

// Looks for the first line whose trimmed part before '=' equals key, case included. The answer
// points at the caller's value, so the next successful lookup with the same string overwrites it.
const std::string* VTAObject::property(const std::string& key, std::string& value) const {
    for (const std::string& line : record_.properties) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (trimmed(line.substr(0, eq)) != key) continue;
        value = trimmed(line.substr(eq + 1));
        return &value;
    }
    return nullptr;
}

void VTAObject::readProperties() {
    std::string value;
    if (const std::string* id = property("sprite", value); id && !id->empty()) {
        sprite = true;
        spriteId = *id;
    }
    intensive = isTrue(property("intensive", value));
    if (isTrue(property("special_object", value))) {
        specialObject = true;
        if (isTrue(property("tag_object", value)) && resolvesTags_) {
            // The cast gives null when the resource found is of another kind; the object is then
            // drawn as an ordinary special one.
            tagObject = dynamic_cast<VTASpecialObjectTag*>(findVTASpecialObject(tagResourceName(record_.name)));
            if (tagObject) {
                randomPhase = static_cast<float>(randomInt()) * tagObject->rndAnimPhase / 32767.0f;
                // With rndAnimSpeed 0.2, a random 0 gives 0.8 and 32767 gives 1.2, so the speeds
                // centre on 1.
                randomSpeed = static_cast<float>(randomInt()) * tagObject->rndAnimSpeed * 2.0f / 32767.0f + 1.0f -
                              tagObject->rndAnimSpeed;
            }
        }
    }
    canChangeColor = isTrue(property("canchangecolor", value));
}

void VTAObject::setupAttributes() {
    // Overrides set by the model (alpha test, depth write, fog) survive a new
    // texture name; everything the record decides is set again.
    DrawAttributes& a = attributes_;
    for (int entry : {kAttrPosition, kAttrNormal, kAttrTexCoord1, kAttrUseDiffuse, kAttrUseAmbient, kAttrUseSpecular,
                      kAttrUseEmissive})
        setEntry(a, entry, 1);
    const VTAMaterialBlock& m = record_.material;
    setEntry(a, kAttrDiffuseColor, static_cast<int32_t>(m.diffuse));
    setEntry(a, kAttrAmbientColor, static_cast<int32_t>(m.ambient));
    setEntry(a, kAttrSpecularColor, static_cast<int32_t>(m.specular));
    setEntry(a, kAttrEmissiveColor, static_cast<int32_t>(m.emissive));
    if (m.twoSided != 0) setEntry(a, kAttrNoCulling, 1);
    // Names are emptied first because a slot that is not enabled, or not in the list below, must
    // end up without a texture.
    for (std::string& name : textureNames_) name.clear();
    for (int slot : {0, 1, 3, 5, 6, 8})
        if (slotEnabled(slot))
            textureNames_[static_cast<size_t>(slot)] = record_.slots[static_cast<size_t>(slot)].textureName;
    drawImmediately = slotEnabled(kVTAOpacitySlot) ? 0 : 1;
}

const std::string& VTAObject::getTextureSlot(int i) const {
    static const std::string kNone;
    if (i < 0 || i >= kVTATextureSlotCount) return kNone;
    return record_.slots[static_cast<size_t>(i)].textureName;
}

void VTAObject::setTextureName(int i, const std::string& name) {
    if (i < 0 || i >= kVTATextureSlotCount) return;
    record_.slots[static_cast<size_t>(i)].textureName = name;
    setupAttributes();
}

Vector3 VTAObject::getPosition() const {
    return {channelValues_[kVTAPivotX], channelValues_[kVTAPivotY], channelValues_[kVTAPivotZ]};
}

// clamp passes NaN through, so it is caught afterwards. The channels are evaluated here and not
// just in draw because enqueue reads the pivot from them.
void VTAObject::setTime(float t, float t2) {
    t = std::clamp(t, 0.0f, record_.objectLength);
    if (t != t) t = 0.0f;
    evaluateChannels(t);
    time = t;
    time2 = t2;
}

// Constant channels are worked out only until the mesh has been built. A channel without keys
// keeps the 0 from parse, so a mesh whose opacity channel has no keys stays hidden.
void VTAObject::evaluateChannels(float t) {
    for (size_t i = 0; i < record_.channels.size(); ++i) {
        const VTAChannel& c = record_.channels[i];
        if (c.times.empty()) continue;
        if (c.varies || !built_) channelValues_[i] = evaluateVTAChannel(c, t);
    }
}

// Fills vertices_ for time t and uploads it. The array interleaves the keyed tracks only: with 8
// of them the stride is 32 bytes, and column 3 of vertex 2 sits at float 2 × 8 + 3 = 19. It is
// filled even without a renderer, since special objects read it.
void VTAObject::updateVertices(float t, float t2) {
    const auto n = static_cast<size_t>(record_.vertexCount);
    const auto columns = static_cast<size_t>(columnCount_);
    if (vertices_.empty()) vertices_.assign(columns * n, 0.0f);
    if (!geometry_) {
        Renderer* renderer = currentRenderer();
        if (renderer) geometry_ = renderer->createGeometry();
        built_ = false;
    }
    // A sprite sheet moves the texture coordinates by its frame at t2; a new
    // frame updates every vertex.
    bool offsetChanged = false;
    if (sprite) {
        const auto* sheet = dynamic_cast<VTASpecialObjectSprite*>(findVTASpecialObject(spriteId));
        float u = 0.0f, v = 0.0f;
        if (sheet) sheet->offsetsAt(t2, u, v);
        offsetChanged = u != spriteU || v != spriteV;
        spriteU = u;
        spriteV = v;
    }
    if (geometry_ && built_ && !offsetChanged && std::fabs(t - builtTime_) < kTimeEpsilon) return;

    size_t column = 0;
    for (size_t i = 0; i < record_.tracks.size(); ++i) {
        const VTAVertexTrack& track = record_.tracks[i];
        if (!track.hasKeys()) continue;
        const bool uvTrack = static_cast<int>(i) >= kVTATrackFirstUV;
        // Texture tracks come in pairs: 6, 8 and so on take the u offset, 7, 9 and so on the v
        // offset.
        const float offset = !sprite || !uvTrack ? 0.0f : ((i - kVTATrackFirstUV) % 2 == 0 ? spriteU : spriteV);
        // A constant track keeps its values after the first build. A sprite evaluates it again so
        // that the offset is added to the file's value and not to the previous sum.
        if (track.varies || !built_ || sprite)
            for (size_t v = 0; v < n; ++v)
                vertices_[v * columns + column] =
                    evaluateVTATrack(track, record_.vertexCount, static_cast<int>(v), t) + offset;
        ++column;
    }
    builtTime_ = t;
    if (!geometry_ || n == 0 || columns == 0) return;
    const int stride = static_cast<int>(columns * sizeof(float));
    // Indices do not change with time, so only the first build sends them; the flag has to be read
    // before built_ is set.
    const bool first = !built_;
    built_ = true;
    if (!geometry_->setVertices(vertices_.data(), kVertexFormat, stride, record_.vertexCount)) return;
    if (!first) return;
    if (!record_.indices.empty()) {
        (void)geometry_->setIndices(record_.indices.data(), false, static_cast<int>(record_.indices.size()));
    } else if (record_.vertexCount <= kSequentialIndexCount) {
        (void)geometry_->setIndices(getSequentialIndexData(), false, record_.vertexCount);
    }
    // Longer meshes draw their vertices in order without indices, which is the same.
}

void VTAObject::updateMaterial() {
    Material& m = material_;
    m.reset();
    const VTAMaterialBlock& b = record_.material;
    m.ambientTextureLocked = b.w1;
    m.specularLevel = truncatedInt(b.w8 * 100.0f);
    m.colors[kSlotAmbient] = unpackMaterialColor(b.ambient);
    m.colors[kSlotDiffuse] = unpackMaterialColor(b.diffuse);
    m.colors[kSlotSpecular] = unpackMaterialColor(b.specular);
    m.colors[kSlotSelfIllumination] = unpackMaterialColor(b.emissive);
    for (size_t i = 0; i < record_.slots.size(); ++i) {
        // Set before the texture checks because draw uses the opacity factor even when that slot
        // has no texture.
        m.factors[i] = record_.slots[i].factor;
        if (textureNames_[i].empty()) continue;
        Texture* texture = findTextureResource(textureNames_[i]);
        if (!texture) continue;
        m.textures[i] = texture;
        texture->addressMode = record_.slots[i].clamped() ? kAddressClamp : kAddressWrap;
    }
    m.noOpacityMap = slotEnabled(kVTAOpacitySlot) ? 0 : 1;
}

void VTAObject::draw(const Matrix4& world) {
    Renderer* renderer = currentRenderer();
    float s = modelScale;
    if (renderer && renderer->isOrtho()) s *= 1.5f * vtaDeviceScale(modelScaleMode);
    evaluateChannels(time);
    if (specialObject) {
        Matrix4 m = world;
        scaleMatrixRows(m, s, s, s);
        drawSpecial(m, s * modelScale);
        return;
    }
    if (!renderer) return;
    updateVertices(time, time2);
    updateMaterial();

    // Needs updateMaterial to have run, as that fills the factor. 0.8 from the channel, 0.5 from
    // the scene and a factor of 1 give 0.4; the negated test below also drops NaN.
    const float f = channelValues_[kVTAOpacity] * alpha * material_.factors[kSlotOpacity];
    if (!(f > kHiddenOpacity)) return;
    if (material_.textureCount() == 0 || !geometry_ || !built_) return;

    // Per-draw copies: the scene's fade and tint never reach the shared record.
    Material m = material_;
    DrawAttributes a = attributes_;
    const uint32_t trailing = canChangeColor ? tintColor : 0xFFFFFFFFu;
    // The three upper tint bytes become the first three components and the lowest one is ignored:
    // 0xFF800000 gives about 1, 0.5 and 0, with f in fourth place.
    m.mixColor = {static_cast<float>((trailing >> 24) & 0xFF) / 255.0f,
                  static_cast<float>((trailing >> 16) & 0xFF) / 255.0f,
                  static_cast<float>((trailing >> 8) & 0xFF) / 255.0f, f};

    // Later checks override earlier ones: additive wins over plain blending, and an alpha
    // reference above 128 makes either opaque.
    int32_t blend = kVTAOpaque;
    if (intensive) {
        blend = kVTAAdditive;
    } else if (slotEnabled(kVTAOpacitySlot) || f < kOpaque) {
        blend = kVTABlend;
    }
    if (a[kAttrAlphaRef].value > kAlphaTestNoBlend) blend = kVTAOpaque;
    setEntry(a, kAttrBlend, blend);

    if (f < 1.0f && !renderer->areShadersEnabled()) {
        // The fixed-function fade: lit by material colours whose alpha is the opacity.
        setEntry(a, kAttrLighting, 1);
        // A white tint at opacity 0.5 packs to 0x7FFFFFFF, since byteOf truncates 127.5 to 127.
        const uint32_t faded =
            byteOf(f) << 24 | byteOf(m.mixColor.r) << 16 | byteOf(m.mixColor.g) << 8 | byteOf(m.mixColor.b);
        for (int entry : {kAttrDiffuseColor, kAttrAmbientColor, kAttrSpecularColor, kAttrEmissiveColor})
            setEntry(a, entry, static_cast<int32_t>(faded));
    }

    Matrix4 matrix = world;
    for (int i = 0; i < 12; ++i) matrix.m[i] *= s;
    renderer->drawGeometry(&matrix, &a, &m, geometry_.get(), kGeometryTriangleList);
}

void VTAObject::drawSpecial(const Matrix4& m, float size) {
    const float* channels = channelValues_.data();
    if (tagObject) {
        // Phase 0.5, time2 2 and speed 1.2 give 3; the random phase and speed keep objects that
        // share a tag resource from moving in step.
        const float t = (randomPhase + time2) * randomSpeed;
        tagObject->draw(record_.name, m, size, t, t, alpha, color, channels, vertices_.data(), record_.vertexCount);
        return;
    }
    VTASpecialObject* special = findVTASpecialObject(record_.name);
    if (!special) return;
    // Vertices are brought up to date only for special objects that ask, so one that reads them
    // must answer true here.
    if (special->needsVertices()) updateVertices(time, time2);
    special->draw(record_.name, m, size, time, time2, alpha, color, channels, vertices_.data(), record_.vertexCount);
}

// The object itself goes into the queue, so the values draw reads are stored on it first; color
// carries the instance number.
void VTAObject::enqueue(const Matrix4& world, int32_t instance, float alphaValue, uint32_t tint) {
    color = static_cast<uint32_t>(instance);
    alpha = alphaValue;
    tintColor = tint;
    drawImmediately = slotEnabled(kVTAOpacitySlot) ? 0 : 1;
    enqueueToDrawQueue(channelValues_[kVTAPivotX], channelValues_[kVTAPivotY], channelValues_[kVTAPivotZ], world, this);
}

void VTAObject::drawWith(const Matrix4& world, int32_t instance, float alphaValue, uint32_t tint) {
    color = static_cast<uint32_t>(instance);
    alpha = alphaValue;
    tintColor = tint;
    drawImmediately = slotEnabled(kVTAOpacitySlot) ? 0 : 1;
    draw(world);
}

}  // namespace kiln
