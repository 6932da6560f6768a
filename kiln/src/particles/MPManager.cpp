/*
 * Owns the emitters, atlases and interval 1 snapshots and keeps them in step with the particle
 * engine. Loading walks a file's folders and wraps each loaded emitter; emitters_ finds the
 * wrapper by engine id, while emitterIds_ keeps the order that firstId and nextId walk. Emitters
 * without a ready atlas set a dirty flag, and refreshAtlases then asks the engine for atlases and
 * applies its queued changes before anything is drawn. Snapshots are counted by the emitters that
 * share them, except in copy mode, where they stay until destroy.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/app/Timer.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"

namespace kiln {

namespace {

// The manager that current() returns: the last one constructed or initialized, until its destroy.
MP_Manager* g_manager = nullptr;
// Names the snapshots of interval 1: "mp0", "mp1", ...
int g_copyCounter = 0;

}  // namespace

// ---- strings ------------------------------------------------------------------------

MP_StringW MP_StringW::fromNarrow(const char* text) {
    MP_StringW out;
    if (!text) return out;
    out.text_ = utf8ToWide(text);
    return out;
}

// The pointer refers to narrow_, so it holds only until the next toNarrow call or the end of this
// string.
const char* MP_StringW::toNarrow() {
    narrow_ = Magic_UTF16to8(text_.c_str());
    return narrow_.c_str();
}

// ---- copies -------------------------------------------------------------------------

void MP_Copy::make(HM_EMITTER emitter) {
    if (refCount > 0) {
        // The snapshot exists already, so only another user is counted. In copy mode the count
        // stays put, matching the emitter's destructor, which does not lower it there.
        if (!(MP_Manager::current() && MP_Manager::current()->copyMode())) ++refCount;
        return;
    }
    // A new snapshot reseeds the generator from the timer's milliseconds, as
    // the particle kit's copies always have; a run under the seed override
    // keeps its sequence.
    reseedRandomFromClock(Timer::getInstance().getElapsedMs());
    // The engine keeps snapshots in memory under their name: no file is made.
    const std::string name = "mp" + std::to_string(g_copyCounter++);
    file = MP_StringW::fromNarrow(name.c_str());
    Magic_EmitterToInterval1(emitter, 1.0f, file.toNarrow());
    ++refCount;
}

// ---- manager ------------------------------------------------------------------------

MP_Manager& MP_Manager::getInstance() {
    static MP_Manager manager;
    // destroy clears the current manager while the static object lives on, so it is put back here.
    // Another manager that is current is left in place.
    if (!g_manager) g_manager = &manager;
    return manager;
}

MP_Manager* MP_Manager::current() {
    return g_manager;
}

MP_Manager::MP_Manager() {
    emitters_.assign(10, nullptr);
    g_manager = this;
}

MP_Manager::~MP_Manager() {
    destroy();
}

void MP_Manager::initialize(int32_t interpolationSetting, int32_t loopMode, int32_t positionModeSetting,
                            int32_t atlasWidth, int32_t atlasHeight, int32_t atlasFrameStep, float startingScale,
                            float atlasScaleStep, bool copyMode) {
    Magic_SetCleverModeForAtlas(true);
    Magic_SetStartingScaleForAtlas(startingScale);
    interpolationSetting_ = interpolationSetting;
    loopMode_ = loopMode;
    positionModeSetting_ = positionModeSetting;
    atlasWidth_ = atlasWidth;
    atlasHeight_ = atlasHeight;
    atlasFrameStep_ = atlasFrameStep;
    atlasScaleStep_ = atlasScaleStep;
    copyMode_ = copyMode;
    g_manager = this;
    // destroy leaves the table empty; this gives it its starting size again.
    if (emitters_.empty()) emitters_.assign(10, nullptr);
}

// Returns 0 when the engine cannot open the image. Otherwise the file stays open until closeFiles.
HM_FILE MP_Manager::loadEmittersFromMemory(const char* image, int32_t layer) {
    const HM_FILE file = Magic_OpenFileInMemory(image);
    if (!file) return 0;
    loadFolder(file, "", layer);
    return file;
}

// Recursive: each call enters one folder, loads what it holds and steps back to the parent, so the
// caller's remaining names still resolve in its own folder.
void MP_Manager::loadFolder(HM_FILE file, const char* folder, int32_t layer) {
    Magic_SetCurrentFolder(file, folder);
    // The names first: loading a sub-folder moves the file's find cursor.
    std::vector<std::pair<int, std::string>> entries;
    MAGIC_FIND_DATA find{};
    for (const char* name = Magic_FindFirst(file, &find, MAGIC_FOLDER_MODE | MAGIC_EMITTER_MODE); name;
         name = Magic_FindNext(file, &find))
        entries.emplace_back(find.type, name);
    for (const auto& [type, name] : entries) {
        if (type == MAGIC_FOLDER) {
            loadFolder(file, name.c_str(), layer);
            continue;
        }
        const HM_EMITTER id = Magic_LoadEmitter(file, name.c_str());
        if (!id) continue;
        auto* emitter = new MP_Emitter(this, id, layer);
        addEmitter(emitter);
        // 0 keeps the emitter's own interpolation, 1 turns it on and other values turn it off.
        if (interpolationSetting_ != 0) Magic_SetInterpolationMode(id, interpolationSetting_ == 1);
        Magic_SetLoopMode(id, loopMode_);
        // Position and direction modes are set together; a setting other than 0 or 1 leaves both
        // as loaded.
        if (positionModeSetting_ == 0 || positionModeSetting_ == 1) {
            Magic_SetEmitterPositionMode(id, positionModeSetting_);
            Magic_SetEmitterDirectionMode(id, positionModeSetting_);
        }
        // A file with static atlases needs none built, so its emitters count as ready and do not
        // set the dirty flag.
        if (Magic_GetStaticAtlasCount(file) > 0)
            emitter->atlasReady = 1;
        else
            atlasesDirty_ = true;
    }
    Magic_SetCurrentFolder(file, "..");
}

void MP_Manager::addEmitter(MP_Emitter* emitter) {
    // Every change to emitterIds_ resets the cursor, since a cached position could point at
    // another emitter afterwards.
    cursorId_ = 0;
    cursorPos_ = -1;
    while (emitter->id >= tableSize()) emitters_.resize(emitters_.size() + 10, nullptr);
    // The table is indexed by engine id and grows in tens: id 25 in a table of 10 makes it 30.
    // Gaps stay null.
    emitters_[static_cast<size_t>(emitter->id)] = emitter;
    emitterIds_.push_back(emitter->id);
}

// Returns -1 when the id was listed and -2 when it was not. The emitter is deleted, so pointers to
// it held elsewhere, such as in the layer lists, must be dropped.
int MP_Manager::deleteEmitter(HM_EMITTER id) {
    cursorId_ = 0;
    cursorPos_ = -1;
    auto it = std::find(emitterIds_.begin(), emitterIds_.end(), id);
    if (it == emitterIds_.end()) return -2;
    emitterIds_.erase(it);
    if (id >= 0 && id < tableSize() && emitters_[static_cast<size_t>(id)]) {
        MP_Emitter* emitter = emitters_[static_cast<size_t>(id)];
        // The slot is cleared before the delete, so getEmitter cannot return an emitter that is
        // being destroyed.
        emitters_[static_cast<size_t>(id)] = nullptr;
        delete emitter;
    }
    return -1;
}

HM_EMITTER MP_Manager::firstId() {
    cursorPos_ = emitterIds_.empty() ? -1 : 0;
    cursorId_ = emitterIds_.empty() ? 0 : emitterIds_[0];
    return cursorId_;
}

// Continues at the cached position when it still matches id and searches the list otherwise.
// Returns 0 at the end and also for an id no longer listed, so deleting the current emitter during
// a walk ends the walk.
HM_EMITTER MP_Manager::nextId(HM_EMITTER id) {
    if (cursorPos_ < 0 || cursorPos_ >= emitterCount() || emitterIds_[static_cast<size_t>(cursorPos_)] != id) {
        auto it = std::find(emitterIds_.begin(), emitterIds_.end(), id);
        if (it == emitterIds_.end()) return 0;
        cursorPos_ = static_cast<int32_t>(it - emitterIds_.begin());
    }
    ++cursorPos_;
    if (cursorPos_ >= emitterCount()) {
        cursorId_ = 0;
        return 0;
    }
    cursorId_ = emitterIds_[static_cast<size_t>(cursorPos_)];
    return cursorId_;
}

// Returns the first match in list order. It moves the shared cursor, as every walk does; an outer
// walk recovers through the search in nextId.
MP_Emitter* MP_Manager::findEmitter(const char* name) {
    if (!name) return nullptr;
    for (HM_EMITTER id = firstId(); id; id = nextId(id)) {
        const char* own = Magic_GetEmitterName(id);
        if (own && std::strcmp(own, name) == 0) return getEmitter(id);
    }
    return nullptr;
}

MP_Emitter* MP_Manager::getEmitter(HM_EMITTER id) {
    if (id < 0 || id >= tableSize()) return nullptr;
    return emitters_[static_cast<size_t>(id)];
}

// Returns the new id, or 0 when the source is unknown or the engine makes no duplicate. The new
// emitter is owned by the manager like a loaded one.
HM_EMITTER MP_Manager::duplicateEmitter(HM_EMITTER id, int32_t layer) {
    MP_Emitter* source = getEmitter(id);
    if (!source) return 0;
    // The snapshot has to exist before the duplicate is made, so that both emitters can share it.
    if (Magic_IsInterval1(id) && !source->copy) source->restart();
    const HM_EMITTER newId = Magic_DuplicateEmitter(id);
    if (!newId) return 0;
    auto* emitter = new MP_Emitter(this, newId, layer);
    // Written directly rather than through setState, so no engine call goes with it.
    emitter->state = source->state;
    emitter->atlasReady = source->atlasReady;
    emitter->copy = source->copy;
    // Outside copy mode this adds one user: a snapshot with count 1 goes to 2, and is deleted only
    // after both emitters are gone.
    if (emitter->copy) emitter->copy->make(newId);
    addEmitter(emitter);
    return newId;
}

int MP_Manager::renderEmitters(int32_t layer) {
    // Must come first: emitters look up atlases by the engine's index, which is right only after
    // the queued changes are applied.
    refreshAtlases();
    MP_Device* device = MP_Device::current();
    if (device) device->beginDraw();
    int total = 0;
    // Gathered first: drawing never adds or removes emitters, but the walk
    // must not depend on that.
    std::vector<MP_Emitter*> drawn;
    for (HM_EMITTER id = firstId(); id; id = nextId(id)) {
        MP_Emitter* e = getEmitter(id);
        if (e && (layer == -1 || e->layer == layer)) drawn.push_back(e);
    }
    for (MP_Emitter* e : drawn) total += e->render();
    if (device) device->endDraw();
    return total;
}

void MP_Manager::refreshAtlases() {
    if (atlasesDirty_) {
        atlasesDirty_ = false;
        std::vector<HM_EMITTER> ids;
        for (HM_EMITTER id = firstId(); id; id = nextId(id)) {
            MP_Emitter* e = getEmitter(id);
            if (e && !e->atlasReady) {
                // Marked as soon as it is collected, so each emitter is asked for only once.
                e->atlasReady = 1;
                ids.push_back(id);
            }
        }
        if (!ids.empty())
            Magic_CreateAtlasesForEmitters(atlasWidth_, atlasHeight_, static_cast<int>(ids.size()), ids.data(),
                                           atlasFrameStep_, atlasScaleStep_);
    }
    // The changes are applied strictly in the engine's order, because their indexes refer to the
    // list as it stands at that point.
    MAGIC_CHANGE_ATLAS change{};
    while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) {
        switch (change.type) {
            case MAGIC_CHANGE_ATLAS_CREATE: {
                MP_Device* device = MP_Device::current();
                atlases_.push_back(device ? device->newAtlas(change.width, change.height, change.file)
                                          : new MP_Atlas_WRAP(change.width, change.height, change.file));
                break;
            }
            case MAGIC_CHANGE_ATLAS_DELETE:
                if (change.index >= 0 && change.index < atlasCount()) {
                    MP_Atlas* a = atlases_[static_cast<size_t>(change.index)];
                    a->destroyTexture();
                    delete a;
                    // Later atlases move down by one: after deleting index 1 of three, the former
                    // index 2 is found at 1.
                    atlases_.erase(atlases_.begin() + change.index);
                }
                break;
            case MAGIC_CHANGE_ATLAS_LOAD:
                if (change.index >= 0 && change.index < atlasCount())
                    atlases_[static_cast<size_t>(change.index)]->loadFrame(change);
                break;
            case MAGIC_CHANGE_ATLAS_CLEAN:
                if (change.index >= 0 && change.index < atlasCount())
                    atlases_[static_cast<size_t>(change.index)]->clearRect(change);
                break;
            default:
                break;
        }
    }
}

void MP_Manager::closeFiles() {
    // Takes in the pending atlas work while the files are still open.
    refreshAtlases();
    Magic_CloseAllFiles();
}

// Emitters stay in the table and can be started again; as in setState, one in state 2 gets no
// Magic_Stop.
void MP_Manager::stopAll() {
    for (HM_EMITTER id = firstId(); id; id = nextId(id)) {
        MP_Emitter* e = getEmitter(id);
        if (!e || e->state == 0) continue;
        if (e->state != 2) Magic_Stop(id);
        e->state = 0;
    }
}

MP_Atlas* MP_Manager::atlas(int32_t index) const {
    return index >= 0 && index < atlasCount() ? atlases_[static_cast<size_t>(index)] : nullptr;
}

MP_Copy* MP_Manager::createCopy(MP_Emitter* emitter) {
    auto* copy = new MP_Copy(Magic_GetEmitterID(emitter->id));
    copies_.push_back(copy);
    copy->make(emitter->id);
    return copy;
}

MP_Copy* MP_Manager::findCopy(unsigned identifier) {
    for (MP_Copy* c : copies_)
        if (c->emitterIdentifier == identifier) return c;
    return nullptr;
}

// Does nothing for a snapshot that is not listed.
void MP_Manager::deleteCopy(MP_Copy* copy) {
    auto it = std::find(copies_.begin(), copies_.end(), copy);
    if (it == copies_.end()) return;
    copies_.erase(it);
    delete copy;
}

void MP_Manager::destroy() {
    // Emitters go first: their destructors still read the snapshots and may call deleteCopy, which
    // takes entries out of copies_. The loop further down frees what remains, such as the
    // snapshots of copy mode.
    for (MP_Emitter*& e : emitters_) {
        delete e;
        e = nullptr;
    }
    for (MP_Atlas* a : atlases_) {
        a->destroyTexture();
        delete a;
    }
    for (MP_Copy* c : copies_) delete c;
    emitters_.clear();
    emitterIds_.clear();
    atlases_.clear();
    copies_.clear();
    cursorId_ = 0;
    cursorPos_ = -1;
    atlasesDirty_ = false;
    if (g_manager == this) g_manager = nullptr;
}

}  // namespace kiln
