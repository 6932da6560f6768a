#pragma once
// The living scenery behind the front-end menus: foliage and a frame played
// as VTA scenes, two insects, three butterflies and four leaves that come and
// go at staggered intervals, three pairs of flickering flames at the sides
// and a particle emitter of rising motes at the bottom centre of the window.
//
// The backdrop is a set of steps, not a screen: each screen that shows it
// owns one, creates it in its Load, deletes it in its Unload and calls the
// steps from its Draw in its own order, interleaved with its widgets. The
// screen keeps the clock (seconds since it was created, advanced by its
// Update) and the last frame time, and hands both to the steps.
//
// What differs between the screens is a MenuBackdropVariant: the frame scene
// pair, the base and frame matrices, the foliage offsets per window shape,
// whether the frame is queued with the other scenes, and the emitter's kit
// scale.

#include <array>
#include <memory>
#include <string>

#include "kiln/src/render/Matrix4.h"

namespace kiln {
class Camera;
class MP_Emitter;
class Picture;
class VTAScene;
}  // namespace kiln

// The window's shape: 4:3 and 5:4 windows are narrow; a ratio of exactly 1.5
// is none of the four.
enum class BackdropAspect { kNone, k4x3, k5x4, k16x10, kWide };

struct MenuBackdropVariant {
    // The frame scene's VTA resource in a narrow window, else the plain one.
    std::string frameScene;
    std::string frameScene4x3;
    // The base matrix of the insects and the ambient scenes: the scene matrix
    // M (aspect-scaled) when set, else the identity.
    bool scaledBase = true;
    // The frame matrix: M when set; else the identity times frameScale5x4 in
    // a 5:4 window or frameScale16x10 in a 16:10 window.
    bool frameUsesSceneMatrix = true;
    float frameScale5x4 = 1.0f;
    float frameScale16x10 = 1.0f;
    // Foliage offsets per window shape (none in a wide window).
    kiln::Vector3 foliage4x3, foliage5x4, foliage16x10;
    // False: the screen queues the frame on its own (queueFrame) and the
    // scene queue leaves it out.
    bool frameInSceneQueue = true;
    // The kit scale the emitter gets when it is made (0: left as it is).
    float particleScale = 0.0f;

    static MenuBackdropVariant moreMenu();
    static MenuBackdropVariant options();
    static MenuBackdropVariant help();
};

// One of the nine ambient scenes: its resource, its offset and period on the
// clock, and whether it is drawn at once right after the camera (the
// insects) or queued with the other scenes.
struct AmbientSceneTiming {
    const char* resource;
    float offset;
    float period;
    bool drawnAtOnce;
};

// One flame's colour (white with the truncated alpha in the top byte) and
// the matrices of its left and right copies.
struct FlameDraw {
    int alpha = 0;
    uint32_t color = 0;
    kiln::Matrix4 left, right;
};

class MenuBackdrop {
public:
    static constexpr int kAmbientCount = 9;
    static constexpr int kFlameCount = 3;
    static const std::array<AmbientSceneTiming, kAmbientCount> kAmbientScenes;

    explicit MenuBackdrop(MenuBackdropVariant variant);
    ~MenuBackdrop();
    MenuBackdrop(const MenuBackdrop&) = delete;
    MenuBackdrop& operator=(const MenuBackdrop&) = delete;

    // Create: the foliage scene, the frame scene, the emitter (a playing copy
    // of "emitter_scene_particles" on emitter layer 0, none when the particle
    // set lacks it), then the nine ambient scenes. A scene whose resource is
    // missing stays null and is skipped by the steps.
    void create();
    // Delete: the scenes and the emitter's copy. Safe to call twice.
    void destroy();

    // Camera: a new camera for the window, looking from (0, -1024, 0) at the
    // origin with z up, field of view 25, near 1 and far -1.
    void makeCamera();
    // Apply camera: makes it current, applies it (with particleView, hands
    // its view transform to the particle kit) and makes none current again.
    void applyCamera(bool particleView);
    // Insects: the two insects drawn at once with the base matrix, each while
    // its wrapped time is below its duration.
    void drawInsects(float clock);
    // Flames, in the 2D projection after a depth clear: "flame_picture"
    // additively, six times.
    void drawFlames(float clock);
    // Scene queue: foliage and (in the variant that does) the frame at scene
    // time clock, then the seven queued ambient scenes at their wrapped times.
    void queueScenes(float clock);
    // The frame on its own, for the variant that queues it apart.
    void queueFrame(float clock);
    // Scene flush: flushes along the camera's view direction, clears the
    // depth and deletes the camera.
    void flushScenes();
    // Emitter step: scale 1, bottom centre of the window, a quarter turn up,
    // advanced by the last frame time.
    void stepEmitter(float lastFrameTime);
    // Particle pass: hands the view to the particle kit, draws emitter layer 0
    // and advances every emitter layer by the last frame time.
    void drawParticles(float lastFrameTime);
    // Tooltip projection: the window's 2D projection over a depth range of
    // +-10000, then a depth clear.
    void setTooltipProjection();

    // Plays (1) or stops (0) the emitter when there is one.
    void setEmitterState(int state);

    // The window's shape now.
    static BackdropAspect currentAspect();
    // The scene matrix M of a window shape.
    static kiln::Matrix4 sceneMatrix(BackdropAspect aspect);
    kiln::Matrix4 baseMatrix(BackdropAspect aspect) const;
    kiln::Matrix4 foliageMatrix(BackdropAspect aspect) const;
    kiln::Matrix4 frameMatrix(BackdropAspect aspect) const;
    // The wrapped scene time t = fmod(clock + offset, period); true while t is
    // below the model's duration (the scene is drawn then).
    static bool ambientTime(float clock, float offset, float period, float duration, float& t);
    // Flame k (0..2) at the clock, for a flame picture w pixels wide in a
    // window of width x height pixels.
    static FlameDraw flame(int k, float clock, float w, float width, float height);

    kiln::VTAScene* foliage() const { return foliage_.get(); }
    kiln::VTAScene* frame() const { return frame_.get(); }
    kiln::VTAScene* ambient(int i) const { return ambient_[static_cast<size_t>(i)].get(); }
    kiln::MP_Emitter* emitter() const { return emitter_; }
    kiln::Camera* camera() const { return camera_.get(); }
    const MenuBackdropVariant& variant() const { return variant_; }

private:
    MenuBackdropVariant variant_;
    std::unique_ptr<kiln::VTAScene> foliage_, frame_;
    std::array<std::unique_ptr<kiln::VTAScene>, kAmbientCount> ambient_;
    kiln::MP_Emitter* emitter_ = nullptr;
    int emitterId_ = 0;
    std::unique_ptr<kiln::Camera> camera_;
};
