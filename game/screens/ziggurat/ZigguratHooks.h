#pragma once
// Fills the hook through which the level results open the temple growth
// popup. The program calls it once at start-up.

void installZigguratHooks();
