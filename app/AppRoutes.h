#pragma once
// The program's end of the screen routes (game/ui/ScreenRoutes.h): the one
// place that knows which screen class each destination is.

#include <memory>

#include "game/ui/ScreenRoutes.h"

// The screen of `request`, made with the request's arguments.
std::unique_ptr<BaseScreen> makeRouteScreen(const ScreenRequest& request);

// Fills screenRouteHook() with makeRouteScreen (when not set already).
void installScreenRoutes();
