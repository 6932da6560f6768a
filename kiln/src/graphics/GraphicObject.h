#pragma once
// Graphic objects and the deferred draw queue.
//
// Every drawable of the engine (pictures, colour rectangles, text objects,
// VTA objects, videos) is a GraphicObject: reference-counted, with one draw
// operation that takes a world matrix. An object is either drawn at once or
// filed into the deferred draw queue, which keeps a copy of the object's draw
// state per entry, sorts the entries by depth along a view direction and
// draws them when the queue is flushed.
//
// Every object alive is kept in one live set, so that a device reset can make
// each of them rebuild its device data (invalidateAll).
//
// Main thread only.

#include <cstddef>
#include <cstdint>

#include "kiln/src/render/Matrix4.h"

namespace kiln {

// The words the queue copies into each entry and writes back before the
// deferred draw, so that one object can be filed several times per frame with
// different state.
struct GraphicDrawState {
    float time = 0.0f;
    float time2 = 0.0f;
    float alpha = 0.0f;
    uint32_t color = 0;
    uint32_t word1 = 0;  // not read by the quad drawables; travel with the copy
    uint32_t word2 = 0;
    uint32_t tintColor = 0xFFFFFFFF;
};

class GraphicObject {
public:
    GraphicObject();
    GraphicObject(const GraphicObject&) = delete;
    GraphicObject& operator=(const GraphicObject&) = delete;

    virtual void draw(const Matrix4& world) = 0;
    // Drops whatever the object keeps of the device; rebuilt at the next draw.
    virtual void invalidate() {}

    // Files the object into the draw queue at its origin (0, 0, 0).
    void enqueue(const Matrix4& world);
    void drawNow(const Matrix4& world) { draw(world); }

    void addRef() { ++refCount; }
    // Drops one reference; at zero the object leaves the live set and is
    // destroyed. The only way graphic objects are destroyed.
    void release();
    int32_t getRefCount() const { return refCount; }

    // The factor by which the object's pixel sizes become screen sizes: the
    // device manager's scale chosen by scaleMode (0 getScale, 1 getScaleY,
    // 2 getScaleX, 3 the mean of getScaleY and getScale, any other getScale),
    // times `scale`.
    float getScreenScale() const;

    GraphicDrawState getDrawState() const { return {time, time2, alpha, color, word1, word2, tintColor}; }
    void setDrawState(const GraphicDrawState& s);

    // invalidate() on every live object, in address order (after a device reset).
    static void invalidateAll();
    static size_t liveCount();
    static bool isLive(const GraphicObject* object);

    int32_t refCount = 1;
    float time = 0.0f;
    float time2 = 0.0f;
    float alpha = 0.0f;
    uint32_t color = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t tintColor = 0xFFFFFFFF;
    uint8_t drawImmediately = 0;  // set: enqueue draws at once
    int32_t scaleMode = 2;
    float scale = 1.0f;

protected:
    virtual ~GraphicObject();
};

// Files one draw of `object` with `world`, sorted by the point (x, y, z)
// transformed by `world`. An object with drawImmediately set is drawn at once
// instead. Otherwise the entry holds a reference to the object until drawn.
void enqueueToDrawQueue(float x, float y, float z, const Matrix4& world, GraphicObject* object);
// Draws and empties the queue: entries whose point lies farther along the
// direction first (2D drawing passes (0, 0, -1)); entries of equal depth in
// filing order. Entries filed while the queue is drawn wait for the next flush.
void flushDrawQueue(float dx, float dy, float dz);
// Drops every pending entry without drawing it, releasing its reference (shutdown).
void clearDrawQueue();
size_t drawQueueSize();

}  // namespace kiln
