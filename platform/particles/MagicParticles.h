#pragma once
// Our particle engine, offered through the particle kit's C interface
// (`Magic_*`): the particle layer (kiln/src/particles) calls these functions
// and relies only on what is written here.
//
// ---- Emitter file format (".ptc"), little-endian throughout ----------------
//
// Header (16 bytes):
//   0  char[4]  magic "G4PT"
//   4  u16      version, 1
//   6  u16      flags, 0
//   8  u32      total length of the file in bytes, header included (the
//               caller of Magic_OpenFileInMemory hands over no length: the
//               reader takes this one and trusts no byte past it)
//  12  u16      atlas count (at least 1: every emitter draws from a static atlas)
//  14  u16      emitter count
// Atlases, atlas count times:
//   u16 width, u16 height (pixels of the atlas picture)
//   u8 n, n bytes: picture file name, relative to the "particles/" folder
//   u16 frame count (at least 1), then per frame u16 x, y, w, h (pixels)
// Emitters, emitter count times:
//   u8 n, n bytes: name (unique within its folder)
//   u8 n, n bytes: folder path, components split by '/', "" for the root
//   f32 duration       ms of one cycle
//   f32 interval1      ms into the cycle where the visible part starts; 0: none
//   f32 rate           particles born per second
//   f32 lifeMin, lifeMax             ms
//   f32 speedMin, speedMax           units per second
//   f32 dirX, dirY, dirZ             emission axis (normalised on read)
//   f32 spread                       cone half-angle around the axis, degrees
//   f32 gravX, gravY, gravZ          units per second squared
//   f32 areaX, areaY                 half extents of the birth rectangle
//   f32 sizeStart, sizeEnd           quad edge, units
//   f32 sizeJitter                   0..1, random part of a particle's size
//   u32 colourStart, colourEnd       0xAARRGGBB
//   f32 spin                         degrees per second, random sign
//   f32 updateStep                   ms per step when interpolation is off
//   u16 atlas, u16 frame             static atlas index and its frame
//   u8  flags    bit 0 intense (additive), bit 1 loops, bit 2 interpolation,
//                bit 3 position mode 1, bit 4 direction mode 1
// Limits: duration, lifeMax at most 600,000 ms; rate at most 100,000;
// updateStep 1 to 1,000 ms; interval1 at least 1 ms below duration. An emitter keeps at
// most 20,000 live particles (later births are dropped).
// Anything malformed (bad magic or version, a length past the image or short
// of the records, an atlas or frame index out of range, a non-finite number)
// refuses the whole file: Magic_OpenFileInMemory answers 0.
//
// ---- Simulation ------------------------------------------------------------
// Particles live in the caller's 2D space (x right, y as the caller's
// projection has it); their z motion is dropped when drawn: a quad lies on
// the emitter's z plane, its corners along the view matrix's x and y axes.
// The emitter's direction quaternion turns its emission axis and gravity; its
// scale multiplies sizes, speeds, gravity and the birth area. Position mode 1:
// moving the emitter carries its live particles along; 0: they stay where
// they were born.
//
// Every emitter draws from its own generator: seeded from the engine's
// generator (Magic_SetRandomSeed) at load and duplication in random mode
// (the default), or from a fixed per-kind seed when random mode is off, so a
// kind plays the same way every time. The game's generator is never touched.
//
// "Interval 1" snapshots (Magic_EmitterToInterval1 with a name) are kept in
// memory under that name for the life of the process; no file is written.
//
// Main thread only.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef int HM_FILE;
typedef int HM_EMITTER;

#define MAGIC_SUCCESS (-1)
#define MAGIC_ERROR (-2)
#define MAGIC_UNKNOWN (-3)

// Find records: what Magic_FindFirst / Magic_FindNext met.
#define MAGIC_FOLDER 1
#define MAGIC_EMITTER 2
// Find modes (bits): 1 folders, 2 emitters.
#define MAGIC_FOLDER_MODE 1
#define MAGIC_EMITTER_MODE 2

struct MAGIC_FIND_DATA {
    int type;          // MAGIC_FOLDER or MAGIC_EMITTER
    const char* name;  // valid until the next find call on the file
    int mode;          // the mode given to Magic_FindFirst
    int index;         // the engine's cursor
};

struct MAGIC_POSITION {
    float x, y, z;
};

struct MAGIC_DIRECTION {
    float x, y, z, w;  // rotation quaternion
};

struct MAGIC_VERTEX {
    float x, y, z, u, v;
};

// One particle: four corners in drawing order (two triangles 0-1-2, 3-0-2),
// one colour 0xAARRGGBB for all four.
struct MAGIC_PARTICLE_VERTEXES {
    MAGIC_VERTEX vertex1, vertex2, vertex3, vertex4;
    uint32_t color;
};

// A list of particles that share an atlas and a blending.
struct MAGIC_RENDERING {
    int count;       // particles in the list; 0: no (more) list
    int texture_id;  // index into the atlases created so far (change kind 0, in order)
    bool intense;    // additive blending
};

// Atlas changes, read with Magic_GetNextAtlasChange.
#define MAGIC_CHANGE_ATLAS_CREATE 0
#define MAGIC_CHANGE_ATLAS_DELETE 1
#define MAGIC_CHANGE_ATLAS_LOAD 2
#define MAGIC_CHANGE_ATLAS_CLEAN 3

struct MAGIC_CHANGE_ATLAS {
    int type;
    int index;
    int width, height;
    const char* file;  // picture file name (create), valid until the next call
    int x, y;          // rectangle (clean)
    int w, h;
};

// ---- files and folders
// Opens a particle file image: at least 16 bytes, and as many as its header's
// length says (the engine copies what it keeps; the image may go afterwards).
// 0 when the image is refused (null, malformed). Its static atlases are queued as
// atlas changes of kind create.
HM_FILE Magic_OpenFileInMemory(const char* image);
// True when `size` bytes hold a whole image: a header, and no fewer bytes
// than its length says. Callers that know the size ask this first.
bool Magic_IsFileImageWithin(const char* image, size_t size);
void Magic_CloseAllFiles();
int Magic_SetCurrentFolder(HM_FILE file, const char* path);  // ".." goes up; MAGIC_ERROR when unknown
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);
int Magic_GetStaticAtlasCount(HM_FILE file);

// ---- emitters (ids are small positive numbers; an unloaded id is reused)
HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name);  // from the current folder; 0 when not there
HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter);         // 0 for an unknown id
int Magic_UnloadEmitter(HM_EMITTER emitter);
const char* Magic_GetEmitterName(HM_EMITTER emitter);  // null for an unknown id
unsigned int Magic_GetEmitterID(HM_EMITTER emitter);   // the kind: shared with every duplicate
bool Magic_Update(HM_EMITTER emitter, double ms);      // false: the emitter has ended (the next update plays it again)
double Magic_GetUpdateTime(HM_EMITTER emitter);
int Magic_Stop(HM_EMITTER emitter);
int Magic_Restart(HM_EMITTER emitter);
bool Magic_InInterval(HM_EMITTER emitter);
bool Magic_IsInterval1(HM_EMITTER emitter);
int Magic_EmitterToInterval1(HM_EMITTER emitter, float speed, const char* file);
int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt);
bool Magic_IsInterrupt(HM_EMITTER emitter);
int Magic_SetLoopMode(HM_EMITTER emitter, int mode);  // 0 one cycle, 1 as the file says, 2 loops
int Magic_GetLoopMode(HM_EMITTER emitter);
int Magic_SetInterpolationMode(HM_EMITTER emitter, bool on);
bool Magic_IsInterpolationMode(HM_EMITTER emitter);
int Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode);
int Magic_SetEmitterDirectionMode(HM_EMITTER emitter, int mode);
int Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position);
int Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position);
int Magic_SetEmitterDirection(HM_EMITTER emitter, const MAGIC_DIRECTION* direction);
int Magic_SetScale(HM_EMITTER emitter, float scale);
float Magic_GetScale(HM_EMITTER emitter);
int Magic_SetRandomMode(HM_EMITTER emitter, bool random);
int Magic_GetParticleCount(HM_EMITTER emitter);

// ---- drawing
void Magic_SetViewMatrix(const float* matrix16);  // row-major 4 x 4, rows are the camera's axes
int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering);
void Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering);
void Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes);

// ---- atlases (static only: the builder has nothing to build)
void Magic_SetCleverModeForAtlas(bool on);
void Magic_SetStartingScaleForAtlas(float scale);
int Magic_CreateAtlasesForEmitters(int width, int height, int count, const HM_EMITTER* emitters, int frameStep,
                                   float scaleStep);
int Magic_GetNextAtlasChange(MAGIC_CHANGE_ATLAS* change);  // MAGIC_SUCCESS while there is one

// ---- text
const char* Magic_UTF16to8(const char16_t* text);  // valid until the next call

// ---- engine
// Seeds the engine's own generator (the one random-mode emitters take their seeds from).
void Magic_SetRandomSeed(uint32_t seed);
// Unloads every emitter, closes every file, forgets atlases, pending changes
// and snapshots, and resets the generator and the view matrix (tests).
void Magic_Reset();
}
