#pragma once
// Fills the hooks through which the level results and the story's level
// choice open the shop. The program calls it once at start-up.

void installShopHooks();
