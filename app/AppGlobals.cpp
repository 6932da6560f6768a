/*
 * Defines the shared values with their starting state, before start-up fills them.
 */
#include "app/AppGlobals.h"

bool g_debugMode = false;
kiln::SoundBank* g_interfaceSoundBank = nullptr;
float particleScale = 0.0f;
