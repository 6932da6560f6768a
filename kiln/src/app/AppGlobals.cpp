/*
 * Holds two process-wide values, false and 0 until something sets them.
 */
#include "kiln/src/app/AppGlobals.h"

bool g_markerFilePresent = false;
float particleScale = 0.0f;
