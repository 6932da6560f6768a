#pragma once
// The engine's particle layer over the particle engine's C interface
// (platform/particles/MagicParticles.h):
//
// - MP_Manager holds every emitter loaded from the particle files and every
//   copy made of them (a table indexed by emitter id, grown 10 at a time, and
//   the ids in the order they were added), the atlases the particles are drawn
//   from and the loading settings;
// - MP_Emitter is one emitter with a play state (0 stopped, 1 playing, 2
//   playing once: it ends after its current cycle) and a layer tag;
// - MP_Copy names the engine's in-memory snapshot of an emitter at the start
//   of its interval 1, so that duplicates restart there without the engine
//   working the interval out again.
//
// The emitter layers, the VTA emitter table and the emitter tweens are in
// MPLayers.h; the particle device and atlases in MPDevice.h. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/particles/MagicParticles.h"

namespace kiln {

class MP_Manager;
class MP_Atlas;

// An owned narrow text.
class MP_String {
public:
    MP_String() = default;
    MP_String(const char* text) : text_(text ? text : "") {}
    MP_String& operator=(const char* text) {
        text_ = text ? text : "";
        return *this;
    }
    MP_String& operator+=(const char* text) {
        if (text) text_ += text;
        return *this;
    }
    const char* c_str() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
};

// An owned wide text (UTF-16) with a narrow copy made on request.
class MP_StringW {
public:
    MP_StringW() = default;
    MP_StringW(const char16_t* text) : text_(text ? text : u"") {}
    // Narrow text in UTF-8 becomes wide.
    static MP_StringW fromNarrow(const char* text);
    MP_StringW& operator=(const char16_t* text) {
        text_ = text ? text : u"";
        return *this;
    }
    MP_StringW& operator+=(const char16_t* text) {
        if (text) text_ += text;
        return *this;
    }
    const char16_t* c_str() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    // The text as UTF-8; the copy is made again at every request.
    const char* toNarrow();

private:
    std::u16string text_;
    std::string narrow_;
};

class MP_Copy {
public:
    explicit MP_Copy(unsigned identifier) : emitterIdentifier(identifier) {}
    virtual ~MP_Copy() { file = u""; }

    // Names a snapshot for the emitter's kind (when it has none yet) and moves
    // the emitter to the start of its interval 1, keeping that state under
    // the name. With a snapshot already made, only counts the new user
    // (outside the manager's shared copy mode).
    void make(HM_EMITTER emitter);

    int32_t refCount = 0;
    MP_StringW file;  // the snapshot's name; empty until made
    unsigned emitterIdentifier;
};

class MP_Emitter {
public:
    MP_Emitter(MP_Manager* manager, HM_EMITTER id, int32_t layer);
    virtual ~MP_Emitter();
    MP_Emitter(const MP_Emitter&) = delete;
    MP_Emitter& operator=(const MP_Emitter&) = delete;

    void setState(int32_t state);
    // Advances by milliseconds (the emitter's own step when interpolation is off).
    void update(double ms);
    void restart();
    void setPosition(float x, float y, float z);
    void setScale(float scale);
    void setDirection(const MAGIC_DIRECTION& direction);
    void setPositionMode(int mode);
    // Particles drawn.
    int render();

    int32_t state = 1;
    int32_t layer = 0;
    MP_Manager* manager;
    HM_EMITTER id;
    bool restartPending = true;
    MP_Copy* copy = nullptr;
    int32_t atlasReady = 0;
};

class MP_Manager {
public:
    static MP_Manager& getInstance();
    // The manager while one exists (the particle device reaches the atlases
    // through it), else null.
    static MP_Manager* current();

    MP_Manager();
    virtual ~MP_Manager();
    MP_Manager(const MP_Manager&) = delete;
    MP_Manager& operator=(const MP_Manager&) = delete;

    void initialize(int32_t interpolationSetting, int32_t loopMode, int32_t positionModeSetting, int32_t atlasWidth,
                    int32_t atlasHeight, int32_t atlasFrameStep, float startingScale, float atlasScaleStep,
                    bool copyMode);
    // The file handle, 0 when the engine refuses the image.
    HM_FILE loadEmittersFromMemory(const char* image, int32_t layer);
    void loadFolder(HM_FILE file, const char* folder, int32_t layer);
    void addEmitter(MP_Emitter* emitter);
    // −1 deleted, −2 not listed.
    int deleteEmitter(HM_EMITTER id);
    MP_Emitter* findEmitter(const char* name);
    MP_Emitter* getEmitter(HM_EMITTER id);
    // The new emitter's id, 0 when there is no emitter of that id.
    HM_EMITTER duplicateEmitter(HM_EMITTER id, int32_t layer);
    // Particles drawn; tag −1 draws every emitter.
    int renderEmitters(int32_t layer);
    void refreshAtlases();
    void closeFiles();
    void stopAll();
    MP_Copy* createCopy(MP_Emitter* emitter);
    MP_Copy* findCopy(unsigned identifier);
    void deleteCopy(MP_Copy* copy);
    // Deletes every emitter, atlas and copy; the manager can be used again after.
    virtual void destroy();

    // Iteration in the order the emitters were added: 0 after the last.
    HM_EMITTER firstId();
    HM_EMITTER nextId(HM_EMITTER id);

    int32_t emitterCount() const { return static_cast<int32_t>(emitterIds_.size()); }
    int32_t tableSize() const { return static_cast<int32_t>(emitters_.size()); }
    int32_t atlasCount() const { return static_cast<int32_t>(atlases_.size()); }
    MP_Atlas* atlas(int32_t index) const;
    int32_t copyCount() const { return static_cast<int32_t>(copies_.size()); }
    bool copyMode() const { return copyMode_; }

private:
    std::vector<MP_Emitter*> emitters_;  // owned, indexed by id
    std::vector<HM_EMITTER> emitterIds_;
    std::vector<MP_Atlas*> atlases_;  // owned
    std::vector<MP_Copy*> copies_;    // owned
    int32_t interpolationSetting_ = 1, loopMode_ = 1, positionModeSetting_ = 2;
    int32_t atlasWidth_ = 1024, atlasHeight_ = 1024, atlasFrameStep_ = 1;
    float atlasScaleStep_ = 0.01f;
    bool copyMode_ = true;
    HM_EMITTER cursorId_ = 0;
    int32_t cursorPos_ = -1;
    bool atlasesDirty_ = false;
};

}  // namespace kiln
