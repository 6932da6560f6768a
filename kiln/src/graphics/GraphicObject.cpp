#include "kiln/src/graphics/GraphicObject.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "kiln/src/app/DeviceHosts.h"

namespace kiln {

namespace {

std::set<GraphicObject*>& liveSet() {
    static std::set<GraphicObject*> set;
    return set;
}

struct QueueEntry {
    uint8_t drawImmediately = 0;
    GraphicObject* object = nullptr;
    Vector3 point;
    Matrix4 matrix;
    GraphicDrawState state;
};

// One pass of the queue: the entries in filing order and the draw order.
struct Pass {
    std::vector<QueueEntry> entries;
    std::vector<int32_t> order;
    void clear() {
        entries.clear();
        order.clear();
    }
};

// Pass 0 is drawn first and stays empty here; everything is filed into pass 1.
Pass g_passes[2];
// Vectors a flush draws from while new entries go to the pass; kept between
// frames for their capacity. A flush from inside a draw uses its own.
Pass g_drawing;
bool g_drawingInUse = false;
std::vector<float> g_keys;
std::vector<int32_t> g_sortBuffer;

// Stable merge sort of entry indices, greater key first; `buffer` holds
// (n + 1) / 2 indices, so sorting allocates nothing.
void sortByDepth(int32_t* order, size_t n, int32_t* buffer, const float* keys) {
    auto key = [keys](int32_t index) { return keys[static_cast<size_t>(index)]; };
    if (n < 2) return;
    if (n <= 16) {
        for (size_t i = 1; i < n; ++i) {
            const int32_t moving = order[i];
            size_t j = i;
            for (; j > 0 && key(order[j - 1]) < key(moving); --j) order[j] = order[j - 1];
            order[j] = moving;
        }
        return;
    }
    const size_t half = (n + 1) / 2;
    sortByDepth(order, half, buffer, keys);
    sortByDepth(order + half, n - half, buffer, keys);
    std::copy(order, order + half, buffer);
    size_t l = 0, r = half, out = 0;
    // The right run's entry goes first only when its key is greater: ties keep filing order.
    while (l < half && r < n) order[out++] = key(order[r]) > key(buffer[l]) ? order[r++] : buffer[l++];
    while (l < half) order[out++] = buffer[l++];
}

float sortKey(const QueueEntry& e, float dx, float dy, float dz) {
    const float* m = e.matrix.m;
    const float x = e.point.x, y = e.point.y, z = e.point.z;
    float tx = x * m[0] + y * m[4] + z * m[8] + m[12];
    float ty = x * m[1] + y * m[5] + z * m[9] + m[13];
    float tz = x * m[2] + y * m[6] + z * m[10] + m[14];
    const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (w == 0.0f) return 0.0f;
    tx /= w;
    ty /= w;
    tz /= w;
    return tx * dx + ty * dy + tz * dz;
}

void flushPass(Pass& pass, float dx, float dy, float dz) {
    if (pass.entries.empty()) return;
    Pass local;
    const bool useShared = !g_drawingInUse;
    Pass& drawing = useShared ? g_drawing : local;
    if (useShared) g_drawingInUse = true;
    std::swap(drawing.entries, pass.entries);
    std::swap(drawing.order, pass.order);

    // Keys once per entry; the sort moves indices only.
    std::vector<float> localKeys;
    std::vector<float>& keys = useShared ? g_keys : localKeys;
    keys.resize(drawing.entries.size());
    for (size_t i = 0; i < drawing.entries.size(); ++i) keys[i] = sortKey(drawing.entries[i], dx, dy, dz);
    std::vector<int32_t> localBuffer;
    std::vector<int32_t>& buffer = useShared ? g_sortBuffer : localBuffer;
    buffer.resize((drawing.order.size() + 1) / 2);
    sortByDepth(drawing.order.data(), drawing.order.size(), buffer.data(), keys.data());

    for (const int32_t index : drawing.order) {
        const QueueEntry& e = drawing.entries[static_cast<size_t>(index)];
        GraphicObject* object = e.object;
        object->drawImmediately = e.drawImmediately;
        object->setDrawState(e.state);
        object->draw(e.matrix);
        object->release();
    }
    drawing.clear();
    if (useShared) g_drawingInUse = false;
}

}  // namespace

GraphicObject::GraphicObject() {
    liveSet().insert(this);
}

GraphicObject::~GraphicObject() = default;

void GraphicObject::release() {
    if (--refCount > 0) return;
    liveSet().erase(this);
    delete this;
}

void GraphicObject::enqueue(const Matrix4& world) {
    enqueueToDrawQueue(0.0f, 0.0f, 0.0f, world, this);
}

void GraphicObject::setDrawState(const GraphicDrawState& s) {
    time = s.time;
    time2 = s.time2;
    alpha = s.alpha;
    color = s.color;
    word1 = s.word1;
    word2 = s.word2;
    tintColor = s.tintColor;
}

float GraphicObject::getScreenScale() const {
    // Before the window exists nothing has a size on screen.
    const DeviceWindow* window = deviceWindow();
    if (!window) return 0.0f;
    const DeviceWindow& dm = *window;
    float factor;
    switch (scaleMode) {
        case 1:
            factor = dm.getScaleY();
            break;
        case 2:
            factor = dm.getScaleX();
            break;
        case 3:
            factor = (dm.getScaleY() + dm.getScale()) * 0.5f;
            break;
        default:
            factor = dm.getScale();
            break;
    }
    return factor * scale;
}

void GraphicObject::invalidateAll() {
    // A copy: an invalidate may create or release objects.
    const std::vector<GraphicObject*> objects(liveSet().begin(), liveSet().end());
    for (GraphicObject* object : objects)
        if (liveSet().count(object)) object->invalidate();
}

size_t GraphicObject::liveCount() {
    return liveSet().size();
}

bool GraphicObject::isLive(const GraphicObject* object) {
    return liveSet().count(const_cast<GraphicObject*>(object)) != 0;
}

void enqueueToDrawQueue(float x, float y, float z, const Matrix4& world, GraphicObject* object) {
    if (!object) return;
    if (object->drawImmediately) {
        object->draw(world);
        return;
    }
    object->addRef();
    Pass& pass = g_passes[1];
    pass.order.push_back(static_cast<int32_t>(pass.entries.size()));
    pass.entries.push_back(QueueEntry{0, object, Vector3{x, y, z}, world, object->getDrawState()});
}

void flushDrawQueue(float dx, float dy, float dz) {
    for (Pass& pass : g_passes) flushPass(pass, dx, dy, dz);
}

void clearDrawQueue() {
    for (Pass& pass : g_passes) {
        Pass pending;
        std::swap(pending.entries, pass.entries);
        std::swap(pending.order, pass.order);
        for (const QueueEntry& e : pending.entries) e.object->release();
    }
}

size_t drawQueueSize() {
    return g_passes[0].entries.size() + g_passes[1].entries.size();
}

}  // namespace kiln
