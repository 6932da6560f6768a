#pragma once
// The round's heads-up display around the board: where its widgets sit for
// each window shape and how big they are. The widgets themselves belong to
// GameScreen (GameHud.cpp builds, lays out and draws them).
//
// Sizes scale with the mean scale s = 0.5 x ((W + H) / 3000 + H / 1080),
// 1.0 on a 1920 x 1080 window; "n s" is floor(n x s).

#include <string>

// The HUD's atlas, hover and glow scenes, and the mix cooldown's setting.
inline constexpr const char* kHudAtlas = "game_field_buttons_atlas";
inline constexpr const char* kMenuHoverScene = "gamefield_menu_button_hover_vta";
inline constexpr const char* kSmallHoverScene = "gamefield_small_button_hover_vta";
inline constexpr const char* kMixGlowScene = "mix_button_glow_vta";
inline constexpr const char* kMixCooldownSetting = "TimeToResetMixer";

// The window shapes the HUD knows, tested in this order.
enum class HudAspect { k4x3, k5x4, k16x10, kWide };

HudAspect hudAspectOf(int width, int height);
// The mean scale of a window.
float hudScale(float width, float height);
// floor(n x s).
float hudSize(float n, float s);

struct HudPoint {
    float x = 0, y = 0;
};

// The centres of the aspect-dependent widgets, as fractions of the window.
struct HudAnchors {
    HudPoint menu, hint, mix, details, taskPlate;
};
HudAnchors hudAnchorsFor(HudAspect aspect);

// The progress area's tooltip key of a mechanics, or null when it has none.
const char* progressTooltipKey(const std::string& mechanics);
